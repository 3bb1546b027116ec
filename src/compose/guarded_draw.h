// The drawing calls of the composition folder. A position or size that is not
// finite (a layout field that says so, or arithmetic on extreme axis limits)
// is never handed to the primitives: such a segment or text is left out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "compose/page_math.h"
#include "output/primitives.h"

namespace trellis {

// PLTLIN when all four ends are finite. Returns whether it was drawn, so a
// polyline can restart with a move after a segment left out.
inline bool guardedLine(Session& session, float x1, float y1, float x2, float y2, bool continueFlag,
                        PlotChannel& channel, std::int32_t pen) {
  if (!allFinite(x1, y1, x2, y2)) return false;
  PLTLIN(session, x1, y1, x2, y2, continueFlag, channel, pen);
  return true;
}

// One tick, grid line or other single segment: always starts with a move.
inline void guardedSegment(Session& session, float x1, float y1, float x2, float y2,
                           PlotChannel& channel, std::int32_t pen) {
  (void)guardedLine(session, x1, y1, x2, y2, false, channel, pen);
}

// PLTEXT of the first n characters of a text of `capacity` characters: n is
// cut to the capacity, so no length can read beyond the stored text.
inline void guardedText(Session& session, float x, float y, float size, std::uint32_t direction,
                        const char* text, std::int32_t n, std::size_t capacity,
                        PlotChannel& channel, std::int32_t pen) {
  if (n <= 0 || !allFinite(x, y, size)) return;
  const auto limit = static_cast<std::int32_t>(std::min<std::size_t>(capacity, 0x7fffffff));
  PLTEXT(session, x, y, size, direction, text, std::min(n, limit), channel, pen);
}

}  // namespace trellis
