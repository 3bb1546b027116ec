// Bad files: each gives exit 1 and a message naming the file and the key or
// byte offset, and leaves no half-written output behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "driver_commands.h"
#include "drv_test_files.h"
#include "output/device_file.h"

namespace trellis::drv {
namespace {

using ::testing::HasSubstr;

using testing::readText;
using testing::writeText;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class BadInputTest : public testing::ScratchDir {};

TEST_F(BadInputTest, BadDescriptionsAreRefusedByBuild) {
  const std::string good = readText(testing::driverSource("letter-ega.toml"));
  const auto drawCodeLine =
      1 + std::count(good.begin(), good.begin() + good.find("drawCode"), '\n');
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // after "<file>:"
  };
  // Array positions in messages count from 1: 48.5 is the third of four values, hence
  // titleMaxLength[3]. The long description is the 31 characters of the original plus 22 added,
  // which makes 53. In "section not a table" the [codes] header is renamed first, since a table
  // and a plain value of the same name would be a syntax error in TOML; codes = 5 then goes above
  // [device], because a key below a header belongs to that table.
  const std::vector<Case> cases = {
      {"missing key", replaced(good, "xTitleY = 2.75\n", ""), " layout.xTitleY: missing key"},
      {"wrong type", replaced(good, "xTitleY = 2.75", "xTitleY = \"low\""),
       "layout.xTitleY: expected a number, found a string"},
      {"out of range", replaced(good, "dataSetMax = 20", "dataSetMax = 25"),
       "limits.dataSetMax: 25 is outside 0 to 20"},
      {"monitor type", replaced(good, "monitorType = 3", "monitorType = 7"),
       "device.monitorType: 7 is outside 1 to 6"},
      {"size not positive", replaced(good, "symbolSize = 0.1", "symbolSize = 0"),
       "layout.symbolSize: 0.0 is not above 0"},
      {"not finite", replaced(good, "mainTitleX = 0.55", "mainTitleX = nan"),
       "layout.mainTitleX: not a finite number"},
      {"short array", replaced(good, "[1.6, 1.6, 1.6, 1.6, 1.6, 4.45", "[1.6, 1.6, 1.6, 1.6, 4.45"),
       "layout.legendSlotX: expected an array of 10 numbers, found an array of 9"},
      {"array element", replaced(good, "[50, 60, 48, 40]", "[50, 60, 48.5, 40]"),
       "limits.titleMaxLength[3]: expected an integer, found a real number"},
      {"unknown key", replaced(good, "xTitleY = 2.75", "xTitleY = 2.75\nxTitelY = 2.75"),
       "layout.xTitelY: unknown key"},
      {"long description", replaced(good, "EGA preview\"", "EGA preview, and a lot more words\""),
       "device.description: 53 characters, at most 40"},
      {"missing section", replaced(good, "[codes]", "[codez]"), "codes: missing section"},
      {"section not a table",
       replaced(replaced(good, "[codes]", "[codez]"), "[device]", "codes = 5\n[device]"),
       "codes: expected a table, found an integer"},
      {"syntax", replaced(good, "drawCode = 2", "drawCode = = 2"),
       ":" + std::to_string(drawCodeLine) + ":"},
      {"font source", replaced(good, "source = \"hershey\"", "source = \"gothic\""),
       "font.source: expected \"hershey\" or \"inline\""},
      {"font file", replaced(good, "/usr/share/hershey-fonts/rowmans.jhf", "nofont.jhf"),
       "font.roman: cannot read "},
      {"non-ASCII byte", replaced(good, "EGA preview\"", "EGA preview \xEF\xBB\xB7\""),
       "non-ASCII character; write it as a \\uXXXX escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(path("layout.toml"), c.text);
    // Written anew for each case, so a build that truncates, deletes or replaces the output before
    // it has accepted the description is caught by the comparison below.
    writeText(path("OUT.DRV"), "old");
    std::ostringstream out, err;
    EXPECT_EQ(runBuild(path("layout.toml"), path("OUT.DRV"), {out, err}), kExitBadInput);
    EXPECT_THAT(err.str(), HasSubstr(path("layout.toml").string() + ":")) << err.str();
    // The file name and the message are matched separately, so whatever stands between them, such
    // as a line number, is left open.
    EXPECT_THAT(err.str(), HasSubstr(c.message)) << err.str();
    EXPECT_EQ(readText(path("OUT.DRV")), "old");  // the old file is left as it was
  }
}

TEST_F(BadInputTest, InlineGlyphOfMoreThan52PointsIsRefused) {
  std::string points;
  // 53 points, one over the limit of 52; the separator is left out before the first.
  for (int i = 0; i < 53; ++i) points += (i ? ", " : "") + std::string("[1, 2, 2]");
  const std::string good = readText(testing::driverSource("letter-ega.toml"));
  // Two faults in one description: the first glyph has code 200, the second too many points. Both
  // messages are expected from a single run, so build must go on checking after the first error.
  // Glyphs are numbered from 1 in the messages.
  writeText(path("layout.toml"),
            replaced(good, "source = \"hershey\"",
                     "source = \"inline\"\n[[font.glyph]]\ncode = 200\npoints = []\n"
                     "[[font.glyph]]\ncode = 65\npoints = [" +
                         points + "]"));
  std::ostringstream out, err;
  EXPECT_EQ(runBuild(path("layout.toml"), path("OUT.DRV"), {out, err}), kExitBadInput);
  EXPECT_THAT(err.str(), HasSubstr("font.glyph[1].code: expected an integer 32 to 185"))
      << err.str();
  EXPECT_THAT(
      err.str(),
      HasSubstr("font.glyph[2].points: expected an array of at most 52 points, found 53 points"))
      << err.str();
  // No output file existed before this run, so here the test is that none is created.
  EXPECT_FALSE(std::filesystem::exists(path("OUT.DRV")));
}

TEST_F(BadInputTest, BadDriverFilesAreRefusedByEveryCommand) {
  const auto good = testing::readAll(testing::defaultDriver("LETTER-EGA.DRV"));
  // Joins the good fixed part of 533 bytes to a font of the caller's choice, so byte i of `font`
  // lies at file offset 533 + i.
  auto withFont = [&](std::vector<std::uint8_t> font) {
    std::vector<std::uint8_t> b(good.begin(), good.begin() + kDeviceFixedPartSize);
    b.insert(b.end(), font.begin(), font.end());
    return b;
  };
  // An entry is a code, a count and three bytes per point. Code 66 announces 60 points, and all
  // 180 bytes for them are present, followed by an empty end entry for 185. The count is thus the
  // only fault, and the file cannot be refused for being too short.
  std::vector<std::uint8_t> count60 = {66, 60};
  count60.resize(2 + 180, 0);
  count60.insert(count60.end(), {185, 0});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  // The offset names the byte at fault: the code at 533, the count one further at 534. With {65,
  // 0} the font ends after two bytes, so the missing entry is reported at 535, the end of the
  // file.
  const std::vector<Case> cases = {
      {"truncated",
       {good.begin(), good.begin() + 100},
       ": byte 100: file ends inside the 533-byte fixed part"},
      {"no end entry", withFont({65, 0}),
       ": byte 535: file ends before the stroke font entry for code 185"},
      {"bad code", withFont({200, 0, 185, 0}),
       ": byte 533: stroke font code 200 outside 32 to 185"},
      {"bad count", withFont(count60), ": byte 534: stroke count 60 exceeds 52"},
  };
  using Command = std::function<int(const std::filesystem::path&, ToolStreams)>;
  // The lambdas give three commands with different parameters one signature. check runs without
  // strict, so its failure comes from the file being refused and not from a warning.
  const std::vector<std::pair<const char*, Command>> commands = {
      {"check", [](const auto& f, ToolStreams io) { return runCheck(f, false, io); }},
      {"dump", [&](const auto& f, ToolStreams io) { return runDump(f, path("out.toml"), io); }},
      {"preview",
       [&](const auto& f, ToolStreams io) {
         return runPreview(f, path("font.png"), std::nullopt, io);
       }},
  };
  for (const Case& c : cases) {
    testing::writeAll(path("BAD.DRV"), c.bytes);
    for (const auto& [name, run] : commands) {
      SCOPED_TRACE(std::string(c.what) + " / " + name);
      std::ostringstream out, err;
      EXPECT_EQ(run(path("BAD.DRV"), {out, err}), kExitBadInput);
      EXPECT_THAT(err.str(), HasSubstr(path("BAD.DRV").string() + c.message)) << err.str();
    }
    // Looked at once all three commands have run on the file; a single output left by dump or
    // preview in any case fails here.
    EXPECT_FALSE(std::filesystem::exists(path("out.toml")));
    EXPECT_FALSE(std::filesystem::exists(path("font.png")));
  }
}

}  // namespace
}  // namespace trellis::drv
