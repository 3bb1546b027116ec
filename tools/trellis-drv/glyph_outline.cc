/*
 * Turns outlines of real-valued strokes into glyphs of at most 52 byte-coded points. encodeOutline
 * drives the work: rounded() snaps the strokes to the integer grid, thinned() drops points by the
 * Douglas-Peucker method while there are too many, and strokeByte() stores what remains.
 * transformed(), combined() and polygon() make and alter outlines before that step. No state is
 * kept between calls.
 */
#include "glyph_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trellis::drv {
namespace {

struct GridPoint {
  int a = 0, b = 0;
  friend bool operator==(const GridPoint&, const GridPoint&) = default;
};
using GridStroke = std::vector<GridPoint>;

constexpr int kLowest = -81;
constexpr int kHighest = 174;

int toGrid(double v) { return std::clamp(static_cast<int>(std::lround(v)), kLowest, kHighest); }

std::vector<GridStroke> rounded(const Outline& outline) {
  std::vector<GridStroke> out;
  for (const Stroke& s : outline) {
    GridStroke g;
    for (const CellPoint& p : s) {
      const GridPoint q{toGrid(p.a), toGrid(p.b)};
      // A point that rounds to the same place as the one before is dropped: 1.2 and 1.4 both
      // become 1. A stroke left with a single point is dropped as well.
      if (g.empty() || !(g.back() == q)) g.push_back(q);
    }
    if (g.size() >= 2) out.push_back(std::move(g));
  }
  return out;
}

double distanceToChord(GridPoint p, GridPoint s, GridPoint e) {
  const double dx = e.a - s.a, dy = e.b - s.b;
  const double len = std::hypot(dx, dy);
  if (len == 0) return std::hypot(p.a - s.a, p.b - s.b);
  return std::abs(dy * (p.a - s.a) - dx * (p.b - s.b)) / len;
}

void douglasPeucker(const GridStroke& s, std::size_t first, std::size_t last, double tolerance,
                    std::vector<bool>& keep) {
  if (last <= first + 1) return;
  double worst = -1;
  std::size_t at = first;
  for (std::size_t i = first + 1; i < last; ++i) {
    const double d = distanceToChord(s[i], s[first], s[last]);
    if (d > worst) worst = d, at = i;
  }
  // The points between first and last stay unmarked and so are dropped; the two ends are marked by
  // the caller.
  if (worst <= tolerance) return;
  keep[at] = true;
  douglasPeucker(s, first, at, tolerance, keep);
  douglasPeucker(s, at, last, tolerance, keep);
}

GridStroke thinned(const GridStroke& s, double tolerance) {
  // A closed stroke is split at its farthest point so both halves keep shape.
  std::vector<bool> keep(s.size(), false);
  keep.front() = keep.back() = true;
  if (s.front() == s.back() && s.size() > 3) {
    std::size_t far = 1;
    double best = 0;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      const double d = std::hypot(s[i].a - s[0].a, s[i].b - s[0].b);
      if (d > best) best = d, far = i;
    }
    // Marked whatever the tolerance, so a loop smaller than it keeps its farthest point instead of
    // shrinking to its start written twice.
    keep[far] = true;
    douglasPeucker(s, 0, far, tolerance, keep);
    douglasPeucker(s, far, s.size() - 1, tolerance, keep);
  } else {
    douglasPeucker(s, 0, s.size() - 1, tolerance, keep);
  }
  GridStroke out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (keep[i]) out.push_back(s[i]);
  }
  return out;
}

std::size_t pointCount(const std::vector<GridStroke>& strokes) {
  std::size_t n = 0;
  for (const GridStroke& s : strokes) n += s.size();
  return n;
}

}  // namespace

std::uint8_t strokeByte(int value) {
  value = std::clamp(value, kLowest, kHighest);
  return static_cast<std::uint8_t>(value < 0 ? value + 256 : value);
}

Outline transformed(const Outline& o, double sa, double sb, double da, double db) {
  Outline out = o;
  for (Stroke& s : out) {
    // Scaling comes before the shift, so da and db are not scaled: 10 with sa 0.5 and da 3 gives
    // 8.
    for (CellPoint& p : s) p = {p.a * sa + da, p.b * sb + db};
  }
  return out;
}

Outline combined(Outline base, const Outline& extra) {
  base.insert(base.end(), extra.begin(), extra.end());
  return base;
}

Stroke polygon(double ca, double cb, double r, int n, double startDegrees) {
  Stroke s;
  for (int i = 0; i <= n; ++i) {
    // i % n makes the last point equal the first exactly, so thinned() sees a closed stroke; n = 4
    // gives five points.
    const double t = (startDegrees + 360.0 * (i % n) / n) * std::numbers::pi / 180.0;
    s.push_back({ca + r * std::cos(t), cb + r * std::sin(t)});
  }
  return s;
}

EncodedGlyph encodeOutline(const Outline& outline) {
  EncodedGlyph result;
  std::vector<GridStroke> strokes = rounded(outline);
  result.pointsBefore = pointCount(strokes);
  const auto limit = static_cast<std::size_t>(kMaxStrokePoints);
  // A glyph of 52 points or fewer skips the loop. Otherwise the tolerance grows from 0.5 in steps
  // of 0.25 until the points fit or 8 has been tried.
  for (double tolerance = 0.5; pointCount(strokes) > limit && tolerance <= 8.0; tolerance += 0.25) {
    result.simplified = true;
    std::vector<GridStroke> next;
    // Each pass starts from the full outline again, so the errors of earlier passes do not add up.
    for (const GridStroke& s : rounded(outline)) next.push_back(thinned(s, tolerance));
    strokes = std::move(next);
  }
  std::size_t n = 0;
  for (const GridStroke& s : strokes) {
    for (std::size_t i = 0; i < s.size() && n < limit; ++i, ++n) {
      result.glyph.points[3 * n] = strokeByte(s[i].a);
      result.glyph.points[3 * n + 1] = strokeByte(s[i].b);
      // Pen 3 moves to the start of a stroke without drawing; 2 draws to the point.
      result.glyph.points[3 * n + 2] = i == 0 ? 3 : 2;
    }
  }
  // Past every tolerance tried, the last strokes are cut off at 52 points.
  result.simplified = result.simplified || pointCount(strokes) > limit;
  result.glyph.count = static_cast<std::uint8_t>(n);
  return result;
}

}  // namespace trellis::drv
