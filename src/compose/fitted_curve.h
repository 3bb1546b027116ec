// FIT: the fitted line of a data set drawn with method 4 to 7.
#pragma once

#include <cstdint>

#include "compose/axis_mapping.h"
#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// Transforms `points` in place (logarithms, sort, smoothing), fits a cubic
// spline (methods 4, 5) or a least-squares polynomial (6, 7) and draws the
// sampled curve through PLTDTA as a line in the set's colour.
//
// The polynomial's coefficient report goes to session.console (it shows
// while answers are replayed), in the plot-file pass only. Equal x values
// with a spline method stop the program (FatalStop).
//
// No curve is drawn, and nothing stops, when there is nothing to fit: fewer
// than two points for a spline, no points for a polynomial, or a fit range
// of no width (all x equal, or the data off the x axis). A value that is
// zero or negative on a logarithmic axis leaves the whole set without a
// curve and writes one warning line naming the set to session.console.
void FIT(Session& session, std::int32_t setNumber, PointSet& points, std::int32_t count,
         std::int32_t method, const AxisMapping& axes, std::int32_t order, bool extend,
         PlotChannel& channel, bool smooth, std::int32_t slidingPoints, std::int32_t colour);

// Everything FIT does before it draws: fills `curve` with the sampled curve
// in data values (back from logarithms) and returns the number of samples,
// 251 for a spline, 201 for a polynomial, 0 when there is no curve.
// Samples that are not finite numbers are set to +infinity, which lies
// outside every axis range, so the line breaks there.
[[nodiscard]] std::int32_t sampleFitCurve(Session& session, std::int32_t setNumber,
                                          PointSet& points, std::int32_t count, std::int32_t method,
                                          const AxisMapping& axes, std::int32_t order, bool extend,
                                          bool smooth, std::int32_t slidingPoints, PointSet& curve);

}  // namespace trellis
