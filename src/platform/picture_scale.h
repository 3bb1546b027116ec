// Fitting the preview picture to a window: the 4:3 area the old monitors
// showed every graphics mode in, scaled by whole source pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"

namespace trellis {

// Every graphics mode filled a 4:3 monitor, whatever its pixel count; the
// page therefore keeps the proportions the user saw.
inline constexpr std::int32_t kPictureAspectWidth = 4;
inline constexpr std::int32_t kPictureAspectHeight = 3;

struct PictureArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The largest 4:3 area inside a target of the given size, centred.
[[nodiscard]] PictureArea fitPicture(std::int32_t targetWidth, std::int32_t targetHeight);

// The picture as 0xAARRGGBB pixels (alpha 0xFF) of a target of the given
// size, row by row: black outside the fitted area; inside, target pixel
// (X, Y) shows the source pixel (((X - x) * W) div width, ((Y - y) * H) div
// height) of the framebuffer's W by H picture. All black in a text mode.
void scalePicture(const Framebuffer& framebuffer, std::int32_t targetWidth,
                  std::int32_t targetHeight, std::vector<std::uint32_t>& argb);

}  // namespace trellis
