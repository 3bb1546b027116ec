#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

namespace trellis {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// The names of the temporaries in use, where a signal handler can reach
// them: static storage, written before a slot is marked active, read by
// the handler with async-signal-safe calls only (unlink, sigaction, raise).
struct Slot {
  volatile std::sig_atomic_t active = 0;
  std::array<char, 4096> name{};
};
constexpr int kSlots = 16;
std::array<Slot, kSlots> gSlots;
std::array<struct sigaction, kSignals.size()> gPrevious{};
std::mutex gSlotsMutex;

void onSignal(int signal, siginfo_t* info, void* context);

bool isOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == onSignal;
}

void onSignal(int signal, siginfo_t* info, void* context) {
  for (Slot& slot : gSlots) {
    if (slot.active != 0) {
      ::unlink(slot.name.data());
      slot.active = 0;
    }
  }
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (kSignals[i] != signal) continue;
    const struct sigaction& previous = gPrevious[i];
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
      previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    } else {
      // The signal's own action: the process ends as it would have.
      ::sigaction(signal, &previous, nullptr);
      ::raise(signal);
    }
  }
}

// Puts the handler in front of whatever handles each signal now. Done at
// every registration, since a handler installed later may have put back
// what it found. A signal the process ignores stays ignored: it ends
// nothing, so it leaves nothing behind.
void installHandlers() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction current {};
    ::sigaction(kSignals[i], nullptr, &current);
    if (isOurs(current) || ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN))
      continue;
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals) sigaddset(&action.sa_mask, s);
    gPrevious[i] = current;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

// Keeps the four signals out of this thread while the slots change.
class BlockSignals {
 public:
  BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kSignals) sigaddset(&set, s);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockSignals() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  BlockSignals(const BlockSignals&) = delete;
  BlockSignals& operator=(const BlockSignals&) = delete;

 private:
  sigset_t old_;
};

// REQUIRES: signals blocked, gSlotsMutex held. -1 when no slot is free or
// the name does not fit; the file then works, unguarded.
int takeSlot(const std::string& name) {
  if (name.size() >= Slot{}.name.size()) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = gSlots[static_cast<std::size_t>(i)];
    if (slot.active != 0) continue;
    std::memcpy(slot.name.data(), name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.active = 1;
    installHandlers();
    return i;
  }
  return -1;
}

void freeSlot(int slot) {
  if (slot >= 0) gSlots[static_cast<std::size_t>(slot)].active = 0;
}

// The mode a file created with open(..., 0666) gets.
mode_t creationMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

std::string reason(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

struct Place {
  std::string folder;  // "." when the path names none
  std::string prefix;  // folder/.name.partial-
};

Place placeOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  Place place;
  if (slash == std::string::npos) {
    place.folder = ".";
    place.prefix = "." + path + ".partial-";
  } else {
    place.folder = slash == 0 ? "/" : path.substr(0, slash);
    place.prefix = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".partial-";
  }
  return place;
}

bool procFdUsable() {
  static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
  return usable;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, std::string target, int fd, std::string temporary,
                       int slot, bool direct)
    : path_(std::move(path)),
      target_(std::move(target)),
      fd_(fd),
      temporary_(std::move(temporary)),
      slot_(slot),
      direct_(direct) {
  buffer_.reserve(kBufferSize);
}

std::unique_ptr<AtomicFile> AtomicFile::open(const std::string& path, std::string& error,
                                             AtomicTemporary kind) {
  if (path.empty()) {
    error = "cannot create a file without a name";
    return nullptr;
  }
  // A symbolic link stays: the file it points to is replaced. A device, a
  // pipe or a socket is written to as it is; it cannot be replaced.
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = reason("cannot open", path, errno);
      return nullptr;
    }
    return std::unique_ptr<AtomicFile>(new AtomicFile(path, target, fd, "", -1, true));
  }
  const Place place = placeOf(target);
#ifdef O_TMPFILE
  if (kind == AtomicTemporary::best && procFdUsable()) {
    const int fd = ::open(place.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return std::unique_ptr<AtomicFile>(new AtomicFile(path, target, fd, "", -1, false));
    }
  }
#endif
  std::string name = place.prefix + "XXXXXX";
  int fd = -1;
  int slot = -1;
  {
    BlockSignals block;
    const std::lock_guard lock(gSlotsMutex);
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) slot = takeSlot(name);
  }
  if (fd < 0) {
    error = reason("cannot create", path, errno);
    return nullptr;
  }
  return std::unique_ptr<AtomicFile>(
      new AtomicFile(path, std::move(target), fd, std::move(name), slot, false));
}

AtomicFile::~AtomicFile() {
  if (!done_) abandon();
}

bool AtomicFile::write(std::span<const std::uint8_t> bytes) {
  if (failed_ || done_) return false;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (!flush()) return false;
  }
  if (bytes.size() >= kBufferSize) return writeAll(bytes.data(), bytes.size());
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return true;
}

bool AtomicFile::write(std::string_view text) {
  return write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             text.size()));
}

bool AtomicFile::flush() {
  const bool ok = writeAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

bool AtomicFile::writeAll(const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::fail(const std::string& what) {
  error_ = reason(what, path_, errno);
  failed_ = true;
  return false;
}

bool AtomicFile::commit() {
  if (done_) return committed_;
  if (direct_) {
    const bool flushed = !failed_ && flush();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (flushed && !closed) fail("cannot write");
    committed_ = flushed && closed;
    release();
    return committed_;
  }
  if (failed_ || !flush() || ::fsync(fd_) != 0) {
    if (!failed_) fail("cannot write");
    abandon();
    return false;
  }
  if (temporary_.empty()) {
    // An unnamed temporary gets its name in one step when the final name is
    // free; otherwise it is linked under a fresh name beside it and renamed
    // over the old file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      committed_ = true;
      release();
      return true;
    }
    if (errno != EEXIST) {
      fail("cannot create");
      abandon();
      return false;
    }
    std::random_device random;
    const std::string prefix = placeOf(target_).prefix;
    for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
      static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
      std::string name = prefix;
      for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
      BlockSignals block;
      const std::lock_guard lock(gSlotsMutex);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = std::move(name);
        slot_ = takeSlot(temporary_);
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (temporary_.empty()) {
      fail("cannot replace");
      abandon();
      return false;
    }
  } else if (::fchmod(fd_, creationMode()) != 0) {
    fail("cannot write");
    abandon();
    return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail("cannot replace");
    abandon();
    return false;
  }
  committed_ = true;
  {
    BlockSignals block;
    const std::lock_guard lock(gSlotsMutex);
    freeSlot(slot_);
    slot_ = -1;
  }
  temporary_.clear();
  release();
  return true;
}

void AtomicFile::abandon() {
  if (done_) return;
  if (!temporary_.empty()) {
    BlockSignals block;
    const std::lock_guard lock(gSlotsMutex);
    ::unlink(temporary_.c_str());
    freeSlot(slot_);
    slot_ = -1;
    temporary_.clear();
  }
  release();
}

void AtomicFile::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  done_ = true;
  buffer_.clear();
}

std::optional<std::string> writeFileAtomically(const std::string& path,
                                               std::span<const std::uint8_t> bytes) {
  std::string error;
  const auto file = AtomicFile::open(path, error);
  if (!file) return error;
  if (!file->write(bytes) || !file->commit()) return file->error();
  return std::nullopt;
}

std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view bytes) {
  return writeFileAtomically(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size()));
}

}  // namespace trellis
