#include "output/primitives.h"

#include <string_view>

#include "output/preview_draw.h"

namespace trellis {

void PLTLIN(Session& session, float x1, float y1, float x2, float y2, bool continueFlag,
            PlotChannel& channel, std::int32_t colour) {
  if (session.units.previewActive) {
    // The preview always draws the whole segment; the continue flag only
    // saves a move record in the file.
    previewLine(session, x1, y1, x2, y2, colour);
    return;
  }
  if (!continueFlag) channel.writePoint(x1, y1, session.device.moveCode);
  channel.writePoint(x2, y2, session.device.drawCode);
}

void PLTEXT(Session& session, float x, float y, float size, std::uint32_t direction,
            const char* text, std::int32_t n, PlotChannel& channel, std::int32_t colour) {
  if (n <= 0) return;
  const std::string_view chars(text, static_cast<std::size_t>(n));
  if (session.units.previewActive) {
    previewText(session, x, y, size, direction, chars, colour);
    return;
  }
  channel.writeText(x, y, session.device.textCode, size, direction, chars);
}

}  // namespace trellis
