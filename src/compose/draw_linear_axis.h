// AXIS: one linear axis along a side of the frame: minor ticks, divisions
// with major ticks or grid lines, their labels and, when the labels are
// divided by a power of ten, the scale caption.
#pragma once

#include <cstdint>

#include "output/plot_channel.h"
#include "session/axis_side.h"
#include "session/session.h"

namespace trellis {

// Arguments 2 to 7 of AXIS: the scaling of the axis, from its AxisSpec.
struct LinearScale {
  float startValue = 0.0f;  // at the left (x) or bottom (y) end
  float endValue = 0.0f;    // at the right or top end; below startValue when reversed
  std::int32_t labeledDivisions = 1;
  std::int32_t ticksPerDivision = 1;  // tick intervals per labelled division
  std::int32_t decimals = 0;          // -1 integer labels, 999 none
  bool grid = false;
};

// The tick list holds the minor ticks of one side to be drawn again on the
// opposite side: 99 divisions of 99 ticks, the most the dialogue allows.
// Minor ticks beyond it (an axis far shorter than its frame side) and
// divisions beyond it are not drawn, so every loop ends whatever the layout.
inline constexpr std::int32_t kMaxAxisTicks = 99 * 99;

// Draws the axis on its side: the x axis along the bottom with its ticks
// mirrored on the top; the sole y axis on the left, mirrored on the right;
// the left and right y axes of a graph with a right axis with neither grid
// nor mirror. All lines are single segments that start with a move.
void AXIS(Session& session, AxisSide side, const LinearScale& scale, PlotChannel& channel,
          std::int32_t pen);

}  // namespace trellis
