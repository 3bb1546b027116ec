#include "platform/terminal_restore.h"

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

namespace trellis {

namespace {

// A signal handler can reach only static storage, so the terminals to put
// back live here while a TerminalRestore is alive. The handler uses only
// async-signal-safe calls (tcsetattr, write, sigaction, raise).
struct Slot {
  volatile std::sig_atomic_t active = 0;
  int fd = -1;
  bool hasSettings = false;
  termios settings{};
  std::array<char, 64> undo{};
  std::size_t undoLength = 0;
};

constexpr int kSlots = 8;
std::array<Slot, kSlots> gSlots;
int gActive = 0;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

void restoreSlot(Slot& slot) {
  if (slot.undoLength > 0) {
    const ssize_t ignored = ::write(slot.fd, slot.undo.data(), slot.undoLength);
    (void)ignored;
  }
  if (slot.hasSettings) ::tcsetattr(slot.fd, TCSANOW, &slot.settings);
}

void onSignal(int signal) {
  for (int i = kSlots - 1; i >= 0; --i) {
    if (gSlots[static_cast<std::size_t>(i)].active != 0) {
      restoreSlot(gSlots[static_cast<std::size_t>(i)]);
      gSlots[static_cast<std::size_t>(i)].active = 0;
    }
  }
  ::sigaction(SIGINT, &gPreviousInt, nullptr);
  ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
  gActive = 0;
  ::raise(signal);
}

// Keeps the two signals out while the slots change.
class BlockSignals {
 public:
  BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockSignals() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

TerminalRestore::TerminalRestore(int fd, std::string_view undo) : fd_(fd), undo_(undo) {
  if (undo_.size() > 63) undo_.resize(63);
  hasSettings_ = ::tcgetattr(fd, &saved_) == 0;
  BlockSignals block;
  // Slots are restored from the highest down, so a new one goes above every
  // slot in use: nested restores come undone innermost first.
  int next = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (gSlots[static_cast<std::size_t>(i)].active != 0) next = i + 1;
  }
  if (next < kSlots) {
    Slot& slot = gSlots[static_cast<std::size_t>(next)];
    slot.fd = fd;
    slot.hasSettings = hasSettings_;
    slot.settings = saved_;
    slot.undoLength = undo_.size();
    std::memcpy(slot.undo.data(), undo_.data(), undo_.size());
    slot.active = 1;
    slot_ = next;
    if (gActive++ == 0) {
      struct sigaction action {};
      action.sa_handler = onSignal;
      sigemptyset(&action.sa_mask);
      ::sigaction(SIGINT, &action, &gPreviousInt);
      ::sigaction(SIGTERM, &action, &gPreviousTerm);
      // A signal the process ignores (a job started in the background)
      // stays ignored: it must neither end the program nor undo the
      // terminal while the preview goes on.
      if (gPreviousInt.sa_handler == SIG_IGN) ::sigaction(SIGINT, &gPreviousInt, nullptr);
      if (gPreviousTerm.sa_handler == SIG_IGN) ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
    }
  }
}

TerminalRestore::~TerminalRestore() {
  BlockSignals block;
  if (slot_ >= 0) {
    Slot& slot = gSlots[static_cast<std::size_t>(slot_)];
    if (slot.active == 0) return;  // already put back by the signal handler
    slot.active = 0;
    if (--gActive == 0) {
      ::sigaction(SIGINT, &gPreviousInt, nullptr);
      ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
    }
  }
  if (!undo_.empty()) {
    const ssize_t ignored = ::write(fd_, undo_.data(), undo_.size());
    (void)ignored;
  }
  if (hasSettings_) ::tcsetattr(fd_, TCSANOW, &saved_);
}

}  // namespace trellis
