#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace trellis {

namespace {

bool gOutputMissing = false;
int gOutputError = 0;

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

}  // namespace

void claimStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (isOpen(fd)) continue;
    if (fd == STDOUT_FILENO) gOutputMissing = true;
    // The lowest free descriptor is this one.
    const int taken = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (taken >= 0 && taken != fd) ::close(taken);
  }
}

void noteStandardOutputError(int error) {
  if (gOutputError == 0) gOutputError = error;
}

std::string finishStandardOutput() {
  if (gOutputMissing) return "standard output is closed";
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int flushError = errno;
  const bool failed = std::ferror(stdout) != 0;
  // Flushed, not closed: the standard library may still flush its own
  // streams into it while the program ends.
  if (flushed && !failed) return {};
  if (gOutputError != 0) return std::strerror(gOutputError);
  return std::strerror(flushError != 0 ? flushError : EIO);
}

}  // namespace trellis
