// What every companion tool's main does alike: standard streams that stay
// where they belong, command-line errors that name the bad option or word
// first in one line with exit 2, allocation failures and unexpected
// exceptions reported in one line with exit 1, and standard output checked
// on the way out, so a full disk or a closed stream is never a success.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "common/tool.h"

namespace trellis::tools {

// A standard stream that is closed (`>&-`) gets /dev/null opened the wrong
// way round in its place: a file the tool opens can then never take its
// number, and writes to it fail as they would on the closed stream.
inline void guardStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// A stream that puts "TOOL: " before every line written through it, for
// library code whose messages name the file but not the tool.
class PrefixedLines final : public std::streambuf {
 public:
  PrefixedLines(std::ostream& target, std::string_view program)
      : target_(target), prefix_(std::string(program) + ": ") {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (atLineStart_) target_ << prefix_;
    const char ch = traits_type::to_char_type(c);
    target_.put(ch);
    atLineStart_ = ch == '\n';
    return target_ ? c : traits_type::eof();
  }
  int sync() override {
    target_.flush();
    return target_ ? 0 : -1;
  }

 private:
  std::ostream& target_;
  std::string prefix_;
  bool atLineStart_ = true;
};

// Reports a command line the tool cannot use and gives the exit status.
// Help and version go to standard output with 0. Anything else is one line
// on standard error: a word the tool does not know comes first, even when
// something required is missing as well.
inline int reportParseError(const CLI::App& app, const CLI::ParseError& e,
                            std::string_view program) {
  if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
    return app.exit(e, std::cout, std::cerr) == 0 ? kExitSuccess : kExitMisuse;
  }
  std::string message = e.what();
  bool commandExpected = app.get_require_subcommand_min() > 0;
  std::string commands;
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->parsed()) commandExpected = false;
    commands += (commands.empty() ? "" : ", ") + sub->get_name();
  }
  const std::vector<std::string> extras = app.remaining(true);
  if (!extras.empty()) {
    const std::string& first = extras.front();
    if (first.size() > 1 && first[0] == '-') {
      message = "unknown option " + first;
    } else if (commandExpected) {
      message = "unknown command " + first;
    } else {
      message = "unexpected argument " + first;
    }
  } else if (commandExpected) {
    message = "a command is required: " + commands;
  }
  std::cerr << program << ": " << message << " (see " << program << " --help)\n";
  return kExitMisuse;
}

// Standard output as the tools write it: buffered, straight to file
// descriptor 1, keeping the reason of the first write that failed (stdio
// keeps only that one failed, and errno is long gone by the exit).
class StandardOutputBuffer final : public std::streambuf {
 public:
  StandardOutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }
  // The errno of the first failed write, 0 while none failed.
  [[nodiscard]] int failure() const { return failure_; }
  int flushAll() { return sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const char* next = pbase();
    while (next < pptr() && failure_ == 0) {
      const ssize_t n = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failure_ = n < 0 ? errno : EIO;
        break;
      }
      next += n;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return failure_ == 0 ? 0 : -1;
  }

 private:
  char buffer_[65536];
  int failure_ = 0;
};

// Flushes standard output and checks that everything written to it got
// out, closing it to see the last error too. A failure turns `status` into
// 1 with one line "TOOL: write error: REASON".
inline int finishStandardOutput(std::string_view program, int status, StandardOutputBuffer& out) {
  std::cout.flush();
  int reason = out.flushAll() == 0 ? 0 : out.failure();
  // Anything written through stdio instead.
  if (reason == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)) {
    reason = errno != 0 ? errno : EIO;
  }
  // A stream closed before the start holds /dev/null opened for reading,
  // which closes without complaint when nothing was written.
  if (reason == 0 && ::close(STDOUT_FILENO) != 0 && errno != EBADF) reason = errno;
  if (reason == 0) return status;
  std::cerr << program << ": write error: " << std::strerror(reason) << "\n";
  return kExitBadInput;
}

// Runs a tool's work between guardStandardStreams and finishStandardOutput,
// turning an allocation failure or any other escaping exception into one
// line and exit 1.
template <class Body>
int runTool(std::string_view program, Body&& body) {
  guardStandardStreams();
  static StandardOutputBuffer out;
  std::streambuf* const stdioBuffer = std::cout.rdbuf(&out);
  int status = kExitBadInput;
  try {
    status = body();
  } catch (const std::bad_alloc&) {
    std::cerr << program << ": out of memory\n";
    status = kExitBadInput;
  } catch (const std::exception& e) {
    std::cerr << program << ": internal error: " << e.what() << "\n";
    status = kExitBadInput;
  } catch (...) {
    std::cerr << program << ": internal error\n";
    status = kExitBadInput;
  }
  status = finishStandardOutput(program, status, out);
  std::cout.rdbuf(stdioBuffer);
  return status;
}

}  // namespace trellis::tools
