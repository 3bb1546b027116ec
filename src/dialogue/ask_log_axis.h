// LOGAXS: the scaling of one logarithmic axis (first power of ten, number
// of cycles, grid lines).
#pragma once

#include <cstdint>

#include "session/axis_side.h"
#include "session/session.h"

namespace trellis {

// smallest and largest: the data extremes for the axis, both positive (a
// value of 0 or less stops the program). Reads and writes decades,
// firstPower, grid and gridAtPowersOnly of `axis`.
void LOGAXS(Session& session, AxisSide side, float smallest, float largest, AxisSpec& axis,
            std::int32_t maxDecades);

}  // namespace trellis
