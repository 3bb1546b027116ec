// PNG encoding of a finished cairo image, through libpng directly: cairo's
// own PNG writer compresses at zlib's default level, which costs more than
// drawing the whole page. This file is the only one that sees libpng.
#pragma once

#include <cstdint>
#include <string>

namespace trellis::plot {

// `pixels` are rows of 0x00RRGGBB words as cairo's RGB24 images hold them,
// `stride` bytes apart. With `gray` set (every pixel has r = g = b) the PNG
// is 8-bit grayscale, otherwise 8-bit RGB. Throws std::runtime_error when
// libpng fails.
[[nodiscard]] std::string encodePng(const unsigned char* pixels, int width, int height, int stride,
                                    bool gray);

}  // namespace trellis::plot
