// PLTDTA: draws one series of points, clipped at the axis ranges.
#pragma once

#include <cstdint>

#include "compose/axis_mapping.h"
#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// Draws points 1..count of `points` with the method (lines for 2 and 3,
// symbols for 1, 3, 4 and 6) on the mapping's axes.
void PLTDTA(Session& session, const PointSet& points, std::int32_t count, std::int32_t method,
            std::int32_t symbolCode, const AxisMapping& axes, PlotChannel& channel,
            std::int32_t symbolEvery, std::int32_t colour);

}  // namespace trellis
