#include "output/plot_file_writer.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "session/fatal_stop.h"

namespace trellis {

void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
  }
}

void appendLittleEndian(std::vector<std::uint8_t>& out, float value) {
  appendLittleEndian(out, std::bit_cast<std::uint32_t>(value));
}

namespace {

// Stores the 4 little-endian bytes of a value at `out`; returns the next byte.
// On a little-endian host they are the value's own bytes, copied in one go
// (the compiler does not merge the byte stores by itself).
std::uint8_t* storeLittleEndian(std::uint8_t* out, std::uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
  } else {
    for (int shift = 0; shift < 32; shift += 8) {
      *out++ = static_cast<std::uint8_t>((value >> shift) & 0xFFu);
    }
    return out;
  }
}

std::uint8_t* storeLittleEndian(std::uint8_t* out, float value) {
  return storeLittleEndian(out, std::bit_cast<std::uint32_t>(value));
}

constexpr std::size_t kPointRecordBytes = 12;
constexpr std::size_t kTextHeaderBytes = 24;
constexpr std::size_t kShortText = 128;

}  // namespace

void PlotFileWriter::writePoint(float x, float y, std::uint32_t code) {
  std::array<std::uint8_t, kPointRecordBytes> bytes;
  std::uint8_t* p = storeLittleEndian(bytes.data(), x);
  p = storeLittleEndian(p, y);
  storeLittleEndian(p, code);
  put(bytes);
}

void PlotFileWriter::writeText(float x, float y, std::uint32_t code, float size,
                               std::uint32_t direction, std::string_view chars) {
  // Texts of the usual lengths are built on the stack, longer ones in a
  // buffer kept for the next.
  std::array<std::uint8_t, kTextHeaderBytes + kShortText> shortRecord;
  const std::size_t length = kTextHeaderBytes + chars.size();
  std::uint8_t* const bytes = chars.size() <= kShortText ? shortRecord.data() : longRecord(length);
  std::uint8_t* p = storeLittleEndian(bytes, x);
  p = storeLittleEndian(p, y);
  p = storeLittleEndian(p, code);
  p = storeLittleEndian(p, size);
  p = storeLittleEndian(p, direction);
  p = storeLittleEndian(p, static_cast<std::uint32_t>(chars.size()));
  if (!chars.empty()) std::memcpy(p, chars.data(), chars.size());
  put(std::span<const std::uint8_t>(bytes, length));
}

std::uint8_t* PlotFileWriter::longRecord(std::size_t length) {
  text_.resize(length);
  return text_.data();
}

void PlotFileWriter::writeEnd() { writePoint(1.0f, 1.0f, 0u); }

void PlotFileWriter::close() {
  if (!sink_.close()) {
    throw FatalStop({fileName_ + ": cannot finish writing the plot file (disk full?)"});
  }
}

void PlotFileWriter::put(std::span<const std::uint8_t> bytes) {
  if (!sink_.write(bytes)) {
    throw FatalStop({fileName_ + ": cannot write the plot file (disk full?)"});
  }
  bytesWritten_ += bytes.size();
}

}  // namespace trellis
