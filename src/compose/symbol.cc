#include "compose/symbol.h"

#include "output/primitives.h"

namespace trellis {

void PLTSYM(Session& session, float x, float y, float size, std::int32_t symbolCode,
            PlotChannel& channel, std::int32_t colour) {
  const char text[1] = {static_cast<char>(static_cast<std::uint8_t>(symbolCode & 0xFF))};
  PLTEXT(session, x, y, size, directionBytes(0.0f), text, 1, channel, colour);
}

}  // namespace trellis
