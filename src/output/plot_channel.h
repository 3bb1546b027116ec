// The plot channel: where PLTLIN and PLTEXT put their records when no
// preview is running. docs/plot-file-format.md documents the records.
#pragma once

#include <cstdint>
#include <string_view>

namespace trellis {

class PlotChannel {
 public:
  virtual ~PlotChannel() = default;
  // A 12-byte move, draw or end record: x, y and the code.
  virtual void writePoint(float x, float y, std::uint32_t code) = 0;
  // A text record: x, y, code, size, the 4 direction bytes, n and the n
  // character codes (n = chars.size(), at least 1).
  virtual void writeText(float x, float y, std::uint32_t code, float size, std::uint32_t direction,
                         std::string_view chars) = 0;
};

}  // namespace trellis
