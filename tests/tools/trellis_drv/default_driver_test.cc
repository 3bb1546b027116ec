// The default drivers as the build makes them, loaded the way the program
// loads TRELLIS.DRV, against their descriptions in drivers/.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "driver_check.h"
#include "drv_test_files.h"
#include "format/fixed_text.h"
#include "run/iniplt.h"
#include "support/session_fakes.h"

namespace trellis::drv {
namespace {

using testing::defaultDriver;
using testing::readText;

struct Expected {
  const char* file;
  const char* description;
  int monitorType;
};
const Expected kDrivers[] = {
    {"LETTER-EGA.DRV", "US letter portrait, EGA preview", 3},
    {"LETTER-MONO.DRV", "US letter portrait, no preview", 1},
};

DeviceProfile loadThroughIniplt(const std::string& file) {
  trellis::testing::FakeSession s;
  s.files.put("TRELLIS.DRV", readText(defaultDriver(file)));
  Text40 description;
  INIPLT(*s, description);
  EXPECT_EQ(description.trimmed(), s->device.description.trimmed());
  return s->device;
}

std::vector<int> glyphBytes(const DeviceProfile& p, int code) {
  const StrokeGlyph& g = *p.strokeFont.glyph(code);
  return {g.points.begin(), g.points.begin() + 3 * g.count};
}

TEST(DefaultDriverTest, LoadsWithTheValuesOfItsDescription) {
  for (const Expected& e : kDrivers) {
    SCOPED_TRACE(e.file);
    const DeviceProfile p = loadThroughIniplt(e.file);
    EXPECT_EQ(p.description.trimmed(), e.description);
    EXPECT_EQ(p.monitorType, e.monitorType);
    EXPECT_EQ(p.drawCode, 2u);
    EXPECT_EQ(p.moveCode, 3u);
    EXPECT_EQ(p.textCode, 4u);
    EXPECT_FLOAT_EQ(p.frameLeftX(), 1.6f);
    EXPECT_FLOAT_EQ(p.frameBottomY(), 3.6f);
    EXPECT_FLOAT_EQ(p.frameRightX(), 7.0f);
    EXPECT_FLOAT_EQ(p.frameTopY(), 9.2f);
    EXPECT_EQ(p.yTitleDirection, 1);
    EXPECT_EQ(p.xTitleDirection, 0);
    EXPECT_FLOAT_EQ(p.legendSlotX[5], 4.45f);
    EXPECT_FLOAT_EQ(p.legendSlotY[9], 1.35f);
    EXPECT_EQ(p.mainTitleMaxLength, 50);
    EXPECT_EQ(p.yTitleMaxLength, 40);
    EXPECT_EQ(p.legendMaxLength, 28);
    EXPECT_EQ(p.graphTypeMin, 1);
    EXPECT_EQ(p.graphTypeMax, 12);
    EXPECT_EQ(p.dataSetMax, 20);
    EXPECT_EQ(p.maxDecades, 10);
    EXPECT_FLOAT_EQ(p.superscriptShift, -0.05f);
  }
}

TEST(DefaultDriverTest, LettersComeFromTheRomanFontScaledIntoTheCell) {
  const DeviceProfile p = loadThroughIniplt("LETTER-EGA.DRV");
  // 'A' of rowmans.jhf is "I[RFJ[ RRFZ[ RMTWT": the apex (0, -12) becomes the
  // cap height 24 on the centre line a = 15, the feet (-8, 9) and (8, 9)
  // land on the baseline at 15 -+ 8 x 24/21, the bar at b = 7 x 24/21 = 8.
  EXPECT_EQ(glyphBytes(p, 'A'),
            (std::vector<int>{15, 24, 3, 6, 0, 2, 15, 24, 3, 24, 0, 2, 9, 8, 3, 21, 8, 2}));
  // Descenders go below the baseline as signed bytes: 'g' reaches -8 (248).
  const std::vector<int> g = glyphBytes(p, 'g');
  int lowest = 0;
  for (std::size_t i = 1; i < g.size(); i += 3)
    lowest = std::min(lowest, g[i] < 175 ? g[i] : g[i] - 256);
  EXPECT_EQ(lowest, -8);
  EXPECT_EQ(p.strokeFont.glyph(' ')->count, 0);
  // An accented letter is its base letter with the accent after it.
  const std::vector<int> e = glyphBytes(p, 'e'), eAcute = glyphBytes(p, 130);
  ASSERT_GT(eAcute.size(), e.size());
  EXPECT_TRUE(std::equal(e.begin(), e.end(), eAcute.begin()));
}

TEST(DefaultDriverTest, PlotSymbolsAreDistinctAndCentredOnTheOrigin) {
  const DeviceProfile p = loadThroughIniplt("LETTER-EGA.DRV");
  std::set<std::vector<int>> shapes;
  for (int code = 175; code <= 185; ++code) {
    SCOPED_TRACE(code);
    const std::vector<int> bytes = glyphBytes(p, code);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes[2], 3);  // every stroke starts with a move
    int minA = 999, maxA = -999, minB = 999, maxB = -999;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
      const int a = bytes[i] < 175 ? bytes[i] : bytes[i] - 256;
      const int b = bytes[i + 1] < 175 ? bytes[i + 1] : bytes[i + 1] - 256;
      minA = std::min(minA, a), maxA = std::max(maxA, a);
      minB = std::min(minB, b), maxB = std::max(maxB, b);
    }
    EXPECT_LE(std::abs(minA + maxA), 1);
    EXPECT_LE(std::abs(minB + maxB), 1);
    EXPECT_LE(std::max(maxA, maxB), 13);
    EXPECT_TRUE(shapes.insert(bytes).second) << "same strokes as another symbol";
  }
  for (std::size_t i = 0; i < glyphBytes(p, 185).size(); i += 3) {  // the dot is small
    EXPECT_LE(
        std::abs(glyphBytes(p, 185)[i] < 175 ? glyphBytes(p, 185)[i] : glyphBytes(p, 185)[i] - 256),
        4);
  }
}

TEST(DefaultDriverTest, CheckFindsNothingToWarnAbout) {
  for (const Expected& e : kDrivers) {
    const auto decoded = decodeDeviceFile(testing::readAll(defaultDriver(e.file)));
    ASSERT_TRUE(decoded.image) << e.file;
    EXPECT_TRUE(driverWarnings(*decoded.image).empty()) << e.file;
  }
}

}  // namespace
}  // namespace trellis::drv
