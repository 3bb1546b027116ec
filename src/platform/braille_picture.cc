#include "platform/braille_picture.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/picture_scale.h"

namespace trellis {

namespace {

// Bit of the dot at (column 0-1, row 0-3) of a braille cell.
constexpr std::array<std::array<std::uint8_t, 4>, 2> kDotBit = {
    {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

void appendBraille(std::string& out, std::uint8_t dots) {
  const unsigned code = 0x2800u + dots;
  out += static_cast<char>(0xE0u | (code >> 12));
  out += static_cast<char>(0x80u | ((code >> 6) & 0x3Fu));
  out += static_cast<char>(0x80u | (code & 0x3Fu));
}

struct Cell {
  std::uint8_t dots = 0;
  std::array<std::uint32_t, 16> votes{};
};

}  // namespace

int ansiForeground(int paletteIndex) {
  const int blue = paletteIndex & 1;
  const int green = (paletteIndex >> 1) & 1;
  const int red = (paletteIndex >> 2) & 1;
  const int base = (paletteIndex & 8) != 0 ? 90 : 30;
  return base + red + 2 * green + 4 * blue;
}

std::string renderBraille(const Framebuffer& framebuffer, std::int32_t columns, std::int32_t rows) {
  const std::int32_t w = framebuffer.width();
  const std::int32_t h = framebuffer.height();
  if (w <= 0 || h <= 0 || columns <= 0 || rows <= 0) return {};
  const PictureArea fitted = fitPicture(std::min(2 * columns, w), std::min(4 * rows, h));
  const std::int32_t dotsWide = std::max(fitted.width, 1);
  const std::int32_t dotsHigh = std::max(fitted.height, 1);
  const std::int32_t cellsWide = (dotsWide + 1) / 2;
  const std::int32_t cellsHigh = (dotsHigh + 3) / 4;
  std::vector<Cell> cells(static_cast<std::size_t>(cellsWide) *
                          static_cast<std::size_t>(cellsHigh));

  for (std::int32_t r = 0; r < h; ++r) {
    const auto dy = static_cast<std::int32_t>(std::int64_t{r} * dotsHigh / h);
    for (std::int32_t c = 0; c < w; ++c) {
      const int colour = framebuffer.shownColour(c, r);
      if (colour == 0) continue;
      const auto dx = static_cast<std::int32_t>(std::int64_t{c} * dotsWide / w);
      Cell& cell = cells[static_cast<std::size_t>(dy / 4) * static_cast<std::size_t>(cellsWide) +
                         static_cast<std::size_t>(dx / 2)];
      cell.dots |= kDotBit[static_cast<std::size_t>(dx % 2)][static_cast<std::size_t>(dy % 4)];
      ++cell.votes[static_cast<std::size_t>(colour)];
    }
  }

  const std::int32_t left = (columns - cellsWide) / 2;
  const std::int32_t top = (rows - cellsHigh) / 2;
  std::string out = "\x1b[0;40m\x1b[2J";  // black ground, as on the monitors
  int current = -1;
  for (std::int32_t y = 0; y < cellsHigh; ++y) {
    out += "\x1b[" + std::to_string(top + y + 1) + ";" + std::to_string(left + 1) + "H";
    for (std::int32_t x = 0; x < cellsWide; ++x) {
      const Cell& cell = cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(cellsWide) +
                               static_cast<std::size_t>(x)];
      if (cell.dots == 0) {
        out += ' ';
        continue;
      }
      const auto best = std::max_element(cell.votes.begin(), cell.votes.end());
      const int colour = static_cast<int>(best - cell.votes.begin());
      if (colour != current) {
        out += "\x1b[" + std::to_string(ansiForeground(colour)) + "m";
        current = colour;
      }
      appendBraille(out, cell.dots);
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace trellis
