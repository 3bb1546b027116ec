#include "platform/answer_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trellis {

namespace {

// Each answer goes to the file at once, in one write: a stop at any moment
// leaves every answer given before it.
class RecordFile final : public RecordSink {
 public:
  explicit RecordFile(int fd) : fd_(fd) {}
  ~RecordFile() override { ::close(fd_); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void writeRecord(std::string_view record, bool /*open*/) override {
    line_.assign(record);
    line_.push_back('\n');
    std::size_t done = 0;
    while (done < line_.size()) {
      const ssize_t n = ::write(fd_, line_.data() + done, line_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a record that cannot be written must not stop the run
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
  std::string line_;
};

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool isRecordName(std::string_view name) {
  if (!name.starts_with(kRecordPrefix) || !name.ends_with(kRecordExtension)) return false;
  std::string_view stamp = name.substr(kRecordPrefix.size());
  stamp.remove_suffix(kRecordExtension.size());
  if (stamp.size() == 16 && stamp.back() >= 'a' && stamp.back() <= 'z') stamp.remove_suffix(1);
  return stamp.size() == 15 && stamp[8] == '-' && allDigits(stamp.substr(0, 8)) &&
         allDigits(stamp.substr(9));
}

std::string recordNameAt(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string(kRecordPrefix) + stamp + std::string(kRecordExtension);
}

std::vector<std::string> recordsIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (isRecordName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

StartedRecord startAnswerRecord(const std::string& name) {
  StartedRecord started;
  int fd = -1;
  if (!name.empty()) {
    started.name = name;
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else {
    const std::string base = recordNameAt(std::time(nullptr));
    const std::string stem = base.substr(0, base.size() - kRecordExtension.size());
    for (char letter = '`'; letter <= 'z'; ++letter) {
      started.name = letter == '`' ? base : stem + letter + std::string(kRecordExtension);
      fd = ::open(started.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0 || errno != EEXIST) break;
    }
  }
  if (fd < 0) {
    started.problem = std::strerror(errno);
    return started;
  }
  started.sink = std::make_unique<RecordFile>(fd);
  if (name.empty()) {
    std::vector<std::string> earlier = recordsIn(".");
    std::erase(earlier, started.name);
    if (earlier.size() > kEarlierRecordsKept) {
      for (std::size_t i = 0; i + kEarlierRecordsKept < earlier.size(); ++i) {
        ::unlink(earlier[i].c_str());
      }
    }
  }
  return started;
}

}  // namespace trellis
