// PLTDTA: draws one series of points, clipped at the axis ranges.
#pragma once

#include <cstdint>

#include "compose/axis_mapping.h"
#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// Draws points 1..count of `points` with the method (lines for 2 and 3,
// symbols for 1, 3, 4 and 6) on the mapping's axes.
//
// A point is accepted when both its values lie inside their axis ranges,
// both ends included; a linear axis is reversed when its right (top) value
// is not above its left (bottom) value, a logarithmic one when its flag
// says so. Lines join consecutive accepted points only: a dropped point
// ends the polyline and the next one starts with a move. After all lines,
// a symbol goes on accepted points 1, 1 + n, 1 + 2n, ... (n = symbolEvery).
//
// A value that is not finite, and a point whose page position would not be
// finite (a zero-width axis, limits whose difference overflows), is dropped
// like a point outside the range, so no such number reaches the plot file.
// A count beyond 1000 is read as 1000 and a symbol interval below 1 as 1.
void PLTDTA(Session& session, const PointSet& points, std::int32_t count, std::int32_t method,
            std::int32_t symbolCode, const AxisMapping& axes, PlotChannel& channel,
            std::int32_t symbolEvery, std::int32_t colour);

}  // namespace trellis
