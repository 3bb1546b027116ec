// LINAXS: the scaling of one linear axis (limits, grid lines, labelled
// divisions, tick marks and decimal places), with round suggestions.
#pragma once

#include <cstdint>

#include "session/axis_side.h"
#include "session/session.h"

namespace trellis {

// upper and lower: on entry the data extremes for the axis; on return the
// values answered for axis.endValue and axis.startValue. Reads
// axis.reversed and writes the limits, labeledDivisions, ticksPerDivision,
// decimals and grid of `axis`.
// The steps, each a function: the defaults for the limits (1), the limits
// (2 to 5), grid lines (6), labelled divisions (7), tick marks (8) and
// decimal places (9).
void LINAXS(Session& session, float& upper, float& lower, AxisSpec& axis,
            std::int32_t minLabeledDivisions, std::int32_t minTicksPerDivision, AxisSide side);

// The suggested limits and decimals for data extremes (SCALMT). Equal
// extremes, which SCALMT cannot round, are first widened to take in zero;
// limits SCALMT refuses are offered as they are, with 1 decimal place.
void suggestLimits(float& upper, float& lower, std::int32_t& decimals);

}  // namespace trellis
