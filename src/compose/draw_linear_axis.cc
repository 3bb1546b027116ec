#include "compose/draw_linear_axis.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "compose/guarded_draw.h"
#include "compose/labels.h"

namespace trellis {

namespace {

// Positions kept to be drawn again on the opposite side, in the order drawn.
class TickList {
 public:
  [[nodiscard]] bool full() const { return count_ == kMaxAxisTicks; }
  void add(float position) {
    if (!full()) positions_[static_cast<std::size_t>(count_++)] = position;
  }
  // Last first, as the mirrored side is drawn.
  template <typename Fn>
  void forEachReversed(Fn&& fn) const {
    for (std::int32_t k = count_; k > 0; --k) fn(positions_[static_cast<std::size_t>(k - 1)]);
  }

 private:
  std::array<float, kMaxAxisTicks> positions_{};
  std::int32_t count_ = 0;
};

// What one call derives from its arguments; the positions of the ticks and
// divisions grow from the origin of the side whatever the axis direction,
// only the label values run downwards on a reversed axis.
struct AxisLayout {
  float origin = 0.0f;  // frameLeftX or frameBottomY
  float far = 0.0f;     // frameRightX or frameTopY: the minor ticks stop there
  float startValue = 0.0f;
  float sign = 1.0f;
  float divisionValue = 0.0f;
  float divisionLength = 0.0f;
  float tickStep = 0.0f;
  std::int32_t divisions = 0;
  bool scaled = false;
  std::int32_t scalePower = 0;
  std::int32_t decimals = 0;
};

AxisLayout layoutOf(const DeviceProfile& device, bool axisIsX, const LinearScale& scale) {
  AxisLayout a;
  const float lo = std::min(scale.startValue, scale.endValue);
  const float hi = std::max(scale.startValue, scale.endValue);
  a.sign = scale.endValue >= scale.startValue ? 1.0f : -1.0f;
  a.origin = axisIsX ? device.frameLeftX() : device.frameBottomY();
  a.far = axisIsX ? device.frameRightX() : device.frameTopY();
  const float length = axisIsX ? device.xAxisLength : device.yAxisLength;
  const float perUnit = length / (hi - lo);
  a.divisionValue = (hi - lo) / static_cast<float>(scale.labeledDivisions);
  a.divisionLength = a.divisionValue * perUnit;
  a.tickStep = a.divisionLength / static_cast<float>(scale.ticksPerDivision);
  a.divisions = std::clamp(scale.labeledDivisions, 0, kMaxAxisTicks);
  a.startValue = scale.startValue;
  a.decimals = scale.decimals;
  return a;
}

// Calls fn(position) for the minor ticks j = 1, 2, ... until one passes the
// far edge of the frame or the list is full. A step that is not a positive
// finite length gives no minor ticks at all.
template <typename Fn>
void forEachMinorTick(const AxisLayout& a, TickList& list, Fn&& fn) {
  if (!(a.tickStep > 0.0f) || !std::isfinite(a.tickStep)) return;
  for (std::int32_t j = 1; !list.full(); ++j) {
    const float position = a.origin + static_cast<float>(j) * a.tickStep;
    if (!(position <= a.far)) return;
    fn(position);
    list.add(position);
  }
}

// Calls fn(position, value) for divisions 1 to n; the value carries the
// rounding of one addition per division.
template <typename Fn>
void forEachDivision(const AxisLayout& a, Fn&& fn) {
  float value = a.startValue;
  for (std::int32_t i = 1; i <= a.divisions; ++i) {
    value = value + a.sign * a.divisionValue;
    fn(a.origin + static_cast<float>(i) * a.divisionLength, value);
  }
}

void label(Session& session, const AxisLayout& a, LabelPlace place, float value,
           PlotChannel& channel, std::int32_t pen) {
  LBLPTS(session, place, value, a.scalePower, a.decimals, a.scaled, false, channel, pen);
}

void drawX(Session& session, const AxisLayout& a, bool grid, PlotChannel& channel,
           std::int32_t pen) {
  const DeviceProfile& d = session.device;
  auto place = [&](float x) { return LabelPlace{x, d.xLabelY, d.xLabelSize, d.xLabelDirection}; };
  guardedSegment(session, d.frameLeftX(), d.bottomMajorTickEndY, d.frameLeftX(), d.frameBottomY(),
                 channel, pen);
  label(session, a, place(d.frameLeftX()), a.startValue, channel, pen);

  TickList minor;
  forEachMinorTick(a, minor, [&](float x) {
    guardedSegment(session, x, d.bottomTickLineY, x, d.bottomMinorTickEndY, channel, pen);
  });
  minor.forEachReversed([&](float x) {
    guardedSegment(session, x, d.topMinorTickStartY, x, d.topMinorTickEndY, channel, pen);
  });

  TickList major;
  forEachDivision(a, [&](float x, float value) {
    if (grid) {
      guardedSegment(session, x, d.topMajorTickStartY, x, d.bottomMajorTickEndY, channel, pen);
    } else {
      guardedSegment(session, x, d.bottomMajorTickEndY, x, d.bottomTickLineY, channel, pen);
      major.add(x);
    }
    label(session, a, place(x), value, channel, pen);
  });
  major.forEachReversed([&](float x) {
    guardedSegment(session, x, d.topMajorTickStartY, x, d.topMajorTickEndY, channel, pen);
  });
}

// The sole y axis, or the left one of a graph with a right axis.
void drawLeftY(Session& session, const AxisLayout& a, bool grid, AxisSide side,
               PlotChannel& channel, std::int32_t pen) {
  const bool mirrored = side == AxisSide::soleY;
  const DeviceProfile& d = session.device;
  auto place = [&](float y) {
    return LabelPlace{d.leftYLabelX, y, d.yLabelSize, d.yLabelDirection};
  };
  guardedSegment(session, d.leftMajorTickEndX, d.frameBottomY(), d.frameLeftX(), d.frameBottomY(),
                 channel, pen);
  label(session, a, place(d.frameBottomY()), a.startValue, channel, pen);

  TickList minor;
  forEachMinorTick(a, minor, [&](float y) {
    guardedSegment(session, d.leftTickLineX, y, d.leftMinorTickEndX, y, channel, pen);
  });
  if (mirrored) {
    minor.forEachReversed([&](float y) {
      guardedSegment(session, d.rightMinorMirrorStartX, y, d.rightTickLineX, y, channel, pen);
    });
  }

  const bool gridLines = grid && mirrored;
  TickList major;
  forEachDivision(a, [&](float y, float value) {
    if (gridLines) {
      guardedSegment(session, d.leftMajorTickEndX, y, d.rightMajorTickLineX, y, channel, pen);
    } else {
      guardedSegment(session, d.leftMajorTickEndX, y, d.leftTickLineX, y, channel, pen);
      major.add(y);
    }
    label(session, a, place(y), value, channel, pen);
  });
  if (!grid && mirrored) {
    major.forEachReversed([&](float y) {
      guardedSegment(session, d.rightMajorTickLineX, y, d.rightMajorMirrorEndX, y, channel, pen);
    });
  }
}

void drawRightY(Session& session, const AxisLayout& a, PlotChannel& channel, std::int32_t pen) {
  const DeviceProfile& d = session.device;
  auto place = [&](float y) {
    return LabelPlace{d.rightYLabelX, y, d.yLabelSize, d.yLabelDirection};
  };
  guardedSegment(session, d.rightMajorTickEndX, d.frameBottomY(), d.rightMajorTickLineX,
                 d.frameBottomY(), channel, pen);
  label(session, a, place(d.frameBottomY()), a.startValue, channel, pen);

  TickList minor;
  forEachMinorTick(a, minor, [&](float y) {
    guardedSegment(session, d.rightTickLineX, y, d.rightMinorTickEndX, y, channel, pen);
  });
  forEachDivision(a, [&](float y, float value) {
    guardedSegment(session, d.rightMajorTickLineX, y, d.rightMajorTickEndX, y, channel, pen);
    label(session, a, place(y), value, channel, pen);
  });
}

}  // namespace

void AXIS(Session& session, AxisSide side, const LinearScale& scale, PlotChannel& channel,
          std::int32_t pen) {
  AxisLayout a = layoutOf(session.device, side == AxisSide::x, scale);
  a.scaled = labelsScaled(scale.startValue, scale.endValue, scale.decimals);
  if (a.scaled) {
    a.scalePower = scalePowerOf(scale.startValue, scale.endValue);
    PLTSCI(session, a.scalePower, side, channel);
  }
  switch (side) {
    case AxisSide::x:
      drawX(session, a, scale.grid, channel, pen);
      break;
    case AxisSide::soleY:
    case AxisSide::leftY:
      drawLeftY(session, a, scale.grid, side, channel, pen);
      break;
    case AxisSide::rightY:
      drawRightY(session, a, channel, pen);
      break;
  }
}

}  // namespace trellis
