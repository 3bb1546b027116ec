/*
 * Checks the line stepping of the screen and the emulated adapter memory built on it. The line
 * tests collect the visited pixels in order and compare them with fixed lists or with a plain
 * unclipped stepping, then try ends near the 32-bit limits. The Framebuffer tests choose a mode
 * first, since it sets the extent, the memory layout and how a stored value is shown, and then
 * draw and read back. Hercules graphics is checked through its raw page, the colour modes through
 * stored and shown colours.
 */
#include "platform/framebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/screen_line.h"

namespace trellis {
namespace {

using PixelList = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The stepping written out literally, without clipping: the pixels of the
// line in order.
PixelList steppedLine(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2) {
  // The differences are taken in 32 bits, so this reference suits only ends near the screen. The
  // far-off cases below use expected values written by hand instead.
  const std::int32_t dx = c2 - c1, dy = r2 - r1;
  const std::int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const std::int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  PixelList out;
  std::int32_t c = c1, r = r1, error = 0;
  // The longer axis steps every time, and a tie goes to the columns. The shorter length is added
  // to the error, and the other axis steps once the error exceeds half the longer length. For
  // (0,0)-(5,2) half is 2: the error goes 2, then 4, which becomes -1 and moves to row 1, then 1,
  // then 3, which becomes -2 and moves to row 2.
  if (ax >= ay) {
    for (std::int32_t i = 0; i <= ax; ++i) {
      out.emplace_back(c, r);
      c += sx;
      error += ay;
      // The comma keeps both assignments under the if.
      if (error > ax / 2) error -= ax, r += sy;
    }
  } else {
    for (std::int32_t i = 0; i <= ay; ++i) {
      out.emplace_back(c, r);
      r += sy;
      error += ax;
      if (error > ay / 2) error -= ay, c += sx;
    }
  }
  return out;
}

PixelList clippedLine(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2,
                      std::int32_t w, std::int32_t h) {
  // Pixels are kept in the order visited, so comparing lists also catches a line drawn from the
  // wrong end or a pixel set twice.
  PixelList out;
  forEachLinePixel(c1, r1, c2, r2, w, h,
                   [&](std::int32_t c, std::int32_t r) { out.emplace_back(c, r); });
  return out;
}

TEST(ScreenLine, EndpointRuleExamples) {
  struct Case {
    std::int32_t c1, r1, c2, r2;
    PixelList pixels;
  };
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {3, 7, 3, 7, {{3, 7}}},
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
      // Drawn backwards the same rule picks other pixels: the error counts
      // from the first end.
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {2, 0, 0, 4, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clippedLine(c.c1, c.r1, c.c2, c.r2, 640, 200), c.pixels)
        << "(" << c.c1 << "," << c.r1 << ")-(" << c.c2 << "," << c.r2 << ")";
  }
}

// Clipping keeps exactly the pixels the full stepping sets inside the
// screen, for lines that cross every edge.
TEST(ScreenLine, ClippingKeepsTheSteppedPixels) {
  // A fixed seed makes a failure repeatable. The ranges reach 300 columns and 150 rows beyond each
  // edge of a 640 by 200 screen, so many lines cross it and others miss it.
  std::mt19937 random(8);
  std::uniform_int_distribution<std::int32_t> column(-300, 940), row(-150, 350);
  for (int n = 0; n < 3000; ++n) {
    const std::int32_t c1 = column(random), r1 = row(random), c2 = column(random), r2 = row(random);
    PixelList expected;
    for (const auto& p : steppedLine(c1, r1, c2, r2)) {
      if (p.first >= 0 && p.first < 640 && p.second >= 0 && p.second < 200) expected.push_back(p);
    }
    ASSERT_EQ(clippedLine(c1, r1, c2, r2, 640, 200), expected)
        << "(" << c1 << "," << r1 << ")-(" << c2 << "," << r2 << ")";
  }
}

TEST(ScreenLine, FarOffEndsNeverWrapOntoTheScreen) {
  constexpr std::int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  // Through 16-bit addresses 65536 + c would land on column c.
  EXPECT_TRUE(clippedLine(65536, 5, 65536 + 100, 5, 640, 200).empty());
  EXPECT_TRUE(clippedLine(10, 65536 + 10, 20, 65536 + 20, 640, 200).empty());
  // The two ends lie 4294967295 rows apart, which does not fit in 32 bits, so the length needs
  // wider arithmetic. Stepping from the first end would also take billions of steps; the clipping
  // has to jump to the visible part.
  EXPECT_TRUE(clippedLine(kMin, kMin, kMin, kMax, 640, 200).empty());

  const PixelList across = clippedLine(kMin, 100, kMax, 100, 640, 200);
  ASSERT_EQ(across.size(), 640u);
  EXPECT_EQ(across.front(), std::make_pair(0, 100));
  EXPECT_EQ(across.back(), std::make_pair(639, 100));

  // A diagonal from far above-left to far below-right crosses the screen on
  // its own diagonal.
  const PixelList diagonal =
      clippedLine(-1000000000, -1000000000, 1000000000, 1000000000, 640, 200);
  // The screen has 200 rows, so the diagonal leaves through the bottom long before column 640.
  ASSERT_EQ(diagonal.size(), 200u);
  for (std::int32_t k = 0; k < 200; ++k)
    EXPECT_EQ(diagonal[static_cast<std::size_t>(k)], std::make_pair(k, k));

  // The same stepping as a short line whose ends lie just off the screen.
  EXPECT_EQ(clippedLine(kMax - 10, 3, kMin + 10, 3, 640, 200).size(), 640u);
}

struct ModeCase {
  std::int32_t mode;
  AdapterMode kind;
  std::int32_t width, height;
};

TEST(Framebuffer, ModesAndTheirExtents) {
  const ModeCase cases[] = {
      {6, AdapterMode::twoColour, 640, 200},
      {16, AdapterMode::sixteenColour, 640, 350},
      {64, AdapterMode::sixteenColour, 640, 400},
      {72, AdapterMode::twoColour, 640, 400},
      {1, AdapterMode::herculesGraphics, 720, 348},
      {0, AdapterMode::herculesText, 0, 0},
      {-3, AdapterMode::herculesText, 0, 0},
      {2, AdapterMode::text, 0, 0},
      {7, AdapterMode::text, 0, 0},
  };
  // One framebuffer goes through all the modes, so a width or height left over from the mode
  // before would fail the next row.
  Framebuffer fb;
  EXPECT_FALSE(fb.showsPicture());
  for (const ModeCase& c : cases) {
    fb.setMode(c.mode);
    EXPECT_EQ(fb.kind(), c.kind) << c.mode;
    EXPECT_EQ(fb.width(), c.width) << c.mode;
    EXPECT_EQ(fb.height(), c.height) << c.mode;
    EXPECT_EQ(fb.showsPicture(), c.width > 0) << c.mode;
  }
}

TEST(Framebuffer, PixelsOutsideTheExtentAreIgnored) {
  for (const std::int32_t mode : {6, 16, 64, 72}) {
    Framebuffer fb;
    fb.setMode(mode);
    const std::int32_t w = fb.width(), h = fb.height();
    // With rows stored end to end, column w of row 0 would be column 0 of row 1, and 65536 cut to
    // 16 bits would be 0. A missing check could thus light a pixel inside the picture.
    for (const auto& [c, r] :
         PixelList{{-1, 0}, {0, -1}, {w, 0}, {0, h}, {w + 65536, 0}, {65536, 65536}}) {
      fb.setPixel(c, r, 15, 0);
    }
    // The last valid corner must still be drawn, so a bound that is one too tight fails as well.
    // The count of 1 covers this pixel and the rejected ones together.
    fb.setPixel(w - 1, h - 1, 15, 0);
    int lit = 0;
    for (std::int32_t r = 0; r < h; ++r)
      for (std::int32_t c = 0; c < w; ++c) lit += fb.storedColour(c, r) != 0;
    EXPECT_EQ(lit, 1) << mode;
    EXPECT_EQ(fb.storedColour(w - 1, h - 1), 15) << mode;
  }
}

TEST(Framebuffer, HerculesPageLayout) {
  struct Case {
    std::int32_t column, row;
    std::size_t offset;
    std::uint8_t mask;
  };
  // The byte is (row % 4) * 8192 + (row / 4) * 90 + column / 8 and the mask 0x80 >> (column % 8).
  // For (719, 347) that is bank 3, row 86 of the bank, byte 89 and the lowest bit.
  const Case cases[] = {
      {9, 5, 8192 + 90 + 1, 0x40},  // bank 1, row 1 of the bank, byte 1, bit 6
      {0, 0, 0, 0x80},
      {7, 0, 0, 0x01},
      {0, 3, 3 * 8192, 0x80},
      {0, 4, 90, 0x80},
      {719, 347, 3 * 8192 + 86 * 90 + 89, 0x01},
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    fb.setMode(1);
    fb.setPixel(c.column, c.row, 0, 1);  // the colour plays no part
    const auto& page = fb.herculesPage();
    // The whole page is compared, so a stray bit in another bank fails too.
    for (std::size_t i = 0; i < page.size(); ++i) {
      ASSERT_EQ(page[i], i == c.offset ? c.mask : 0) << c.column << "," << c.row << " byte " << i;
    }
    EXPECT_EQ(fb.shownColour(c.column, c.row), 15);
  }
}

TEST(Framebuffer, HerculesOnlySetsBitsAndClipsToItsPage) {
  Framebuffer fb;
  fb.setMode(1);
  fb.drawLine(0, 0, 7, 0, 1, 1);          // byte 0 all lit
  // Toggling instead of setting would clear the bit for column 3 and leave 0xEF.
  fb.setPixel(3, 0, 0, 1);                // setting again changes nothing
  // Byte 90 of the bank is where row 4 starts, so without a column check this would light a pixel
  // there.
  fb.setPixel(720, 0, 1, 1);              // beyond the 90 bytes of a row
  // Row 348 would fall at byte 87 * 90 = 7830, still inside the bank's 8192, so a check on the
  // memory size alone would not stop it.
  fb.setPixel(0, 348, 1, 1);              // beyond the last row
  fb.drawLine(-5000, 2, 70000, 2, 1, 1);  // row 2 across, not wrapped
  const auto& page = fb.herculesPage();
  EXPECT_EQ(page[0], 0xFF);
  for (std::size_t i = 1; i < 8192; ++i) ASSERT_EQ(page[i], 0) << i;
  for (std::size_t i = 2 * 8192; i < 2 * 8192 + 90; ++i) ASSERT_EQ(page[i], 0xFF) << i;
  for (std::size_t i = 2 * 8192 + 90; i < page.size(); ++i) ASSERT_EQ(page[i], 0) << i;

  fb.setMode(1);  // entering the mode clears the page
  for (const std::uint8_t b : fb.herculesPage()) ASSERT_EQ(b, 0);
}

TEST(Framebuffer, ColoursAsTheyAreShown) {
  struct Case {
    std::int32_t mode, colour;
    std::uint8_t stored;
    int shown;
  };
  // Sixteen-colour modes store the low byte and show its low four bits: 22 is stored whole and
  // shown as 6. Two-colour modes show 15 for an odd value and 0 for an even one, so 7 is lit and 2
  // is dark.
  const Case cases[] = {
      {16, 15, 15, 15}, {16, 2, 2, 2},         {16, 7, 7, 7}, {16, 17, 17, 1}, {16, 22, 22, 6},
      {64, 12, 12, 12}, {16, 0x10F, 0x0F, 15},  // the low byte reaches memory
      {6, 1, 1, 15},    {6, 7, 7, 15},         {6, 2, 2, 0},  {72, 1, 1, 15},  {72, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    fb.setMode(c.mode);
    fb.setPixel(10, 10, c.colour, 0);
    EXPECT_EQ(fb.storedColour(10, 10), c.stored) << c.mode << "/" << c.colour;
    EXPECT_EQ(fb.shownColour(10, 10), c.shown) << c.mode << "/" << c.colour;
  }
}

TEST(Framebuffer, TextModesKeepNoPixelsAndModeChangesClear) {
  Framebuffer fb;
  fb.setMode(16);
  fb.drawLine(0, 0, 639, 349, 4, 0);
  EXPECT_EQ(fb.storedColour(639, 349), 4);
  fb.setMode(2);
  fb.setPixel(1, 1, 4, 0);
  fb.drawLine(0, 0, 10, 10, 4, 0);
  EXPECT_EQ(fb.shownColour(1, 1), 0);
  fb.setMode(16);
  // The samples follow the slope of the line drawn earlier, both ends included, so pixels kept
  // through the text mode would show.
  for (std::int32_t c = 0; c < 640; ++c) ASSERT_EQ(fb.storedColour(c, c * 349 / 639), 0);
}

}  // namespace
}  // namespace trellis
