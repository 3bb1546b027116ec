// What `check` warns about: files that load but cannot work.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

#include "driver_check.h"
#include "driver_commands.h"
#include "drv_test_files.h"

namespace trellis::drv {
namespace {

using ::testing::HasSubstr;

// Starts from the default driver, spoils one property of the decoded image, and expects
// driverWarnings() to name it at the right byte. The altered image is encoded and decoded again
// before the check, because offsets exist only for a file as laid out. The last test sends such a
// file through runCheck() to see the printed form and the exit code. If the driver does not
// decode, defaultImage() records a failure and returns an empty image instead of dereferencing
// nothing.
DeviceFileImage defaultImage() {
  auto decoded = decodeDeviceFile(testing::readAll(testing::defaultDriver("LETTER-EGA.DRV")));
  EXPECT_TRUE(decoded.image);
  return decoded.image.value_or(DeviceFileImage{});
}

TEST(CheckTest, WarnsAboutWhatLoadsButCannotWork) {
  struct Case {
    const char* what;
    std::function<void(DeviceFileImage&)> change;
    // Empty when the warning is about something absent, which has no byte to point to.
    std::optional<std::size_t> offset;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"codes coincide", [](DeviceFileImage& i) { i.profile.textCode = 2; }, 65,
       "textCode 2 equals drawCode: the plotting step cannot tell the records apart"},
      {"end-record code", [](DeviceFileImage& i) { i.profile.moveCode = 0; }, 61,
       "moveCode is 0, the code of the end record"},
      {"frame off the page",
       [](DeviceFileImage& i) {
         i.profile.frameCorner3 = {9.0f, 9.2f};
       },
       109, "frameCorner3 (9.0, 9.2) lies outside the 8.5 x 11 inch page"},
      {"frame below the page", [](DeviceFileImage& i) { i.profile.frameCorner1.y = -0.5f; }, 93,
       "frameCorner1 (1.6, -0.5) lies outside"},
      {"monitor type", [](DeviceFileImage& i) { i.profile.monitorType = 0; }, 49,
       "monitorType 0 is outside 1 to 6"},
      {"too many data sets", [](DeviceFileImage& i) { i.profile.dataSetMax = 30; }, 493,
       "dataSetMax 30 is outside 0 to 20"},
      {"symbol without entry",
       [](DeviceFileImage& i) {
         // Only the listed codes are written, so the plot symbols from 175 on are lost in the
         // round trip. 185 stays last because it is the entry that ends the font.
         i.fontOrder = {65, 185};
       },
       std::nullopt, "code 175 (plot symbol 1) has no font entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFileImage image = defaultImage();
    c.change(image);
    // Offsets refer to the file as written.
    const auto reloaded = decodeDeviceFile(encodeDeviceFile(image));
    ASSERT_TRUE(reloaded.image);
    const auto warnings = driverWarnings(*reloaded.image);
    // Searched by text, since one change can bring several warnings: the shortened font order
    // leaves out more symbols than code 175.
    const auto hit = std::find_if(warnings.begin(), warnings.end(), [&](const DriverWarning& w) {
      return w.message.find(c.message) != std::string::npos;
    });
    ASSERT_NE(hit, warnings.end());
    EXPECT_EQ(hit->offset, c.offset);
  }
}

TEST(CheckTest, LetterWithoutStrokesIsReportedAtItsEntry) {
  DeviceFileImage image = defaultImage();
  // Glyphs are indexed by code minus 32, so 'B' (66) is element 34. With count 0 its entry is
  // still written, as two bytes without points.
  image.profile.strokeFont.glyphs['B' - 32].count = 0;
  image.fontOrder = {'A', 'B', 185};
  const auto bytes = encodeDeviceFile(image);
  const auto warnings = driverWarnings(*decodeDeviceFile(bytes).image);
  // 'A' is written first, so 'B' begins after the fixed part, the code and count of 'A', and three
  // bytes for each of its points. With 6 points that is 533 + 2 + 18 = 553.
  const std::size_t entryOfB =
      kDeviceFixedPartSize + 2 + 3 * image.profile.strokeFont.glyph('A')->count;
  // Confirms the computed offset against the written bytes before it is used to judge the warning.
  ASSERT_EQ(bytes[entryOfB], 'B');
  const auto hit = std::find_if(warnings.begin(), warnings.end(), [](const DriverWarning& w) {
    return w.message.starts_with("code 66");
  });
  ASSERT_NE(hit, warnings.end());
  EXPECT_EQ(hit->offset, entryOfB);
}

class CheckCommandTest : public testing::ScratchDir {};

TEST_F(CheckCommandTest, WarningsNameFileAndOffsetAndFailOnlyWhenStrict) {
  DeviceFileImage image = defaultImage();
  image.profile.moveCode = image.profile.drawCode;
  testing::writeAll(path("T.DRV"), encodeDeviceFile(image));
  std::ostringstream out, err;
  EXPECT_EQ(runCheck(path("T.DRV"), false, {out, err}), kExitSuccess);
  EXPECT_THAT(err.str(),
              HasSubstr(path("T.DRV").string() + ": warning: byte 61: moveCode 2 equals drawCode"))
      << err.str();
  // The same file and the same warning, but strict turns it into a failure. The streams are shared
  // with the first run, so err is examined before this call adds to it.
  EXPECT_EQ(runCheck(path("T.DRV"), true, {out, err}), kExitBadInput);
}

}  // namespace
}  // namespace trellis::drv
