// dump followed by build gives the same file, byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <sstream>

#include "driver_commands.h"
#include "drv_test_files.h"
#include "output/device_file.h"

namespace trellis::drv {
namespace {

using testing::readAll;

class RoundTripTest : public testing::ScratchDir {
 protected:
  // dump `file`, build the dump, and return the rebuilt bytes.
  std::vector<std::uint8_t> dumpAndBuild(const std::filesystem::path& file) {
    std::ostringstream out, err;
    EXPECT_EQ(runDump(file, path("dump.toml"), {out, err}), kExitSuccess) << err.str();
    EXPECT_EQ(runBuild(path("dump.toml"), path("again.DRV"), {out, err}), kExitSuccess)
        << err.str();
    return readAll(path("again.DRV"));
  }
};

TEST_F(RoundTripTest, DefaultDriverSurvivesDumpAndBuild) {
  const auto original = readAll(testing::defaultDriver("LETTER-EGA.DRV"));
  ASSERT_GT(original.size(), kDeviceFixedPartSize);
  EXPECT_EQ(dumpAndBuild(testing::defaultDriver("LETTER-EGA.DRV")), original);
}

// Every 4-byte value different from every other, reals that are awkward to
// write as text, reserved bytes set, a description with a quote and bytes
// beyond ASCII, and a font in no particular order with negative coordinates.
DeviceFileImage everythingDifferent() {
  DeviceFileImage image;
  const char description[] = "Plotter \"Q\" \\ \x82\xE9\x01 end";
  image.profile.description.assign(description);
  image.reservedText = {1, 2, 0x7F, 0xC8, 0xFF};
  image.reservedGroup1 = 0xDEADBEEF;
  const float awkward[] = {0.1f, 1e-7f, 3.4e38f, -0.0f, 1e-40f, 16777217.0f, -2.5f, 1.0f / 3.0f};
  int n = 0, reals = 0;
  for (const DeviceFieldInfo& f : deviceFileFields()) {
    ++n;
    switch (f.kind) {
      case DeviceFieldKind::kReal: {
        // The first three reals are sizes, which must stay positive.
        const int r = reals++;
        const float v = r >= 3 && r < 11 ? awkward[r - 3] : 0.37f * static_cast<float>(n) - 11.0f;
        f.set(image.profile, std::bit_cast<std::uint32_t>(v));
        break;
      }
      case DeviceFieldKind::kInteger:
        f.set(image.profile, static_cast<std::uint32_t>(n == 1 ? 4 : -1000 * n));
        break;
      case DeviceFieldKind::kCode:
        f.set(image.profile, 0xFFFFFFF0u + static_cast<std::uint32_t>(n));
        break;
      case DeviceFieldKind::kReserved:
        image.reservedValues.push_back(0x01010101u * static_cast<std::uint32_t>(n));
        break;
    }
  }
  auto& glyphs = image.profile.strokeFont.glyphs;
  glyphs[90 - 32] = {3, {0, 0, 3, 175, 174, 2, 255, 1, 7}};
  glyphs[40 - 32] = {0, {}};
  glyphs[185 - 32] = {1, {200, 100, 0}};
  glyphs[33 - 32].count = 52;
  for (int i = 0; i < 3 * 52; ++i) glyphs[33 - 32].points[i] = static_cast<std::uint8_t>(i * 5);
  image.fontOrder = {90, 40, 33, 185};
  return image;
}

TEST_F(RoundTripTest, DriverWithEveryFieldDifferentSurvivesDumpAndBuild) {
  // Limits out of the range `build` accepts would not build again, so the
  // few checked ones get ordinary values.
  DeviceFileImage image = everythingDifferent();
  DeviceProfile& p = image.profile;
  p.mainTitleMaxLength = 61, p.subtitleMaxLength = 62, p.xTitleMaxLength = 63,
  p.yTitleMaxLength = 64;
  p.legendMaxLength = 33, p.graphTypeMin = 2, p.graphTypeMax = 11, p.dataSetMin = 1,
  p.dataSetMax = 19;
  p.minLabeledDivisions = 6, p.minTicksPerDivision = 7, p.maxDecades = 9, p.monitorType = 4;
  for (float* size : {&p.symbolSize, &p.mainTitleSize, &p.subtitleSize, &p.yTitleSize,
                      &p.yCaptionSize, &p.yLabelSize, &p.xTitleSize, &p.xCaptionSize, &p.xLabelSize,
                      &p.legendTextSize, &p.xAxisLength, &p.yAxisLength}) {
    *size = std::abs(*size) + 0.013f;
  }
  const std::vector<std::uint8_t> bytes = encodeDeviceFile(image);
  testing::writeAll(path("all.DRV"), bytes);
  EXPECT_EQ(dumpAndBuild(path("all.DRV")), bytes);
}

}  // namespace
}  // namespace trellis::drv
