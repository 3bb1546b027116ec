#include "compose/box.h"

#include <array>

#include "compose/guarded_draw.h"

namespace trellis {

void BOX(Session& session, PagePoint corner1, PagePoint corner2, PagePoint corner3,
         PagePoint corner4, PlotChannel& channel, std::int32_t pen) {
  const std::array<PagePoint, 5> path = {corner1, corner2, corner3, corner4, corner1};
  // A side left out for a corner that is not finite makes the next side
  // start with a move of its own.
  bool continueFlag = false;
  for (std::size_t k = 1; k < path.size(); ++k) {
    continueFlag = guardedLine(session, path[k - 1].x, path[k - 1].y, path[k].x, path[k].y,
                               continueFlag, channel, pen);
  }
}

}  // namespace trellis
