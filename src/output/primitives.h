// The two drawing primitives. Everything that is drawn ends here: with
// previewActive set it goes to the screen, otherwise into the plot channel.
#pragma once

#include <bit>
#include <cstdint>

#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// One straight segment. With continueFlag false the pen first moves to
// (x1, y1) (a move record), then draws to (x2, y2) (a draw record).
void PLTLIN(Session& session, float x1, float y1, float x2, float y2, bool continueFlag,
            PlotChannel& channel, std::int32_t colour);

// The first n characters of text at (x, y). `direction` is the 4 bytes the
// caller passes: all zero is horizontal, anything else vertical. Nothing
// happens when n is 0 or less.
void PLTEXT(Session& session, float x, float y, float size, std::uint32_t direction,
            const char* text, std::int32_t n, PlotChannel& channel, std::int32_t colour);

// The direction bytes of an integer direction of the device profile.
[[nodiscard]] inline std::uint32_t directionBytes(std::int32_t direction) {
  return static_cast<std::uint32_t>(direction);
}
// The direction bytes of the real 0.0 that symbols pass.
[[nodiscard]] inline std::uint32_t directionBytes(float direction) {
  return std::bit_cast<std::uint32_t>(direction);
}

}  // namespace trellis
