/*
 * Checks the legend key, the pen numbers and the frame around the plot. The key tests fill an
 * array of data sets, run PLTKEY and look at the texts it records: first the symbol samples, then
 * the legends, both in slot order. On the preview the same entries are judged by the colour of
 * their lines. The pen tests fix the colour for each set and monitor type, and the frame tests
 * follow BOX call by call, including a corner that cannot be drawn.
 */
#include "compose/legend_key.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "compose/box.h"
#include "compose/pens.h"
#include "drawing_log.h"

namespace trellis {
namespace {

using testing::FakeSession;
using testing::Mark;
using testing::marksOf;
using testing::RecordingPlotChannel;
using testing::textsOf;

class LegendKey : public ::testing::Test {
 protected:
  FakeSession fake;
  RecordingPlotChannel channel;
  // Value-initialised, so sets a test does not fill have no legend and take no slot.
  std::array<DataSetSpec, kMaxDataSets> sets{};

  // Numbers count from 1, as data sets do, while the array counts from 0. The symbol codes stay
  // within 175 to 185: set 1 gets 176, set 11 gets 175 and set 12 gets 176 again.
  void setUp(int number, std::int32_t method, const std::string& legend) {
    DataSetSpec& s = sets[static_cast<std::size_t>(number - 1)];
    s.method = method;
    s.symbolCode = 174 + number % 11 + 1;
    s.legend.assign(legend);
    s.legendLength = static_cast<std::int32_t>(legend.size());
  }
  // Returns all texts the channel holds, not just those of this call, so a test that draws twice
  // must clear the channel in between.
  std::vector<Mark> draw(std::int32_t count) {
    PLTKEY(*fake, sets, count, channel);
    return textsOf(marksOf(channel));
  }
};

// Methods 2, 5 and 7 draw no symbols and set 5 has an empty legend, so sets 2 and 6 remain. They
// take slots 1 and 2 without gaps, whatever their own numbers are.
TEST_F(LegendKey, OnlySetsDrawnWithSymbolsAndALegendTakeSlots) {
  const DeviceProfile& d = fake->device;
  setUp(1, 2, "line only");
  setUp(2, 1, "symbols");
  setUp(3, 5, "spline only");
  setUp(4, 7, "fit only");
  setUp(5, 3, "");
  setUp(6, 6, "fit with symbols");
  const auto texts = draw(6);
  ASSERT_EQ(texts.size(), 4u);
  // Samples first, in slots 1 and 2, then the texts in the same slots.
  EXPECT_EQ(texts[0].chars, std::string(1, static_cast<char>(sets[1].symbolCode)));
  EXPECT_FLOAT_EQ(texts[0].x1, d.legendSlotX[0]);
  EXPECT_FLOAT_EQ(texts[0].y1, d.legendSlotY[0] + d.legendTextSize / 2.0f);
  EXPECT_FLOAT_EQ(texts[0].size, 1.3f * d.legendTextSize);
  EXPECT_EQ(texts[1].chars, std::string(1, static_cast<char>(sets[5].symbolCode)));
  EXPECT_FLOAT_EQ(texts[1].y1, d.legendSlotY[1] + d.legendTextSize / 2.0f);
  EXPECT_EQ(texts[2].chars, "symbols");
  EXPECT_FLOAT_EQ(texts[2].x1, d.legendSlotX[0] + 0.22f);
  EXPECT_FLOAT_EQ(texts[2].y1, d.legendSlotY[0]);
  EXPECT_FLOAT_EQ(texts[2].size, d.legendTextSize);
  EXPECT_EQ(texts[3].chars, "fit with symbols");
  EXPECT_FLOAT_EQ(texts[3].y1, d.legendSlotY[1]);
}

// Twelve sets qualify but only ten get a slot, so there are 20 texts. The samples fill indices 0
// to 9, which is why the legends start at 10.
TEST_F(LegendKey, TenSlotsAtMost) {
  for (int i = 1; i <= 12; ++i) setUp(i, 1, "set " + std::to_string(i));
  const auto texts = draw(12);
  ASSERT_EQ(texts.size(), 20u);
  for (std::size_t n = 0; n < 10; ++n) {
    EXPECT_EQ(texts[10 + n].chars, "set " + std::to_string(n + 1));
    EXPECT_FLOAT_EQ(texts[10 + n].x1, fake->device.legendSlotX[n] + 0.22f);
    EXPECT_FLOAT_EQ(texts[10 + n].y1, fake->device.legendSlotY[n]);
  }
}

// A legend length of 500 is cut to the capacity of the text, and a count of 25 to the number of
// sets in the array.
TEST_F(LegendKey, LengthsAndCountsNeverReadBeyondTheStore) {
  setUp(1, 1, "first");
  sets[0].legendLength = 500;
  const auto texts = draw(25);  // more sets than exist
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].chars.size(), Text127::size());
  channel.calls.clear();
  EXPECT_TRUE(draw(0).empty());
}

// A sample and its legend share the pen of their set. Each character makes one line here, so three
// sets give six colours; monitors 2 and 6 use pen 1 throughout.
TEST_F(LegendKey, EntriesUseTheSetPensOnThePreview) {
  testing::giveFontStrokes(fake->device);
  fake->units.previewActive = true;
  for (int i = 1; i <= 3; ++i) setUp(i, 1, "x");
  const struct {
    std::int32_t monitorType;
    std::vector<std::int32_t> pens;  // 3 samples, then 3 one-character texts
  } cases[] = {{3, {2, 3, 4, 2, 3, 4}},
               {5, {2, 3, 4, 2, 3, 4}},
               {2, {1, 1, 1, 1, 1, 1}},
               {6, {1, 1, 1, 1, 1, 1}}};
  for (const auto& c : cases) {
    fake.screen.lines.clear();
    fake->device.monitorType = c.monitorType;
    draw(3);
    std::vector<std::int32_t> pens;
    for (const auto& line : fake.screen.lines) pens.push_back(line.colour);
    EXPECT_EQ(pens, c.pens) << "monitor " << c.monitorType;
  }
}

// On a colour monitor set i takes pen i + 1 up to set 14, then i + 2, because 16 is skipped: set
// 14 gets 15 and set 15 gets 17. Monitor 1 has set colours too, yet its frame pen is 1.
TEST(Pens, TwentySetsOnEachMonitor) {
  std::vector<std::int32_t> colour;
  for (int i = 1; i <= 20; ++i) colour.push_back(setPen(3, i));
  EXPECT_EQ(colour, (std::vector<std::int32_t>{2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                               12, 13, 14, 15, 17, 18, 19, 20, 21, 22}));
  for (std::int32_t monitor : {2, 4, 6}) {
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(setPen(monitor, i), 1);
    EXPECT_EQ(framePen(monitor), 1);
  }
  EXPECT_EQ(setPen(1, 15), 17);
  EXPECT_EQ(setPen(5, 14), 15);
  EXPECT_EQ(framePen(3), 15);
  EXPECT_EQ(framePen(5), 15);
  EXPECT_EQ(framePen(1), 1);
}

TEST(Frame, OneClosedPolyline) {
  FakeSession fake;
  RecordingPlotChannel channel;
  const DeviceProfile& d = fake->device;
  BOX(*fake, d.frameCorner1, d.frameCorner2, d.frameCorner3, d.frameCorner4, channel, 15);
  // Each row is x, y and code, where 3 moves and 2 draws. The last row returns to the first corner
  // to close the frame.
  const std::vector<std::array<float, 3>> expected = {
      {1.5f, 2.5f, 3}, {7.5f, 2.5f, 2}, {7.5f, 8.5f, 2}, {1.5f, 8.5f, 2}, {1.5f, 2.5f, 2}};
  ASSERT_EQ(channel.calls.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_FLOAT_EQ(channel.calls[k].x, expected[k][0]);
    EXPECT_FLOAT_EQ(channel.calls[k].y, expected[k][1]);
    EXPECT_EQ(channel.calls[k].code, static_cast<std::uint32_t>(expected[k][2]));
  }
}

TEST(Frame, ACornerThatIsNotANumberLeavesOutItsSides) {
  FakeSession fake;
  RecordingPlotChannel channel;
  BOX(*fake, {1, 1}, {2, 1}, {2, NAN}, {1, 2}, channel, 15);
  // 1 to 2 drawn; 2 to 3 and 3 to 4 left out; 4 to 1 starts with a move.
  ASSERT_EQ(channel.calls.size(), 4u);
  // Call 2 is the move to corner 4, at y = 2, after the move to corner 1 and the draw to corner 2.
  EXPECT_EQ(channel.calls[2].code, 3u);
  EXPECT_FLOAT_EQ(channel.calls[2].y, 2.0f);
}

}  // namespace
}  // namespace trellis
