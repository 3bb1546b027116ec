// Byte sources and sinks for the binary files: the plot file and TRELLIS.DRV.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace trellis {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends the bytes. False when they could not be written (disk full...).
  [[nodiscard]] virtual bool write(std::span<const std::uint8_t> bytes) = 0;
  // Flushes and closes, keeping the file. False when that failed.
  [[nodiscard]] virtual bool close() = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to out.size() bytes; returns how many were read (0 at the end).
  // Sets `failed` when the file could not be read.
  [[nodiscard]] virtual std::size_t read(std::span<std::uint8_t> out) = 0;
  [[nodiscard]] virtual bool failed() const { return false; }
};

class MemoryByteSink final : public ByteSink {
 public:
  bool write(std::span<const std::uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool close() override {
    closed_ = true;
    return true;
  }
  [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  [[nodiscard]] bool closed() const { return closed_; }

 private:
  std::vector<std::uint8_t> bytes_;
  bool closed_ = false;
};

class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(std::span<std::uint8_t> out) override {
    std::size_t n = 0;
    while (n < out.size() && pos_ < bytes_.size()) out[n++] = bytes_[pos_++];
    return n;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace trellis
