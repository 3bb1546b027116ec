// PLTSYM: one plot symbol, a single character of the stroke font.
#pragma once

#include <cstdint>

#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// The eleven symbols are codes 175 (circle) to 185 (dot): 174 + the symbol
// number the user picks.
inline constexpr std::int32_t kFirstSymbolCode = 175;
inline constexpr std::int32_t kLastSymbolCode = 185;

// Writes the low byte of `symbolCode` as a one-character horizontal text
// (direction the real 0.0) whose cell origin is (x, y). The glyphs are drawn
// around their cell origin, so the symbol is centred on the point.
void PLTSYM(Session& session, float x, float y, float size, std::int32_t symbolCode,
            PlotChannel& channel, std::int32_t colour);

}  // namespace trellis
