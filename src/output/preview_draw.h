// The preview side of the primitives: page inches to pixels, and strokes of
// the device's font, handed to the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "session/session.h"

namespace trellis {

struct Pixel {
  std::int32_t column = 0;
  std::int32_t row = 0;
};

// column = trunc(x (W - 1) / 8.5), row = H - trunc(y (H - 1) / 11.0), with
// W and H the screen extents of the device profile. Ends that are not
// finite, or far off the screen, come back clamped well outside it so the
// screen ignores them instead of wrapping round.
[[nodiscard]] Pixel pageToPixel(const DeviceProfile& device, float x, float y);

// One segment on the screen.
void previewLine(Session& session, float x1, float y1, float x2, float y2, std::int32_t colour);
// The characters of a text drawn with the stroke font.
void previewText(Session& session, float x, float y, float size, std::uint32_t direction,
                 std::string_view chars, std::int32_t colour);

}  // namespace trellis
