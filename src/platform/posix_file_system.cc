#include "platform/posix_file_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace trellis {

namespace {

constexpr char kCtrlZ = '\x1a';

bool isRegularOrDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

class FileHandle {
 public:
  explicit FileHandle(std::FILE* file) : file_(file) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (file_ != nullptr) std::fclose(file_);
  }
  [[nodiscard]] std::FILE* get() const { return file_; }
  // Closes now; false when the close reported an error.
  bool close() {
    if (file_ == nullptr) return true;
    const int result = std::fclose(file_);
    file_ = nullptr;
    return result == 0;
  }

 private:
  std::FILE* file_;
};

class TextFileSource final : public RecordSource {
 public:
  explicit TextFileSource(std::FILE* file) : file_(file) {}
  ~TextFileSource() override { std::free(buffer_); }

  ReadStatus nextRecord(std::string& record) override {
    if (ended_) return ReadStatus::endOfFile;
    const ssize_t n = ::getline(&buffer_, &capacity_, file_.get());
    if (n < 0) {
      ended_ = true;
      return std::ferror(file_.get()) ? ReadStatus::error : ReadStatus::endOfFile;
    }
    std::string_view line(buffer_, static_cast<std::size_t>(n));
    const std::size_t ctrlZ = line.find(kCtrlZ);
    if (ctrlZ != std::string_view::npos) {
      // The text ends at the Ctrl-Z; a line cut by it still counts when it
      // holds anything.
      ended_ = true;
      if (ctrlZ == 0) return ReadStatus::endOfFile;
      line = line.substr(0, ctrlZ);
    }
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    record.assign(line);
    return ReadStatus::ok;
  }

 private:
  FileHandle file_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  bool ended_ = false;
};

class BinaryFileSource final : public ByteSource {
 public:
  explicit BinaryFileSource(std::FILE* file) : file_(file) {}
  std::size_t read(std::span<std::uint8_t> out) override {
    const std::size_t n = std::fread(out.data(), 1, out.size(), file_.get());
    if (n < out.size() && std::ferror(file_.get())) failed_ = true;
    return n;
  }
  [[nodiscard]] bool failed() const override { return failed_; }

 private:
  FileHandle file_;
  bool failed_ = false;
};

class FileSink final : public ByteSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  bool write(std::span<const std::uint8_t> bytes) override {
    if (file_.get() == nullptr) return false;
    const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
    return n == bytes.size() && std::ferror(file_.get()) == 0;
  }
  bool close() override {
    if (file_.get() == nullptr) return false;
    const bool flushed = std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0;
    const bool closed = file_.close();
    return flushed && closed;
  }

 private:
  FileHandle file_;
};

class NullDeviceSink final : public RecordSink {
 public:
  explicit NullDeviceSink(std::FILE* file) : file_(file) {}
  void writeRecord(std::string_view record, bool open) override {
    std::fwrite(record.data(), 1, record.size(), file_.get());
    if (!open) std::fputc('\n', file_.get());
  }

 private:
  FileHandle file_;
};

class DiscardingSink final : public RecordSink {
 public:
  void writeRecord(std::string_view, bool) override {}
};

}  // namespace

std::optional<std::string> findExistingFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (isRegularOrDevice(path)) return path;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty()) return std::nullopt;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, last.c_str()) == 0) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(matches.begin(), matches.end());
  for (const std::string& name : matches) {
    const std::string candidate = prefix + name;
    if (isRegularOrDevice(candidate)) return candidate;
  }
  return std::nullopt;
}

std::unique_ptr<RecordSource> PosixFileSystem::openText(const std::string& path) {
  const std::optional<std::string> found = findExistingFile(path);
  if (!found) return nullptr;
  std::FILE* file = std::fopen(found->c_str(), "rb");
  if (file == nullptr) return nullptr;
  return std::make_unique<TextFileSource>(file);
}

std::unique_ptr<ByteSource> PosixFileSystem::openBinary(const std::string& path) {
  const std::optional<std::string> found = findExistingFile(path);
  if (!found) return nullptr;
  std::FILE* file = std::fopen(found->c_str(), "rb");
  if (file == nullptr) return nullptr;
  return std::make_unique<BinaryFileSource>(file);
}

std::unique_ptr<ByteSink> PosixFileSystem::create(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return nullptr;
  return std::make_unique<FileSink>(file);
}

bool PosixFileSystem::remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

std::unique_ptr<RecordSink> PosixFileSystem::openNullDevice() {
  std::FILE* file = std::fopen("/dev/null", "wb");
  if (file == nullptr) return std::make_unique<DiscardingSink>();
  return std::make_unique<NullDeviceSink>(file);
}

}  // namespace trellis
