// The stroke font of the default drivers: the Roman Simplex Hershey font
// for codes 32 to 126, the code page 437 letters and signs of 127 to 174
// composed from it, and the eleven plot symbols 175 to 185 drawn around the
// cell origin.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "glyph_outline.h"
#include "session/records.h"

namespace trellis::drv {

inline constexpr int kAsciiGlyphs = 95;  // codes 32 to 126
using AsciiOutlines = std::array<Outline, kAsciiGlyphs>;

struct FontBuild {
  StrokeFont font;
  std::vector<int> simplified;  // codes whose strokes were thinned to 52 points
  std::string error;            // set when the source is not a usable font
};

// REQUIRES: romanJhf is the text of a .jhf font whose first 95 glyphs are
// the ASCII characters 32 to 126 in order (rowmans.jhf).
[[nodiscard]] FontBuild buildHersheyFont(std::string_view romanJhf);

// Code page 437 characters 127 to 174 built from the ASCII outlines.
[[nodiscard]] Outline cp437Outline(int code, const AsciiOutlines& ascii);

// Plot symbols 175 to 185, centred on the cell origin, as tall as a capital.
[[nodiscard]] Outline plotSymbolOutline(int code);

}  // namespace trellis::drv
