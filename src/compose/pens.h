// The pens of a picture. Pens matter only on the preview; the plot file
// records no colour.
#pragma once

#include <cstdint>

namespace trellis {

// The pen of titles, frame and axes. Monochrome screens (2, 4, 6) draw in
// pen 1 and the EGA screen (3) in pen 15. Type 5, the other colour screen,
// gets pen 15 like the EGA; type 1 has no preview and gets pen 1. Both are
// fixed, so every pass of one graph uses the same pen.
[[nodiscard]] constexpr std::int32_t framePen(std::int32_t monitorType) {
  if (monitorType == 3 || monitorType == 5) return 15;
  return 1;
}

// The pen of data set i (1 to 20): pen 1 on the monochrome screens,
// otherwise i + 1, skipping pen 16, so sets 1 to 14 get pens 2 to 15 and
// sets 15 to 20 pens 17 to 22.
[[nodiscard]] constexpr std::int32_t setPen(std::int32_t monitorType, std::int32_t dataSet) {
  if (monitorType == 2 || monitorType == 4 || monitorType == 6) return 1;
  std::int32_t pen = dataSet + 1;
  if (pen >= 16) pen += 1;
  return pen;
}

// The pen of the scale captions "ALL VALUES x10", whatever the axis uses.
inline constexpr std::int32_t kCaptionPen = 7;

}  // namespace trellis
