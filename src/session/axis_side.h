// Which axis of the graph a routine deals with, and so where it stands and
// what it draws: the asking (LINAXS, LOGAXS) and the drawing (AXIS, PLTLOG,
// PLTSCI) of an axis take one of these.
#pragma once

namespace trellis {

enum class AxisSide {
  x,       // along the bottom, its ticks mirrored along the top
  soleY,   // the y axis of a graph without a right axis: on the left,
           // mirrored on the right, grid lines allowed
  leftY,   // the left y axis of a graph with a right axis: no grid, no mirror
  rightY,  // the right y axis: no grid, no mirror
};

[[nodiscard]] constexpr AxisSide axisSideOf(bool isXAxis, bool hasRightAxis, bool isLeftAxis) {
  if (isXAxis) return AxisSide::x;
  if (!hasRightAxis) return AxisSide::soleY;
  return isLeftAxis ? AxisSide::leftY : AxisSide::rightY;
}

// The y axes drawn on the left of the frame.
[[nodiscard]] constexpr bool onLeft(AxisSide side) {
  return side == AxisSide::soleY || side == AxisSide::leftY;
}

// The axes that may have grid lines and whose ticks are mirrored on the
// opposite side of the frame.
[[nodiscard]] constexpr bool spansFrame(AxisSide side) {
  return side == AxisSide::x || side == AxisSide::soleY;
}

}  // namespace trellis
