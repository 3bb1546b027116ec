#include "output/preview_draw.h"

#include <algorithm>
#include <cmath>

#include "output/segment_clip.h"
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

// Pixel distances from the left and bottom edges, in double so that ends
// far off the page neither overflow nor lose their direction.
void scaledEnd(const DeviceProfile& device, float x, float y, double& u, double& v) {
  u = static_cast<double>(x) * (device.screenWidth - 1) / 8.5;
  v = static_cast<double>(y) * (device.screenHeight - 1) / 11.0;
}

// pageToPixel clamps each coordinate of a far-off end on its own, which
// would turn a slanting line towards it. When an end lies beyond the clamp,
// the segment is cut (in double) where it leaves a box of that size, so
// the part that crosses the screen keeps its direction; ends inside keep
// their pixels. false when nothing of the segment lies inside the box.
bool clipFarEnds(const DeviceProfile& device, float x1, float y1, float x2, float y2, Pixel& a,
                 Pixel& b) {
  double u1, v1, u2, v2;
  scaledEnd(device, x1, y1, u1, v1);
  scaledEnd(device, x2, y2, u2, v2);
  auto inside = [](double u, double v) {
    return std::fabs(u) <= kOffScreen && std::fabs(v) <= kOffScreen;
  };
  const bool firstInside = inside(u1, v1);
  const bool secondInside = inside(u2, v2);
  if (firstInside && secondInside) return true;
  const auto clip = clipSegment({-kOffScreen, kOffScreen, -kOffScreen, kOffScreen}, u1, v1, u2, v2);
  if (!clip) return false;
  const double du = u2 - u1, dv = v2 - v1;
  auto pixelAt = [&](double t) {
    Pixel px;
    px.column = static_cast<std::int32_t>(std::trunc(u1 + t * du));
    px.row = device.screenHeight - static_cast<std::int32_t>(std::trunc(v1 + t * dv));
    return px;
  };
  if (!firstInside) a = pixelAt(clip->enter);
  if (!secondInside) b = pixelAt(clip->leave);
  return true;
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
  Pixel a = pageToPixel(session.device, x1, y1);
  Pixel b = pageToPixel(session.device, x2, y2);
  if (!clipFarEnds(session.device, x1, y1, x2, y2, a, b)) return;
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
