/*
 * Checks how INIPLT finds the driver file, fills the session's device profile and the description
 * from it, and reacts to a file it cannot use. Each test encodes a DeviceProfile with
 * deviceFileBytes, puts the bytes into the fake file system, calls INIPLT and compares the
 * profile, the console transcript or the thrown FatalStop. Files and answers must be in place
 * before the call, since INIPLT runs to its end or its stop in one go. Limits too large for the
 * records are lowered with a warning, while a malformed file stops the run.
 */
#include "run/iniplt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "session/fatal_stop.h"
#include "support/session_e2e.h"
#include "support/session_fakes.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;

using testing::countOf;
using testing::deviceFileBytes;
using testing::FakeSession;
using testing::testDeviceProfile;

// Copies byte for byte, zeros included, because the range constructor does not stop at a NUL as a
// C string would.
std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A session whose device profile starts out distinct from the file's.
struct IniPltTest : ::testing::Test {
  IniPltTest() {
    s->device = DeviceProfile{};
    // The driver file carries no screen extents, so these two values must survive a load. Code
    // that replaced the whole profile would lose them.
    s->device.screenWidth = 640;
    s->device.screenHeight = 200;
  }
  FakeSession s;
};

TEST_F(IniPltTest, LoadsTheFileInTheCurrentFolderWithoutAQuestion) {
  DeviceProfile file = testDeviceProfile();
  file.strokeFont.glyphs['A' - kFirstFontCode].count = 2;
  file.strokeFont.glyphs['A' - kFirstFontCode].points[3] = 30;
  s.files.put("TRELLIS.DRV", asText(deviceFileBytes(file)));

  Text40 description;
  INIPLT(*s, description);
  EXPECT_EQ(s.answersConsumed(), 0u);
  EXPECT_EQ(s.console.transcript(), "\n Installing driver.  Please wait...\n\n");
  EXPECT_EQ(description, file.description);
  EXPECT_EQ(s->device.textCode, file.textCode);
  EXPECT_EQ(s->device.legendSlotY, file.legendSlotY);
  EXPECT_EQ(s->device.superscriptShift, file.superscriptShift);
  EXPECT_EQ(s->device.strokeFont.glyphs['A' - kFirstFontCode].points[3], 30);
  // The screen extents are not in the file.
  EXPECT_EQ(s->device.screenWidth, 640);
  EXPECT_EQ(s->device.screenHeight, 200);
}

TEST_F(IniPltTest, AsksForTheFolderUntilTheFileOpens) {
  s.files.put("/opt/drv/TRELLIS.DRV", asText(deviceFileBytes(testDeviceProfile())));
  s.setAnswers({"", "/nowhere", "/opt/drv/"});
  Text40 description;
  INIPLT(*s, description);

  const std::string cannotOpen =
      "\n ERROR (INIPLT)- Cannot open \"TRELLIS.DRV\"\n"
      "               - Driver set unavailable on default drive.\n";
  const std::string ask = "\n Enter full path name where \"TRELLIS.DRV\" is located: ";
  // A blank answer asks again without the error lines; a wrong folder
  // gives them again.
  EXPECT_EQ(s.console.transcript(), cannotOpen + ask + ask + cannotOpen + ask +
                                        "\n Installing driver.  Please wait...\n\n");
  // The blank answer leaves no entry here, so it is not tried as a folder. The slash typed after
  // /opt/drv is not doubled in the path.
  EXPECT_EQ(s.files.log,
            (std::vector<std::string>{"missing TRELLIS.DRV", "missing /nowhere/TRELLIS.DRV",
                                      "open /opt/drv/TRELLIS.DRV"}));
  EXPECT_EQ(description, testDeviceProfile().description);
}

TEST(IniPltPath, BuiltFromTheTypedLocation) {
  struct Case {
    const char* answer;
    const char* path;
  };
  // A separator is added only where the answer does not already end in a slash or a backslash:
  // "/opt/tools" gains one, "/opt/tools/" does not.
  const Case cases[] = {
      {"A", "A/TRELLIS.DRV"},  // one character: a folder, not a drive
      {"/opt/tools", "/opt/tools/TRELLIS.DRV"},
      {"/opt/tools/", "/opt/tools/TRELLIS.DRV"},
      {"C:\\TOOLS\\", "C:\\TOOLS\\TRELLIS.DRV"},
      {"..", "../TRELLIS.DRV"},
  };
  for (const Case& c : cases) EXPECT_EQ(driverPathFromAnswer(c.answer), c.path) << c.answer;
}

TEST_F(IniPltTest, ABadFileStopsWithOneLineNamingFileOffsetAndProblem) {
  const std::vector<std::uint8_t> good = deviceFileBytes(testDeviceProfile());
  auto fixedPartWith = [&](std::vector<std::uint8_t> font) {
    // The fixed part takes bytes 0 to 532, so the first font entry has its code at offset 533 and
    // its count at 534. That is why a count of 60 is reported at byte 534 and a code of 20 at byte
    // 533.
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + 533);
    bytes.insert(bytes.end(), font.begin(), font.end());
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string line;
  };
  const Case cases[] = {
      {"cut in the fixed part", std::vector<std::uint8_t>(good.begin(), good.begin() + 100),
       "TRELLIS.DRV: byte 100: "},
      {"count above 52", fixedPartWith({65, 60}),
       "TRELLIS.DRV: byte 534: stroke count 60 exceeds 52"},
      {"code below 32", fixedPartWith({20, 0}),
       "TRELLIS.DRV: byte 533: stroke font code 20 outside 32 to 185"},
      {"cut inside the points", fixedPartWith({65, 5, 1, 2, 3}), "TRELLIS.DRV: byte "},
      {"no entry for 185", fixedPartWith({65, 0}), "TRELLIS.DRV: byte "},
  };
  for (const Case& c : cases) {
    FakeSession fresh;
    // A default profile has textCode 0, so another value after the stop would show that part of
    // the refused file had been taken over.
    fresh->device = DeviceProfile{};
    fresh.files.put("TRELLIS.DRV", asText(c.bytes));
    Text40 description;
    try {
      INIPLT(*fresh, description);
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const FatalStop& stop) {
      ASSERT_EQ(stop.lines().size(), 1u) << c.what;
      // With position 0, rfind matches only at the start of the line, so a case may give the whole
      // message or just the file and offset.
      EXPECT_EQ(stop.lines()[0].rfind(c.line, 0), 0u) << c.what << ": " << stop.lines()[0];
    }
    // Nothing of a refused file is used.
    EXPECT_EQ(fresh->device.textCode, 0u) << c.what;
    EXPECT_TRUE(description.isBlank()) << c.what;
  }
}

TEST_F(IniPltTest, LimitsBeyondTheRecordsAreClampedWithAWarning) {
  DeviceProfile file = testDeviceProfile();
  file.dataSetMax = 25;
  file.mainTitleMaxLength = 200;
  file.yTitleMaxLength = 127;  // at the limit: kept, no warning
  file.legendMaxLength = 300;
  file.graphTypeMin = 0;
  file.graphTypeMax = 14;
  s.files.put("TRELLIS.DRV", asText(deviceFileBytes(file)));
  Text40 description;
  INIPLT(*s, description);

  EXPECT_EQ(s->device.dataSetMax, 20);
  EXPECT_EQ(s->device.mainTitleMaxLength, 127);
  EXPECT_EQ(s->device.yTitleMaxLength, 127);
  EXPECT_EQ(s->device.legendMaxLength, 127);
  EXPECT_EQ(s->device.graphTypeMin, 1);
  EXPECT_EQ(s->device.graphTypeMax, 12);
  const std::string& t = s.console.transcript();
  // Main title, legend, dataSetMax and both graph type limits warn once each. The y title at
  // exactly 127 does not, which would make six.
  EXPECT_EQ(countOf(t, " WARNING (INIPLT)- TRELLIS.DRV: "), 5u) << t;
  EXPECT_THAT(t, HasSubstr("dataSetMax 25 exceeds 20, using 20\n")) << t;
  EXPECT_THAT(t, HasSubstr("graphTypeMax 14 outside 1 to 12, using 12\n")) << t;
}

TEST_F(IniPltTest, ALowerLimitAboveItsUpperLimitIsBroughtDown) {
  DeviceProfile file = testDeviceProfile();
  file.dataSetMin = 30;  // above dataSetMax once that is clamped to 20
  file.dataSetMax = 25;
  file.graphTypeMin = 9;
  file.graphTypeMax = 4;
  s.files.put("TRELLIS.DRV", asText(deviceFileBytes(file)));
  Text40 description;
  INIPLT(*s, description);

  // The upper limit is settled first: 25 becomes 20, and 30 is then compared with 20 rather than
  // 25, as the warning text shows.
  EXPECT_EQ(s->device.dataSetMin, 20);
  EXPECT_EQ(s->device.dataSetMax, 20);
  // Both values lie within 1 to 12, so only their order is wrong. The lower limit gives way and
  // the upper one stays as the file has it.
  EXPECT_EQ(s->device.graphTypeMin, 4);
  EXPECT_EQ(s->device.graphTypeMax, 4);
  const std::string& t = s.console.transcript();
  EXPECT_THAT(t, HasSubstr("dataSetMin 30 exceeds dataSetMax 20, using 20\n")) << t;
  EXPECT_THAT(t, HasSubstr("graphTypeMin 9 exceeds graphTypeMax 4, using 4\n")) << t;
}

}  // namespace
}  // namespace trellis
