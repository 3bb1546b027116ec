// Glyph shapes while the font is being made: strokes of points in
// thirtieths of the character size, y upwards, measured from the cell
// origin (the lower-left corner of an ordinary character, the centre of a
// plot symbol). encodeOutline turns one into the bytes of a font entry.
#pragma once

#include <cstddef>
#include <vector>

#include "session/records.h"

namespace trellis::drv {

struct CellPoint {
  double a = 0;  // across the text line
  double b = 0;  // upwards
};
using Stroke = std::vector<CellPoint>;  // drawn from the first point on
using Outline = std::vector<Stroke>;

// Transforms: every point p becomes (p.a * sa + da, p.b * sb + db).
[[nodiscard]] Outline transformed(const Outline& o, double sa, double sb, double da, double db);
// Strokes of `extra` appended to those of `base`.
[[nodiscard]] Outline combined(Outline base, const Outline& extra);
// The strokes of o whose every point satisfies keep(point).
template <typename Pred>
[[nodiscard]] Outline filtered(const Outline& o, Pred keep) {
  Outline out;
  for (const Stroke& s : o) {
    bool all = true;
    for (const CellPoint& p : s) all = all && keep(p);
    if (all) out.push_back(s);
  }
  return out;
}
// A closed polygon of n sides around (ca, cb) with radius r, first corner at
// `startDegrees` (0 = to the right, counter-clockwise).
[[nodiscard]] Stroke polygon(double ca, double cb, double r, int n, double startDegrees);

struct EncodedGlyph {
  StrokeGlyph glyph;
  std::size_t pointsBefore = 0;  // points after rounding, before simplification
  bool simplified = false;       // more than 52 points had to be thinned
};

// Rounds to whole thirtieths (kept within the byte range -81 to 174), drops
// repeated points and strokes that draw nothing, and thins the strokes
// (Douglas-Peucker, growing tolerance, end points kept) until at most 52
// points remain. The first point of each stroke carries pen byte 3.
[[nodiscard]] EncodedGlyph encodeOutline(const Outline& outline);

// The signed-byte rule of the font: -81 to -1 as 175 to 255.
[[nodiscard]] std::uint8_t strokeByte(int value);

}  // namespace trellis::drv
