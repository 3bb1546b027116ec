#include "platform/framebuffer.h"

#include <algorithm>
#include <array>

#include "platform/screen_line.h"

namespace trellis {

namespace {

std::size_t herculesByte(std::int32_t column, std::int32_t row) {
  const auto x = static_cast<std::size_t>(column);
  const auto y = static_cast<std::size_t>(row);
  return (y % 4) * Framebuffer::kHerculesBankBytes + (y / 4) * Framebuffer::kHerculesRowBytes +
         x / 8;
}

std::uint8_t herculesMask(std::int32_t column) {
  return static_cast<std::uint8_t>(0x80u >> (static_cast<unsigned>(column) % 8));
}

// The colour graphics modes the adapter knows and their sizes in pixels.
struct GraphicsMode {
  std::int32_t mode;
  AdapterMode kind;
  std::int32_t width, height;
};
constexpr std::array<GraphicsMode, 4> kGraphicsModes = {{
    {6, AdapterMode::twoColour, 640, 200},
    {16, AdapterMode::sixteenColour, 640, 350},
    {64, AdapterMode::sixteenColour, 640, 400},
    {72, AdapterMode::twoColour, 640, 400},
}};

}  // namespace

const std::array<std::uint32_t, 16>& Framebuffer::palette() {
  static constexpr std::array<std::uint32_t, 16> kColours = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kColours;
}

Framebuffer::Framebuffer() = default;

void Framebuffer::setMode(std::int32_t mode) {
  mode_ = mode;
  width_ = 0;
  height_ = 0;
  pixels_.clear();
  if (mode == 1) {
    kind_ = AdapterMode::herculesGraphics;
    width_ = kHerculesWidth;
    height_ = kHerculesHeight;
    page_.fill(0);
    return;
  }
  if (mode <= 0) {
    kind_ = AdapterMode::herculesText;
    return;
  }
  const auto graphics = std::find_if(kGraphicsModes.begin(), kGraphicsModes.end(),
                                     [&](const GraphicsMode& g) { return g.mode == mode; });
  if (graphics == kGraphicsModes.end()) {
    kind_ = AdapterMode::text;
    return;
  }
  kind_ = graphics->kind;
  width_ = graphics->width;
  height_ = graphics->height;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

void Framebuffer::setPixel(std::int32_t column, std::int32_t row, std::int32_t colour,
                           std::int32_t hercules) {
  if (hercules > 0) {
    if (column < 0 || column >= kHerculesWidth || row < 0 || row >= kHerculesHeight) return;
    page_[herculesByte(column, row)] |= herculesMask(column);
    return;
  }
  if (kind_ != AdapterMode::twoColour && kind_ != AdapterMode::sixteenColour) return;
  if (column < 0 || column >= width_ || row < 0 || row >= height_) return;
  pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(colour & 0xFF);
}

void Framebuffer::drawLine(std::int32_t column1, std::int32_t row1, std::int32_t column2,
                           std::int32_t row2, std::int32_t colour, std::int32_t hercules) {
  std::int32_t w = kHerculesWidth;
  std::int32_t h = kHerculesHeight;
  if (hercules <= 0) {
    if (kind_ != AdapterMode::twoColour && kind_ != AdapterMode::sixteenColour) return;
    w = width_;
    h = height_;
  }
  forEachLinePixel(column1, row1, column2, row2, w, h,
                   [&](std::int32_t c, std::int32_t r) { setPixel(c, r, colour, hercules); });
}

std::uint8_t Framebuffer::storedColour(std::int32_t column, std::int32_t row) const {
  if (pixels_.empty() || column < 0 || column >= width_ || row < 0 || row >= height_) return 0;
  return pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)];
}

int Framebuffer::shownColour(std::int32_t column, std::int32_t row) const {
  switch (kind_) {
    case AdapterMode::herculesGraphics:
      if (column < 0 || column >= kHerculesWidth || row < 0 || row >= kHerculesHeight) return 0;
      return (page_[herculesByte(column, row)] & herculesMask(column)) != 0 ? 15 : 0;
    case AdapterMode::twoColour:
      return (storedColour(column, row) & 1) != 0 ? 15 : 0;
    case AdapterMode::sixteenColour:
      return storedColour(column, row) % 16;
    default:
      return 0;
  }
}

}  // namespace trellis
