// The emulated display adapter of the preview: the pixel memory of the
// graphics mode in use, as the video hardware would hold it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace trellis {

// How the current mode keeps and shows its pixels.
enum class AdapterMode {
  text,              // a text mode: no picture, pixel writes have no effect
  twoColour,         // BIOS modes 6 (640x200) and 72 (640x400)
  sixteenColour,     // BIOS modes 16 (640x350) and 64 (640x400)
  herculesGraphics,  // mode value 1: 720x348, one bit per pixel
  herculesText,      // mode value 0 (and below)
};

class Framebuffer {
 public:
  static constexpr std::int32_t kHerculesWidth = 720;
  static constexpr std::int32_t kHerculesHeight = 348;
  static constexpr std::size_t kHerculesPageBytes = 32768;
  static constexpr std::size_t kHerculesBankBytes = 8192;
  static constexpr std::size_t kHerculesRowBytes = 90;

  // The customary colours of the 16-colour adapters, 0xRRGGBB; index 0 is
  // the background and 15 bright white, the colour of a lit pixel on the
  // two-colour and Hercules modes.
  static const std::array<std::uint32_t, 16>& palette();

  // Starts in text mode (BIOS mode 2).
  Framebuffer();

  // Above 1: that BIOS mode; the graphics modes 6, 16, 64 and 72 get a
  // cleared pixel memory of their extent, every other number is a text
  // mode. 1: Hercules graphics, the 32 KB page cleared. 0 or below:
  // Hercules text.
  void setMode(std::int32_t mode);
  [[nodiscard]] std::int32_t mode() const { return mode_; }
  [[nodiscard]] AdapterMode kind() const { return kind_; }
  [[nodiscard]] bool showsPicture() const {
    return kind_ != AdapterMode::text && kind_ != AdapterMode::herculesText;
  }
  // Extent of the picture shown; 0 by 0 in a text mode.
  [[nodiscard]] std::int32_t width() const { return width_; }
  [[nodiscard]] std::int32_t height() const { return height_; }

  // One pixel. With the Hercules flag above 0 the pixel's bit of the
  // Hercules page is set (never cleared) and the colour is ignored;
  // otherwise the colour's low byte is stored, as the BIOS pixel service
  // receives it, when a BIOS graphics mode is in use. Pixels outside the
  // extent (720x348 for the page, the mode's extent otherwise) are ignored.
  void setPixel(std::int32_t column, std::int32_t row, std::int32_t colour, std::int32_t hercules);
  // A line of pixels, both ends included, by the stepping of
  // forEachLinePixel, clipped to the same extent as setPixel.
  void drawLine(std::int32_t column1, std::int32_t row1, std::int32_t column2, std::int32_t row2,
                std::int32_t colour, std::int32_t hercules);

  // The byte stored for a pixel of a BIOS graphics mode; 0 outside.
  [[nodiscard]] std::uint8_t storedColour(std::int32_t column, std::int32_t row) const;
  // The Hercules graphics page: pixel (x, y) is bit 7 - (x mod 8) of byte
  // (y mod 4) * 8192 + (y div 4) * 90 + (x div 8).
  [[nodiscard]] const std::array<std::uint8_t, kHerculesPageBytes>& herculesPage() const {
    return page_;
  }
  // The palette index shown at a pixel of the current mode, 0 for the
  // background: two-colour modes light a pixel whose colour has bit 0 set
  // (the BIOS uses only that bit there), 16-colour modes show the colour
  // modulo 16 (pens 17 to 22 show as 1 to 6), Hercules lit bits show as 15.
  [[nodiscard]] int shownColour(std::int32_t column, std::int32_t row) const;

 private:
  std::int32_t mode_ = 2;
  AdapterMode kind_ = AdapterMode::text;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint8_t> pixels_;  // width_ * height_ colour bytes, row by row
  std::array<std::uint8_t, kHerculesPageBytes> page_{};
};

}  // namespace trellis
