#include "trellis-plot/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace trellis::plot {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The mode a file created with open(..., 0666) would get.
mode_t creationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<std::string> writeOutput(const std::string& path, std::string_view bytes,
                                       std::ostream& standardOut) {
  if (path == "-") {
    standardOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    standardOut.flush();
    if (!standardOut) return std::string("cannot write to standard output");
    return std::nullopt;
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "." + base + ".partial-XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return systemError("cannot create " + path);
  temporary = name.data();

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = systemError("cannot write " + path);
      ::close(fd);
      ::unlink(temporary.c_str());
      return why;
    }
    done += static_cast<std::size_t>(n);
  }
  const bool modeSet = ::fchmod(fd, creationMode()) == 0;
  const bool closed = ::close(fd) == 0;
  if (!modeSet || !closed) {
    const std::string why = systemError("cannot write " + path);
    ::unlink(temporary.c_str());
    return why;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = systemError("cannot replace " + path);
    ::unlink(temporary.c_str());
    return why;
  }
  return std::nullopt;
}

}  // namespace trellis::plot
