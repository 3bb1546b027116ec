#include "output/plot_file_writer.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "output/coding.h"
#include "output/plot_file_format.h"
#include "session/fatal_stop.h"

namespace trellis {

namespace {

// Texts up to this length are built on the stack.
constexpr std::size_t kShortText = 128;

}  // namespace

void PlotFileWriter::writePoint(float x, float y, std::uint32_t code) {
  std::array<std::uint8_t, kPointRecordSize> bytes;
  std::uint8_t* p = coding::putReal(bytes.data(), x);
  p = coding::putReal(p, y);
  coding::put32(p, code);
  put(bytes);
}

void PlotFileWriter::writeText(float x, float y, std::uint32_t code, float size,
                               std::uint32_t direction, std::string_view chars) {
  // Texts of the usual lengths are built on the stack, longer ones in a
  // buffer kept for the next.
  std::array<std::uint8_t, kTextHeaderSize + kShortText> shortRecord;
  const std::size_t length = kTextHeaderSize + chars.size();
  std::uint8_t* const bytes = chars.size() <= kShortText ? shortRecord.data() : longRecord(length);
  std::uint8_t* p = coding::putReal(bytes, x);
  p = coding::putReal(p, y);
  p = coding::put32(p, code);
  p = coding::putReal(p, size);
  p = coding::put32(p, direction);
  p = coding::put32(p, static_cast<std::uint32_t>(chars.size()));
  if (!chars.empty()) std::memcpy(p, chars.data(), chars.size());
  put(std::span<const std::uint8_t>(bytes, length));
}

std::uint8_t* PlotFileWriter::longRecord(std::size_t length) {
  text_.resize(length);
  return text_.data();
}

void PlotFileWriter::writeEnd() { writePoint(kEndRecordX, kEndRecordY, kEndRecordCode); }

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
