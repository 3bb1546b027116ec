// FIT: the fitted line of a data set drawn with method 4 to 7.
#pragma once

#include <cstdint>

#include "compose/axis_mapping.h"
#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// Transforms `points` in place (logarithms, sort, smoothing), fits a cubic
// spline (methods 4, 5) or a least-squares polynomial (6, 7) and draws the
// sampled curve through PLTDTA.
void FIT(Session& session, std::int32_t setNumber, PointSet& points, std::int32_t count,
         std::int32_t method, const AxisMapping& axes, std::int32_t order, bool extend,
         PlotChannel& channel, bool smooth, std::int32_t slidingPoints, std::int32_t colour);

}  // namespace trellis
