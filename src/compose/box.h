// BOX: the frame of the graph, the closed outline whose sides carry the axes.
#pragma once

#include <cstdint>

#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// Draws corner 1 to 2, 2 to 3, 3 to 4 and 4 back to 1 as one polyline: a
// move to corner 1, then four draws. The frame corners of the device are
// lower left, lower right, upper right, upper left.
void BOX(Session& session, PagePoint corner1, PagePoint corner2, PagePoint corner3,
         PagePoint corner4, PlotChannel& channel, std::int32_t pen);

}  // namespace trellis
