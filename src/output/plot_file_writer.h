// The plot-file writer: encodes move, draw, text and end records, little-
// endian (output/plot_file_format.h, docs/plot-file-format.md).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/plot_channel.h"
#include "platform/byte_stream.h"

namespace trellis {

class PlotFileWriter final : public PlotChannel {
 public:
  // `fileName` names the file in the message of a write failure.
  PlotFileWriter(ByteSink& sink, std::string fileName)
      : sink_(sink), fileName_(std::move(fileName)) {}

  // Both throw FatalStop naming the file when the bytes cannot be written.
  void writePoint(float x, float y, std::uint32_t code) override;
  void writeText(float x, float y, std::uint32_t code, float size, std::uint32_t direction,
                 std::string_view chars) override;
  // The end record: x 1.0, y 1.0, code 0.
  void writeEnd();
  // Closes the file, keeping it; throws FatalStop when that fails.
  void close();

  [[nodiscard]] std::uint64_t bytesWritten() const { return bytesWritten_; }

 private:
  void put(std::span<const std::uint8_t> bytes);
  // Room for a text record longer than the usual ones.
  std::uint8_t* longRecord(std::size_t length);

  ByteSink& sink_;
  std::string fileName_;
  // The bytes of a long text record, kept so that records do not allocate.
  std::vector<std::uint8_t> text_;
  std::uint64_t bytesWritten_ = 0;
};

}  // namespace trellis
