#include "platform/picture_scale.h"

#include <array>

namespace trellis {

PictureArea fitPicture(std::int32_t targetWidth, std::int32_t targetHeight) {
  PictureArea area;
  if (targetWidth <= 0 || targetHeight <= 0) return area;
  const std::int64_t byWidth =
      std::int64_t{targetWidth} * kPictureAspectHeight / kPictureAspectWidth;
  if (byWidth <= targetHeight) {
    area.width = targetWidth;
    area.height = static_cast<std::int32_t>(byWidth);
  } else {
    area.height = targetHeight;
    area.width = static_cast<std::int32_t>(std::int64_t{targetHeight} * kPictureAspectWidth /
                                           kPictureAspectHeight);
  }
  area.x = (targetWidth - area.width) / 2;
  area.y = (targetHeight - area.height) / 2;
  return area;
}

void scalePicture(const Framebuffer& framebuffer, std::int32_t targetWidth,
                  std::int32_t targetHeight, std::vector<std::uint32_t>& argb) {
  constexpr std::uint32_t kOpaque = 0xFF000000u;
  if (targetWidth <= 0 || targetHeight <= 0) {
    argb.clear();
    return;
  }
  argb.assign(static_cast<std::size_t>(targetWidth) * static_cast<std::size_t>(targetHeight),
              kOpaque);
  const std::int32_t w = framebuffer.width();
  const std::int32_t h = framebuffer.height();
  const PictureArea area = fitPicture(targetWidth, targetHeight);
  if (w <= 0 || h <= 0 || area.width <= 0 || area.height <= 0) return;
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = kOpaque | Framebuffer::palette()[i];
  std::vector<std::int32_t> sourceColumn(static_cast<std::size_t>(area.width));
  for (std::int32_t x = 0; x < area.width; ++x) {
    sourceColumn[static_cast<std::size_t>(x)] =
        static_cast<std::int32_t>(std::int64_t{x} * w / area.width);
  }
  for (std::int32_t y = 0; y < area.height; ++y) {
    const auto row = static_cast<std::int32_t>(std::int64_t{y} * h / area.height);
    std::uint32_t* out =
        argb.data() + static_cast<std::size_t>(area.y + y) * static_cast<std::size_t>(targetWidth) +
        static_cast<std::size_t>(area.x);
    for (std::int32_t x = 0; x < area.width; ++x) {
      out[x] = colours[static_cast<std::size_t>(
          framebuffer.shownColour(sourceColumn[static_cast<std::size_t>(x)], row))];
    }
  }
}

}  // namespace trellis
