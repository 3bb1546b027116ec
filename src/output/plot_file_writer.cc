#include "output/plot_file_writer.h"

#include <bit>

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

void PlotFileWriter::writePoint(float x, float y, std::uint32_t code) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(12);
  appendLittleEndian(bytes, x);
  appendLittleEndian(bytes, y);
  appendLittleEndian(bytes, code);
  put(bytes);
}

void PlotFileWriter::writeText(float x, float y, std::uint32_t code, float size,
                               std::uint32_t direction, std::string_view chars) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(24 + chars.size());
  appendLittleEndian(bytes, x);
  appendLittleEndian(bytes, y);
  appendLittleEndian(bytes, code);
  appendLittleEndian(bytes, size);
  appendLittleEndian(bytes, direction);
  appendLittleEndian(bytes, static_cast<std::uint32_t>(chars.size()));
  for (char c : chars) bytes.push_back(static_cast<std::uint8_t>(c));
  put(bytes);
}

void PlotFileWriter::writeEnd() { writePoint(1.0f, 1.0f, 0u); }

void PlotFileWriter::close() {
  if (!sink_.close()) {
    throw FatalStop({fileName_ + ": cannot finish writing the plot file (disk full?)"});
  }
}

void PlotFileWriter::put(const std::vector<std::uint8_t>& bytes) {
  if (!sink_.write(bytes)) {
    throw FatalStop({fileName_ + ": cannot write the plot file (disk full?)"});
  }
  bytesWritten_ += bytes.size();
}

}  // namespace trellis
