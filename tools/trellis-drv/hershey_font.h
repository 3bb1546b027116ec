// Reading Hershey fonts in the .jhf text form: per glyph a 5-digit number,
// a 3-digit vertex count (the bounds pair included), then the left and
// right bounds and the vertices as character pairs offset from 'R', " R"
// lifting the pen. A glyph's text may continue on the following lines.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyph_outline.h"

namespace trellis::drv {

struct HersheyGlyph {
  int number = 0;
  int left = 0, right = 0;                                // bounds, in font units
  std::vector<std::vector<std::pair<int, int>>> strokes;  // (x, y), y downwards
};

struct JhfParse {
  std::vector<HersheyGlyph> glyphs;
  std::string error;  // "line 12: ..." when the text is not a .jhf font
};

[[nodiscard]] JhfParse parseJhf(std::string_view text);

// The Roman font's units in the cell: capitals are 21 units from baseline
// (y = 9) to top, drawn 24 thirtieths high on the baseline b = 0, and the
// glyph is centred across the 30-wide cell on the middle of its bounds.
inline constexpr double kHersheyScale = 24.0 / 21.0;
inline constexpr double kHersheyBaseline = 9.0;
[[nodiscard]] Outline cellOutline(const HersheyGlyph& glyph);

// Heights in the cell of the scaled Roman font.
inline constexpr double kCapHeight = 24.0;
inline constexpr double kXHeight = 16.0;

}  // namespace trellis::drv
