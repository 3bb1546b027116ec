/*
 * Checks how AXIS draws one linear axis: the start tick, minor and major ticks or grid lines, the
 * labels and the caption of scaled values. draw() records the strokes and returns them as marks in
 * drawing order. positionsOf() then picks the segments of one kind by their ends across the axis,
 * and expectPositions() compares where they lie along it. The expected ends come from the fake
 * session's device profile, which one test alters to try unusual axis lengths.
 */
#include "compose/draw_linear_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing_log.h"

namespace trellis {
namespace {

using testing::charsOf;
using testing::FakeSession;
using testing::Mark;
using testing::marksOf;
using testing::RecordingPlotChannel;
using testing::segmentsOf;
using testing::textsOf;

// The test layout: frame from (1.5, 2.5) to (7.5, 8.5), both axes 6 inches.
class LinearAxis : public ::testing::Test {
 protected:
  FakeSession fake;
  RecordingPlotChannel channel;
  const DeviceProfile& d = fake->device;

  // The braces of a scale hold start value, end value, divisions, ticks per division, decimals and
  // the grid flag, in this order. Decimals of -1 give integer labels and 999 gives none.
  std::vector<Mark> draw(AxisSide side, LinearScale scale) {
    AXIS(*fake, side, scale, channel, 1);
    return marksOf(channel);
  }
  // Segments from (from) to (to) across the axis at positions along it.
  static std::vector<float> positionsOf(const std::vector<Mark>& marks, bool axisIsX, float from,
                                        float to) {
    std::vector<float> out;
    for (const Mark& m : segmentsOf(marks)) {
      const float a1 = axisIsX ? m.y1 : m.x1, a2 = axisIsX ? m.y2 : m.x2;
      const float p1 = axisIsX ? m.x1 : m.y1, p2 = axisIsX ? m.x2 : m.y2;
      // Exact comparison picks out one kind of mark, since its ends are the layout's own values. A
      // stroke drawn the other way does not match, so direction is tested as well.
      if (a1 == from && a2 == to && p1 == p2) out.push_back(p1);
    }
    return out;
  }
  static void expectPositions(const std::vector<float>& actual, std::vector<float> expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-5f) << k;
  }
};

TEST_F(LinearAxis, XAxisTicksAndLabelsFromZeroToTen) {
  const auto marks = draw(AxisSide::x, {0.0f, 10.0f, 5, 2, 0, false});
  // Every segment is a single one starting with a move.
  for (const Mark& m : segmentsOf(marks)) EXPECT_FALSE(m.continued);

  std::vector<float> minor, minorTop, major, majorTop;
  // Ten steps of 6 / (5 * 2) = 0.6 inches from the left frame edge; the five divisions lie 6 / 5 =
  // 1.2 apart.
  for (int j = 1; j <= 10; ++j) minor.push_back(1.5f + 0.6f * j);
  // The top edge is drawn from right to left, so its expected positions run backwards.
  minorTop.assign(minor.rbegin(), minor.rend());
  for (int i = 1; i <= 5; ++i) major.push_back(1.5f + 1.2f * i);
  majorTop.assign(major.rbegin(), major.rend());
  // In this layout the start tick and the major ticks share their ends
  // (frameBottomY is bottomTickLineY): the start tick comes first.
  major.insert(major.begin(), 1.5f);
  expectPositions(positionsOf(marks, true, d.bottomTickLineY, d.bottomMinorTickEndY), minor);
  expectPositions(positionsOf(marks, true, d.topMinorTickStartY, d.topMinorTickEndY), minorTop);
  expectPositions(positionsOf(marks, true, d.bottomMajorTickEndY, d.bottomTickLineY), major);
  expectPositions(positionsOf(marks, true, d.topMajorTickStartY, d.topMajorTickEndY), majorTop);

  const auto texts = textsOf(marks);
  EXPECT_EQ(charsOf(texts), (std::vector<std::string>{"0.", "2.", "4.", "6.", "8.", "10."}));
  for (std::size_t k = 0; k < texts.size(); ++k) {
    EXPECT_NEAR(texts[k].x1, 1.5f + 1.2f * static_cast<float>(k), 1e-5f);
    EXPECT_FLOAT_EQ(texts[k].y1, d.xLabelY);
  }
  // Order: start tick, start label, bottom minor, top minor, divisions.
  EXPECT_EQ(marks[1].kind, Mark::Kind::text);
  EXPECT_EQ(marks[2].y1, d.bottomTickLineY);
}

TEST_F(LinearAxis, ReversedAxisKeepsPositionsAndRunsTheValuesDown) {
  const auto marks = draw(AxisSide::x, {10.0f, 0.0f, 5, 2, 0, false});
  EXPECT_EQ(charsOf(textsOf(marks)),
            (std::vector<std::string>{"10.", "8.", "6.", "4.", "2.", "0."}));
  EXPECT_EQ(positionsOf(marks, true, d.bottomTickLineY, d.bottomMinorTickEndY).size(), 10u);
  EXPECT_NEAR(textsOf(marks).back().x1, 7.5f, 1e-5f);
}

TEST_F(LinearAxis, GridReplacesMajorTicksButKeepsMinorTicks) {
  const auto marks = draw(AxisSide::x, {0.0f, 10.0f, 5, 1, 0, true});
  std::vector<float> divisions;
  for (int i = 1; i <= 5; ++i) divisions.push_back(1.5f + 1.2f * i);
  // A grid line crosses the whole frame in one stroke, so the separate top ticks checked below
  // must be missing.
  expectPositions(positionsOf(marks, true, d.topMajorTickStartY, d.bottomMajorTickEndY), divisions);
  // Only the start tick runs from bottomMajorTickEndY to the frame.
  expectPositions(positionsOf(marks, true, d.bottomMajorTickEndY, d.bottomTickLineY), {1.5f});
  EXPECT_TRUE(positionsOf(marks, true, d.topMajorTickStartY, d.topMajorTickEndY).empty());
  // With one tick per division the minor ticks fall on the divisions.
  expectPositions(positionsOf(marks, true, d.bottomTickLineY, d.bottomMinorTickEndY), divisions);
}

TEST_F(LinearAxis, LeftAxisWithGridAndNoRightAxis) {
  const auto marks = draw(AxisSide::soleY, {0.0f, 1.0f, 4, 1, 2, true});
  // From 2.5 in steps of 6 / 4 = 1.5 inches; the start of the axis has no grid line.
  const std::vector<float> divisions = {4.0f, 5.5f, 7.0f, 8.5f};
  expectPositions(positionsOf(marks, false, d.leftMajorTickEndX, d.rightMajorTickLineX), divisions);
  expectPositions(positionsOf(marks, false, d.leftTickLineX, d.leftMinorTickEndX), divisions);
  expectPositions(positionsOf(marks, false, d.rightMinorMirrorStartX, d.rightTickLineX),
                  {8.5f, 7.0f, 5.5f, 4.0f});
  EXPECT_TRUE(positionsOf(marks, false, d.rightMajorTickLineX, d.rightMajorMirrorEndX).empty());
  const auto texts = textsOf(marks);
  EXPECT_EQ(charsOf(texts), (std::vector<std::string>{" .00", ".25", ".50", ".75", "1.00"}));
  for (const Mark& t : texts) EXPECT_FLOAT_EQ(t.x1, d.leftYLabelX);
}

TEST_F(LinearAxis, WithRightAxisTheLeftAxisHasNoGridAndNoMirror) {
  const auto marks = draw(AxisSide::leftY, {0.0f, 1.0f, 4, 1, 2, true});
  expectPositions(positionsOf(marks, false, d.leftMajorTickEndX, d.leftTickLineX),
                  {2.5f, 4.0f, 5.5f, 7.0f, 8.5f});  // the start tick, then the divisions
  for (const Mark& m : segmentsOf(marks)) {
    EXPECT_LE(std::max(m.x1, m.x2), d.frameLeftX() + 0.06f) << "mark on the right side";
  }
}

TEST_F(LinearAxis, RightAxisHasNoGridWhateverItsFlag) {
  const auto marks = draw(AxisSide::rightY, {0.0f, 100.0f, 2, 2, -1, true});
  // The start tick is drawn towards the tick line and the division ticks away from it, so the two
  // calls with exchanged ends tell them apart.
  expectPositions(positionsOf(marks, false, d.rightMajorTickEndX, d.rightMajorTickLineX), {2.5f});
  expectPositions(positionsOf(marks, false, d.rightTickLineX, d.rightMinorTickEndX),
                  {4.0f, 5.5f, 7.0f, 8.5f});
  expectPositions(positionsOf(marks, false, d.rightMajorTickLineX, d.rightMajorTickEndX),
                  {5.5f, 8.5f});
  // One start tick, four minor and two major ticks; nothing is mirrored on the left.
  EXPECT_EQ(segmentsOf(marks).size(), 7u);
  const auto texts = textsOf(marks);
  EXPECT_EQ(charsOf(texts), (std::vector<std::string>{"0", "50", "100"}));
  for (const Mark& t : texts) EXPECT_FLOAT_EQ(t.x1, d.rightYLabelX);
}

TEST_F(LinearAxis, ScaledAxisDrawsTheCaptionFirst) {
  // The values 10 to 50 are divided by 10 and labeled 1.000 to 5.000. The caption names the factor
  // in two marks, the exponent before its base text.
  const auto marks = draw(AxisSide::x, {0.0f, 50.0f, 5, 1, 4, false});
  ASSERT_GE(marks.size(), 3u);
  EXPECT_EQ(marks[0].chars, "1");  // SPAN(25)
  EXPECT_EQ(marks[1].chars, "ALL VALUES x10");
  EXPECT_EQ(marks[2].kind, Mark::Kind::segment);
  const auto texts = textsOf(marks);
  EXPECT_EQ(charsOf(texts), (std::vector<std::string>{"1", "ALL VALUES x10", ".0000", "1.000",
                                                      "2.000", "3.000", "4.000", "5.000"}));
}

TEST_F(LinearAxis, NoLabelsLeavesTicksAlone) {
  const auto marks = draw(AxisSide::x, {0.0f, 1.0e7f, 5, 2, 999, false});
  EXPECT_TRUE(textsOf(marks).empty());
  // The start tick, then minor ticks at bottom and top (5 * 2 each) and major ticks at bottom and
  // top.
  EXPECT_EQ(segmentsOf(marks).size(), 1u + 10u + 10u + 5u + 5u);
}

TEST_F(LinearAxis, TinyLimitsWithManyDecimalsGetNine) {
  // 12 + SPAN(4E-8) + 1 = 5: the labels stay unscaled.
  const auto marks = draw(AxisSide::x, {0.0f, 4.0e-8f, 4, 1, 12, false});
  const auto texts = textsOf(marks);
  ASSERT_EQ(texts.size(), 5u);
  // One division is 4.0e-8 / 4 = 1.0e-8, shown with 9 decimals although 12 were asked for.
  EXPECT_EQ(texts[1].chars, ".000000010");
  for (const Mark& t : texts) EXPECT_LE(t.chars.size(), 11u);
}

// Layouts and scalings a device file or a dialogue could produce: every
// loop ends, nothing non-finite is drawn, the tick list never overflows.
TEST_F(LinearAxis, TickLoopsEndWhateverTheLayout) {
  // The expected count takes one of three forms: 0 for a step that is zero, negative or not
  // finite, divisions times ticks (99 * 99 = 9801) for a regular axis, or the capacity of the tick
  // list. With a length of 0.0001 inches the step is about 1.0e-8, so the list is full long before
  // the frame's end is reached.
  const struct {
    float axisLength;
    std::int32_t divisions, ticks;
    std::size_t minorTicks;
  } cases[] = {
      {0.0f, 5, 2, 0},      // zero length: a zero step draws no minor ticks
      {-6.0f, 5, 2, 0},     // negative step
      {NAN, 5, 2, 0},       // step not a number
      {INFINITY, 5, 2, 0},  // step infinite
      {6.0f, 5, 0, 0},      // no ticks per division: an infinite step
      {0.0001f, 99, 99, static_cast<std::size_t>(kMaxAxisTicks)},  // far shorter than the frame
      {6.0f, 99, 99, 9801},
      {6.0f, 1000000, 1, static_cast<std::size_t>(kMaxAxisTicks)},
  };
  for (const auto& c : cases) {
    channel.calls.clear();
    // Only the length changes and the frame corners stay, so frameRightX() below is still 7.5.
    fake->device.xAxisLength = c.axisLength;
    const auto marks = draw(AxisSide::x, {0.0f, 10.0f, c.divisions, c.ticks, 999, false});
    for (const Mark& m : marks) {
      EXPECT_TRUE(std::isfinite(m.x1) && std::isfinite(m.y1) && std::isfinite(m.x2) &&
                  std::isfinite(m.y2));
    }
    const auto bottom = positionsOf(marks, true, d.bottomTickLineY, d.bottomMinorTickEndY);
    const auto top = positionsOf(marks, true, d.topMinorTickStartY, d.topMinorTickEndY);
    EXPECT_EQ(bottom.size(), c.minorTicks) << "axis length " << c.axisLength;
    EXPECT_EQ(top.size(), bottom.size());
    for (float x : bottom) EXPECT_LE(x, d.frameRightX());
  }
}

TEST_F(LinearAxis, OverflowingLimitsDrawNothingNonFinite) {
  // The span of 6.0e38 exceeds the largest float, about 3.4e38, so a plain float subtraction gives
  // infinity; no such value may reach a mark.
  const auto marks = draw(AxisSide::x, {-3.0e38f, 3.0e38f, 5, 2, 0, false});
  for (const Mark& m : marks) {
    EXPECT_TRUE(std::isfinite(m.x1) && std::isfinite(m.y1) && std::isfinite(m.x2) &&
                std::isfinite(m.y2));
  }
  // Without this the loop above would also pass when nothing was drawn.
  EXPECT_FALSE(marks.empty());
}

}  // namespace
}  // namespace trellis
