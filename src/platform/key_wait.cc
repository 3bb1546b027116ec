#include "platform/key_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace trellis {

namespace {

// The bytes of one key arrive together; what follows within this time
// belongs to the same key.
constexpr int kSequenceGapMs = 30;

// 1: readable, 0: time ran out, -1: hang-up or error.
int waitReadable(int fd, int timeoutMs) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return 0;
    if ((p.revents & POLLIN) != 0) return 1;
    return -1;
  }
}

}  // namespace

int openControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

KeyWait::KeyWait(int fd) : fd_(fd), restore_(fd, {}) {
  if (!restore_.hasSettings()) return;
  termios raw = restore_.saved();
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(fd_, TCSANOW, &raw);
}

KeyWait::Result KeyWait::next(int timeoutMs) {
  const int ready = waitReadable(fd_, timeoutMs);
  if (ready == 0) return Result::timeout;
  if (ready < 0) return Result::gone;
  char buffer[64];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  while (n < 0 && errno == EINTR) n = ::read(fd_, buffer, sizeof buffer);
  if (n <= 0) return Result::gone;
  while (waitReadable(fd_, kSequenceGapMs) == 1) {
    if (::read(fd_, buffer, sizeof buffer) <= 0) break;
  }
  return Result::key;
}

}  // namespace trellis
