// PLTLOG: one logarithmic axis of 1 to 10 decades, divided like printed
// logarithmic graph paper, with "10" and a raised exponent at every power
// of ten and one-digit labels at some integer multiples.
#pragma once

#include <cstdint>

#include "output/plot_channel.h"
#include "session/axis_side.h"
#include "session/session.h"

namespace trellis {

// Argument 4 of PLTLOG: the two grid flags of the AxisSpec.
struct LogGrid {
  bool grid = false;
  bool atPowersOnly = false;  // grid lines at the powers of ten only
};

// Sizes of the lists of ticks repeated on the opposite side: the most minor
// ticks any number of decades gives (2 decades) and 9 multiples in each of
// 10 decades.
inline constexpr int kMaxLogMinorTicks = 64;
inline constexpr int kMaxLogMajorTicks = 90;

// The number of parts the unit interval from j - 1 to j (j = 2 to 10) is
// cut into on an axis of `decades` decades (1 to 10).
[[nodiscard]] std::int32_t logSubdivisions(std::int32_t decades, std::int32_t j);
// Whether the multiple j (2 to 9) gets a one-digit label.
[[nodiscard]] bool logMultipleLabelled(std::int32_t decades, std::int32_t j);

// Draws the axis from 10^firstPower to 10^(firstPower + decades), from the
// origin of its side (the right or top frame edge when reversed) in one
// pass: start tick and power label, then decade after decade its minor
// ticks, the major tick or grid line of every multiple and the labels; then
// the ticks of the opposite side (x axis, and the left y axis of a graph
// without right axis). Side rules as for AXIS. Stops the program when
// decades is below 1 or above 10, before anything of the axis is drawn.
void PLTLOG(Session& session, std::int32_t firstPower, std::int32_t decades, AxisSide side,
            LogGrid grid, PlotChannel& channel, bool reversed, std::int32_t pen);

}  // namespace trellis
