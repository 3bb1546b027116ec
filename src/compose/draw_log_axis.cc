/*
 * Draws one logarithmic axis in a single walk from its first power to its last, placing every mark
 * by the logarithm of its distance from the origin in multiples of the first power. A table gives
 * the number of minor ticks for the length of a decade, and sideOf turns the device layout into
 * the strokes of the chosen side, so the walk itself is the same for x and y. Positions met on the
 * way are kept in two lists, from which the opposite side is drawn once the walk is over.
 */
#include "compose/draw_log_axis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "compose/guarded_draw.h"
#include "compose/labels.h"
#include "compose/page_math.h"
#include "session/qa.h"

namespace trellis {

namespace {

// Bands stand in rising order of top and the first one that reaches j applies. An unused band has
// top 0, which no multiple reaches, so it is passed over.
struct Band {
  std::int32_t top;           // the highest multiple j of the band
  std::int32_t subdivisions;  // parts of each unit interval ending in the band
};

// Row c - 1 holds the bands of an axis of c decades; unused bands are {0, 0}.
constexpr std::array<std::array<Band, 3>, 10> kBands = {{
    {{{4, 10}, {7, 5}, {10, 2}}},
    {{{2, 10}, {7, 5}, {10, 2}}},
    {{{3, 5}, {7, 2}, {10, 1}}},
    {{{2, 5}, {5, 2}, {10, 1}}},
    {{{2, 5}, {5, 2}, {10, 1}}},
    {{{4, 2}, {10, 1}, {0, 0}}},
    {{{3, 2}, {10, 1}, {0, 0}}},
    {{{2, 2}, {10, 1}, {0, 0}}},
    {{{10, 1}, {0, 0}, {0, 0}}},
    {{{10, 1}, {0, 0}, {0, 0}}},
}};

// A mark drawn across the axis at a position along it: for the x axis the
// ends are y coordinates, for a y axis x coordinates.
struct Across {
  float from = 0.0f;
  float to = 0.0f;
};

// The marks of one side, from the device layout.
struct Side {
  // The order of from and to is the direction of the pen stroke. The grid and opposite marks may
  // be read only when hasGrid or hasOpposite is set.
  Across start, minor, major, grid, oppositeMinor, oppositeMajor;
  bool hasGrid = false;      // the right y axis never draws a grid line
  bool hasOpposite = false;  // ... nor anything on the opposite side
  float labelAt = 0.0f;      // x of the y labels (the x labels stand at xLabelY)
  float powerSize = 0.0f, multipleSize = 0.0f;
  std::int32_t direction = 0;
};

Side sideOf(const DeviceProfile& d, AxisSide axis) {
  Side s;
  if (axis == AxisSide::x) {
    s.start = {d.bottomMajorTickEndY, d.frameBottomY()};
    s.minor = {d.bottomTickLineY, d.bottomMinorTickEndY};
    s.major = {d.bottomMajorTickEndY, d.bottomTickLineY};
    s.grid = {d.bottomMajorTickEndY, d.topMajorTickStartY};
    s.oppositeMinor = {d.topMinorTickStartY, d.topMinorTickEndY};
    s.oppositeMajor = {d.topMajorTickStartY, d.topMajorTickEndY};
    s.hasGrid = s.hasOpposite = true;
    s.labelAt = d.xLabelY;
    s.powerSize = d.xCaptionSize, s.multipleSize = d.xLabelSize, s.direction = d.xLabelDirection;
    return s;
  }
  s.powerSize = d.yCaptionSize, s.multipleSize = d.yLabelSize, s.direction = d.yLabelDirection;
  if (onLeft(axis)) {
    s.start = {d.leftMajorTickEndX, d.frameLeftX()};
    s.minor = {d.leftTickLineX, d.leftMinorTickEndX};
    s.major = {d.leftMajorTickEndX, d.leftTickLineX};
    s.grid = {d.leftMajorTickEndX, d.rightMajorTickLineX};
    s.oppositeMinor = {d.rightMinorMirrorStartX, d.rightTickLineX};
    s.oppositeMajor = {d.rightMajorTickLineX, d.rightMajorMirrorEndX};
    // A left axis that does not span the frame gets neither grid nor opposite marks, though their
    // coordinates are filled in.
    s.hasGrid = s.hasOpposite = spansFrame(axis);
    s.labelAt = d.leftYLabelX;
  } else {
    s.start = {d.rightMajorTickLineX, d.rightMajorTickEndX};
    s.minor = {d.rightMinorTickEndX, d.rightTickLineX};
    s.major = {d.rightMajorTickLineX, d.rightMajorTickEndX};
    s.labelAt = d.rightYLabelX;
  }
  return s;
}

// Keeps positions in the order drawn; once N are held, further ones are dropped without notice. By
// the band table two decades need the most minor ticks, 32 each or 64 in all, and ten decades the
// most major ones, 90.
template <int N>
class PositionList {
 public:
  void add(float position) {
    if (count_ < N) positions_[static_cast<std::size_t>(count_++)] = position;
  }
  template <typename Fn>
  void forEach(Fn&& fn) const {
    for (int k = 0; k < count_; ++k) fn(positions_[static_cast<std::size_t>(k)]);
  }

 private:
  std::array<float, N> positions_{};
  int count_ = 0;
};

// Brings a 64-bit sum back to 32 bits by stopping at the limits, so a first power near the largest
// integer cannot wrap to a negative label.
std::int32_t saturated(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// With one decade and j = 5, the band ending at 4 is too low and the one ending at 7 applies,
// giving 5 parts and so 4 minor ticks between 4 and 5. Arguments outside the table give 1, which
// means no minor ticks.
std::int32_t logSubdivisions(std::int32_t decades, std::int32_t j) {
  if (decades < 1 || decades > kMaxDecades) return 1;
  for (const Band& band : kBands[static_cast<std::size_t>(decades - 1)]) {
    if (band.top >= j) return band.subdivisions;
  }
  return 1;
}

// Multiple 10 is refused because PLTLOG labels it as a power of ten. Four decades, for example,
// label 2, 4, 6 and 8, while six label just 5.
bool logMultipleLabelled(std::int32_t decades, std::int32_t j) {
  if (j < 2 || j > 9) return false;
  if (decades <= 3) return true;
  if (decades <= 5) return j % 2 == 0;
  return j == 5;
}

void PLTLOG(Session& session, std::int32_t firstPower, std::int32_t decades, AxisSide axis,
            LogGrid grid, PlotChannel& channel, bool reversed, std::int32_t pen) {
  // The length is divided by decades below, so zero must not get past this point.
  if (decades < 1) fatal(session, "FATAL ERROR (PLTLOG)- Must plot at least one cycle!");
  if (decades > kMaxDecades) {
    fatal(session, "FATAL ERROR (PLTLOG)- Not able to plot more than 10 cycles!");
  }
  const DeviceProfile& d = session.device;
  const Side side = sideOf(d, axis);
  const bool axisIsX = axis == AxisSide::x;
  const float length = axisIsX ? d.xAxisLength : d.yAxisLength;
  const float decade = length / static_cast<float>(decades);
  // A reversed axis starts at the right or top end and runs backwards, so the first power stands
  // there and the rest of the arithmetic stays the same.
  const float origin = axisIsX ? (reversed ? d.frameRightX() : d.frameLeftX())
                               : (reversed ? d.frameTopY() : d.frameBottomY());
  const float direction = reversed ? -1.0f : 1.0f;

  auto mark = [&](Across across, float position) {
    if (axisIsX) {
      guardedSegment(session, position, across.from, position, across.to, channel, pen);
    } else {
      guardedSegment(session, across.from, position, across.to, position, channel, pen);
    }
  };
  auto label = [&](float position, float size, float value, std::int32_t power, bool powerOfTen) {
    const LabelPlace place = axisIsX ? LabelPlace{position, side.labelAt, size, side.direction}
                                     : LabelPlace{side.labelAt, position, size, side.direction};
    LBLPTS(session, place, value, power, powerOfTen ? 0 : kIntegerLabels, false, powerOfTen,
           channel, pen);
  };

  // The walk below begins at multiple 2, so the mark and label of the first power have to be drawn
  // here.
  mark(side.start, origin);
  label(origin, side.powerSize, 0.0f, firstPower, true);

  PositionList<kMaxLogMinorTicks> minorList;
  PositionList<kMaxLogMajorTicks> majorList;
  for (std::int32_t k = 0; k < decades; ++k) {
    // Counted from the first power, not from 1, so an extreme firstPower affects the labels but
    // not the positions.
    const float unit = tenToThe(k);
    for (std::int32_t j = 2; j <= 10; ++j) {
      const std::int32_t n = logSubdivisions(decades, j);
      for (std::int32_t m = 1; m <= n; ++m) {
        // Part m of n between multiples j - 1 and j. With two decades, k = 1 and j = 3 there are 5
        // parts: m = 1 gives 20 + 2 = 22, a minor tick, and m = 5 gives 30, the multiple itself.
        // Its logarithm, about 1.477, times the decade length is the distance from the origin.
        const float r =
            static_cast<float>(j - 1) * unit + static_cast<float>(m) * unit / static_cast<float>(n);
        const float position = origin + direction * std::log10(r) * decade;
        if (m < n) {
          mark(side.minor, position);
          if (side.hasOpposite) minorList.add(position);
          continue;
        }
        if (side.hasGrid && grid.grid && (!grid.atPowersOnly || j == 10)) {
          mark(side.grid, position);
        } else {
          mark(side.major, position);
          // Only ticks are kept, since a grid line already crosses the frame. With grid lines at
          // powers only, the list holds multiples 2 to 9.
          if (side.hasOpposite) majorList.add(position);
        }
        // Multiple 10 of decade k is also the start of decade k + 1, hence the power firstPower +
        // k + 1. The next decade begins at 2, so this mark is not drawn twice.
        if (j == 10) {
          label(position, side.powerSize, 0.0f,
                saturated(static_cast<std::int64_t>(firstPower) + k + 1), true);
        } else if (logMultipleLabelled(decades, j)) {
          label(position, side.multipleSize, static_cast<float>(j), 0, false);
        }
      }
    }
  }

  if (!side.hasOpposite) return;
  minorList.forEach([&](float position) { mark(side.oppositeMinor, position); });
  if (!grid.grid || grid.atPowersOnly) {
    majorList.forEach([&](float position) { mark(side.oppositeMajor, position); });
  }
}

}  // namespace trellis
