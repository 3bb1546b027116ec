// The preview drawn on a text terminal: Unicode braille cells (2 by 4 dots
// each) in the 16 ANSI colours.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framebuffer.h"

namespace trellis {

// The ANSI foreground code (30-37, 90-97) of a palette index: the adapters
// order their colour bits blue, green, red, intensity; ANSI red, green, blue.
[[nodiscard]] int ansiForeground(int paletteIndex);

// The terminal output that draws the picture of `framebuffer` on a terminal
// of columns by rows cells: screen cleared, the picture as large as fits in
// 4:3 proportion (a braille dot taken as square, a cell as twice as high as
// wide), centred on a black ground, each row placed by cursor addressing, and attributes
// reset at the end. Never writes a line feed, so the screen never scrolls.
// A dot is lit when any framebuffer pixel it covers is; the picture is
// never larger than one dot per pixel. A cell takes the colour most of its
// lit pixels have. Empty for a text mode or a terminal with no cells.
[[nodiscard]] std::string renderBraille(const Framebuffer& framebuffer, std::int32_t columns,
                                        std::int32_t rows);

}  // namespace trellis
