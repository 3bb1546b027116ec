#include "platform/stop_notice.h"

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

namespace trellis {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// Static storage, as the handler may use nothing else.
std::array<char, 4096> gNotice{};
std::size_t gNoticeLength = 0;

void onStopSignal(int signal) {
  std::size_t done = 0;
  while (done < gNoticeLength) {
    const ssize_t n = ::write(STDERR_FILENO, gNotice.data() + done, gNoticeLength - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

}  // namespace

void installStopNotice() {
  for (const int signal : kSignals) {
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

void setStopNotice(std::string_view text) {
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  for (const int signal : kSignals) sigaddset(&block, signal);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  gNoticeLength = text.size() < gNotice.size() ? text.size() : gNotice.size() - 1;
  // An empty view may hold no pointer at all, which memcpy must not see.
  if (gNoticeLength > 0) std::memcpy(gNotice.data(), text.data(), gNoticeLength);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace trellis
