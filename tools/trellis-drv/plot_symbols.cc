// The eleven plot symbols, codes 175 to 185. Each is centred on the cell
// origin, because the symbol routine puts that origin on the data point,
// and reaches 12 thirtieths from it: as tall as a capital letter.
#include <cmath>

#include "font_builder.h"

namespace trellis::drv {
namespace {

constexpr double kRadius = 12.0;

Stroke circle(double r) { return polygon(0, 0, r, 20, 0); }

// A filled dot: rings close enough that the pen covers the disc.
Outline dot(double r) {
  Outline o;
  for (double ring = r; ring > 0.5; ring -= 1.0)
    o.push_back(polygon(0, 0, ring, ring > 2 ? 10 : 6, 0));
  return o;
}

Outline star() {
  Stroke s;
  for (int i = 0; i <= 10; ++i) {
    const double r = i % 2 == 0 ? 13.0 : 5.2;
    const double t = (90.0 + 36.0 * (i % 10)) * 3.14159265358979323846 / 180.0;
    // Moved down so that its bounding box, not its centre, is on the origin.
    s.push_back({r * std::cos(t), r * std::sin(t) - 1.24});
  }
  return {s};
}

}  // namespace

Outline plotSymbolOutline(int code) {
  const double h = 9.75;       // triangle: half height, bounding box centred
  const double half = 11.258;  // and half of its base (equilateral)
  const double s = 10.0;       // square: half side, about the circle's area
  const double d = 0.866 * kRadius, e = 0.5 * kRadius;  // asterisk arms
  switch (code) {
    case 175:
      return {circle(kRadius)};
    case 176:
      return {{{-s, -s}, {s, -s}, {s, s}, {-s, s}, {-s, -s}}};
    case 177:
      return {{{0, h}, {-half, -h}, {half, -h}, {0, h}}};
    case 178:
      return {polygon(0, 0, kRadius, 4, 90)};
    case 179:
      return star();
    case 180:
      return {{{-kRadius, 0}, {kRadius, 0}}, {{0, -kRadius}, {0, kRadius}}};
    case 181:
      return {{{-9, -9}, {9, 9}}, {{-9, 9}, {9, -9}}};
    case 182:
      return {{{0, -kRadius}, {0, kRadius}}, {{-d, -e}, {d, e}}, {{-d, e}, {d, -e}}};
    case 183:
      return combined({circle(kRadius)}, dot(2.5));
    case 184:
      return {circle(kRadius), {{-7, 0}, {7, 0}}, {{0, -7}, {0, 7}}};
    case 185:
      return dot(3.5);
    default:
      return {};
  }
}

}  // namespace trellis::drv
