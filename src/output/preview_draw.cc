#include "output/preview_draw.h"

#include <cmath>

#include "output/stroke_text.h"

namespace trellis {

namespace {

// Far enough outside any screen to be ignored, small enough for 32-bit
// line arithmetic.
constexpr double kOffScreen = 1.0e6;

std::int32_t truncateClamped(double v) {
  if (!std::isfinite(v)) return static_cast<std::int32_t>(kOffScreen);
  if (v > kOffScreen) v = kOffScreen;
  if (v < -kOffScreen) v = -kOffScreen;
  return static_cast<std::int32_t>(std::trunc(v));
}

}  // namespace

Pixel pageToPixel(const DeviceProfile& device, float x, float y) {
  const float w = static_cast<float>(device.screenWidth);
  const float h = static_cast<float>(device.screenHeight);
  Pixel p;
  p.column = truncateClamped(static_cast<double>(x * (w - 1.0f) / 8.5f));
  const std::int32_t down = truncateClamped(static_cast<double>(y * (h - 1.0f) / 11.0f));
  p.row = static_cast<std::int32_t>(device.screenHeight) - down;
  return p;
}

void previewLine(Session& session, float x1, float y1, float x2, float y2, std::int32_t colour) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  const Pixel a = pageToPixel(session.device, x1, y1);
  const Pixel b = pageToPixel(session.device, x2, y2);
  const std::int32_t hercules = session.device.monitorType == 6 ? 1 : 0;
  session.screen.drawScreenLine(a.column, a.row, b.column, b.row, colour, 1, hercules);
}

void previewText(Session& session, float x, float y, float size, std::uint32_t direction,
                 std::string_view chars, std::int32_t colour) {
  forEachStrokeSegment(session.device.strokeFont, x, y, size, direction != 0, chars,
                       [&](float x1, float y1, float x2, float y2) {
                         previewLine(session, x1, y1, x2, y2, colour);
                       });
}

}  // namespace trellis
