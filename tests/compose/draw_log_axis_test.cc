/*
 * Draws logarithmic axes with PLTLOG into a recording channel, then sorts the recorded strokes
 * back into tick kinds by comparing the ends of each segment with the tick lines of the device
 * profile. Those ends must match to the bit, while positions along the axis have a small tolerance
 * and are worked out separately from log10. The number of decades decides how finely each decade
 * is divided and which digits are labelled, so the cases mostly vary that number and count or list
 * what comes back. The last case drops the tolerance and compares every record of one axis
 * exactly.
 */
#include "compose/draw_log_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "drawing_log.h"
#include "session/fatal_stop.h"

namespace trellis {
namespace {

using testing::charsOf;
using testing::FakeSession;
using testing::Mark;
using testing::marksOf;
using testing::RecordingPlotChannel;
using testing::segmentsOf;
using testing::textsOf;

class LogAxis : public ::testing::Test {
 protected:
  FakeSession fake;
  RecordingPlotChannel channel;
  // Refers into the session owned by fake, so fake has to be declared before it.
  const DeviceProfile& d = fake->device;

  // The marks returned are all those in the channel, not just the ones of this call; a loop that
  // draws repeatedly has to empty channel.calls in between.
  std::vector<Mark> drawX(std::int32_t firstPower, std::int32_t decades, LogGrid grid = {},
                          bool reversed = false) {
    PLTLOG(*fake, firstPower, decades, AxisSide::x, grid, channel, reversed, 1);
    return marksOf(channel);
  }
  // x positions of the vertical segments from y1 to y2.
  static std::vector<float> at(const std::vector<Mark>& marks, float y1, float y2) {
    std::vector<float> out;
    for (const Mark& m : segmentsOf(marks)) {
      // The ends are compared in drawing order: a tick drawn from y2 to y1 does not match. Callers
      // must therefore name the ends in the direction the stroke was made.
      if (m.y1 == y1 && m.y2 == y2 && m.x1 == m.x2) out.push_back(m.x1);
    }
    return out;
  }
  // The page x of r times the first power on an axis of `decades` decades.
  static float pageX(double r, int decades) {
    // The axis starts at 1.5 inches and is 6 inches long: r = 10 on two decades stands at 1.5 + 1
    // * 6 / 2 = 4.5.
    return static_cast<float>(1.5 + std::log10(r) * 6.0 / decades);
  }
  static void expectAt(const std::vector<float>& actual, const std::vector<double>& relative,
                       int decades) {
    // A mismatch here ends only this helper, before the loop could index past the shorter list;
    // the calling test carries on.
    ASSERT_EQ(actual.size(), relative.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
      EXPECT_NEAR(actual[k], pageX(relative[k], decades), 2e-5f) << "r = " << relative[k];
    }
  }
  std::vector<float> minorTicks(const std::vector<Mark>& m) const {
    return at(m, d.bottomTickLineY, d.bottomMinorTickEndY);
  }
  std::vector<float> majorTicks(const std::vector<Mark>& m) const {
    // The start tick shares its ends with the major ticks in this layout.
    auto all = at(m, d.bottomMajorTickEndY, d.bottomTickLineY);
    // The start tick is drawn first, so it is the front element. With grid lines at every multiple
    // it is the only match and the result is empty.
    if (!all.empty()) all.erase(all.begin());
    return all;
  }
};

TEST_F(LogAxis, OneDecadeInTenthsFifthsAndHalves) {
  const auto marks = drawX(0, 1);
  std::vector<double> minor;
  // One decade gives 27 tenths up to 4, 12 fifths up to 7 and 3 halves up to 10, together 42. The
  // multiples themselves are left out because they are major ticks.
  for (int j = 1; j <= 3; ++j)
    for (int m = 1; m <= 9; ++m) minor.push_back(j + m / 10.0);
  for (int j = 4; j <= 6; ++j)
    for (int m = 1; m <= 4; ++m) minor.push_back(j + m / 5.0);
  for (double r : {7.5, 8.5, 9.5}) minor.push_back(r);
  expectAt(minorTicks(marks), minor, 1);
  expectAt(majorTicks(marks), {2, 3, 4, 5, 6, 7, 8, 9, 10}, 1);
  // The opposite side repeats both lists in the order drawn.
  expectAt(at(marks, d.topMinorTickStartY, d.topMinorTickEndY), minor, 1);
  expectAt(at(marks, d.topMajorTickStartY, d.topMajorTickEndY), {2, 3, 4, 5, 6, 7, 8, 9, 10}, 1);

  const auto texts = textsOf(marks);
  // A power takes two texts, the base and then the exponent, so the first digit label has index 2.
  EXPECT_EQ(charsOf(texts), (std::vector<std::string>{"10", "0", "2", "3", "4", "5", "6", "7", "8",
                                                      "9", "10", "1"}));
  EXPECT_FLOAT_EQ(texts[0].size, d.xCaptionSize);  // powers in the caption size
  EXPECT_FLOAT_EQ(texts[2].size, d.xLabelSize);    // digits in the label size
  EXPECT_NEAR(texts[2].x1, pageX(2, 1), 2e-5f);
  EXPECT_FLOAT_EQ(texts[2].y1, d.xLabelY);
}

TEST_F(LogAxis, ThreeDecadesFromATenth) {
  const auto marks = drawX(-1, 3);
  std::vector<double> minor;
  // Values are relative to the first power, 10^-1, so the units 1, 10 and 100 are the starts of
  // the three decades. Each has fifths up to 3, halves up to 7 and nothing above.
  for (double unit : {1.0, 10.0, 100.0}) {
    for (double r : {1.2, 1.4, 1.6, 1.8, 2.2, 2.4, 2.6, 2.8, 3.5, 4.5, 5.5, 6.5}) {
      minor.push_back(r * unit);
    }
  }
  expectAt(minorTicks(marks), minor, 3);
  EXPECT_EQ(majorTicks(marks).size(), 27u);
  std::vector<std::string> labels = {"10", "-1"};
  for (const char* power : {"0", "1", "2"}) {
    for (const char* digit : {"2", "3", "4", "5", "6", "7", "8", "9"}) labels.push_back(digit);
    labels.push_back("10");
    labels.push_back(power);
  }
  EXPECT_EQ(charsOf(textsOf(marks)), labels);
}

TEST_F(LogAxis, TenDecadesMarkOnlyTheMultiples) {
  // Negative powers keep the exponents out of the counts below: "-10" differs from "10", whereas
  // an axis from 10^0 would add an exponent "5" and an exponent "10".
  const auto marks = drawX(-20, 10);
  EXPECT_TRUE(minorTicks(marks).empty());
  EXPECT_EQ(majorTicks(marks).size(), 90u);
  const auto texts = charsOf(textsOf(marks));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "5"), 10);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "10"), 11);
  EXPECT_EQ(texts[1], "-20");
  EXPECT_EQ(texts.back(), "-10");  // the far end is 10^-10
  EXPECT_NEAR(majorTicks(marks).back(), 7.5f, 1e-5f);
}

// Minor ticks of a whole axis: the subdivision table times the decades.
TEST_F(LogAxis, MinorTickCountsFollowTheSubdivisionTable) {
  // Divided by the decades, these are 42, 32, 12, 7, 7, 3, 2, 1, 0 and 0 ticks per decade.
  const std::size_t expected[] = {42, 64, 36, 28, 35, 18, 14, 8, 0, 0};
  for (int c = 1; c <= 10; ++c) {
    channel.calls.clear();
    const auto marks = drawX(0, c);
    EXPECT_EQ(minorTicks(marks).size(), expected[c - 1]) << c << " decades";
    EXPECT_EQ(at(marks, d.topMinorTickStartY, d.topMinorTickEndY).size(), expected[c - 1]);
  }
}

TEST_F(LogAxis, DigitLabelsDependOnTheDecades) {
  const struct {
    int decades;
    std::vector<std::string> digits;
  } cases[] = {{3, {"2", "3", "4", "5", "6", "7", "8", "9"}},
               {4, {"2", "4", "6", "8"}},
               {5, {"2", "4", "6", "8"}},
               {6, {"5"}},
               {9, {"5"}}};
  for (const auto& c : cases) {
    channel.calls.clear();
    const auto texts = charsOf(textsOf(drawX(0, c.decades)));
    // The first decade: after the start label, up to the next "10".
    std::vector<std::string> digits(texts.begin() + 2, texts.begin() + 2 + c.digits.size());
    EXPECT_EQ(digits, c.digits) << c.decades << " decades";
    // Only as many texts as expected were copied, so a longer digit list would still compare
    // equal; finding the next power here rules that out.
    EXPECT_EQ(texts[2 + c.digits.size()], "10");
  }
}

TEST_F(LogAxis, ReversedAxisRunsFromTheRightEdge) {
  const auto marks = drawX(0, 1, {}, true);
  const auto texts = textsOf(marks);
  EXPECT_FLOAT_EQ(texts[0].x1, d.frameRightX());
  const auto majors = majorTicks(marks);
  ASSERT_EQ(majors.size(), 9u);
  // The multiple 2 stands 0.301 * 6 = 1.806 inches left of the right edge, near 5.694.
  EXPECT_NEAR(majors[0], 7.5f - std::log10(2.0f) * 6.0f, 2e-5f);
  EXPECT_NEAR(majors.back(), d.frameLeftX(), 2e-5f);
}

TEST_F(LogAxis, GridAtPowersOnlyKeepsMajorTicksElsewhere) {
  const auto marks = drawX(0, 2, {true, true});
  // A grid line is a single stroke that begins at the outer end of the bottom tick, so it replaces
  // the major tick at that power. Of the 18 multiples on two decades, 10 and 100 become lines and
  // 16 stay ticks.
  expectAt(at(marks, d.bottomMajorTickEndY, d.topMajorTickStartY), {10, 100}, 2);
  EXPECT_EQ(majorTicks(marks).size(), 16u);
  EXPECT_EQ(at(marks, d.topMajorTickStartY, d.topMajorTickEndY).size(), 16u);
}

TEST_F(LogAxis, GridAtEveryMultipleHasNoOppositeMajorTicks) {
  const auto marks = drawX(0, 2, {true, false});
  EXPECT_EQ(at(marks, d.bottomMajorTickEndY, d.topMajorTickStartY).size(), 18u);
  EXPECT_TRUE(majorTicks(marks).empty());
  EXPECT_TRUE(at(marks, d.topMajorTickStartY, d.topMajorTickEndY).empty());
  EXPECT_EQ(at(marks, d.topMinorTickStartY, d.topMinorTickEndY).size(), 64u);
}

TEST_F(LogAxis, LeftAxisBesideARightAxisStaysOnTheLeft) {
  PLTLOG(*fake, 0, 2, AxisSide::leftY, {true, false}, channel, false, 1);
  const auto marks = marksOf(channel);
  ASSERT_FALSE(segmentsOf(marks).empty());
  for (const Mark& m : segmentsOf(marks)) {
    // Ticks may reach slightly into the frame, hence the margin; a grid line or a tick mirrored on
    // the right side would go far beyond it.
    EXPECT_LE(std::max(m.x1, m.x2), d.frameLeftX() + 0.06f);
  }
  for (const Mark& t : textsOf(marks)) EXPECT_LT(t.x1, d.frameLeftX()) << t.chars;
}

TEST_F(LogAxis, RightAxisTicksPointOutwards) {
  PLTLOG(*fake, 0, 1, AxisSide::rightY, {true, false}, channel, false, 1);
  const auto segments = segmentsOf(marksOf(channel));
  ASSERT_EQ(segments.size(), 1u + 42u + 9u);  // no grid, no mirror
  // Segment 0 is the start tick and segment 1 the first minor tick. The major stroke begins at its
  // tick line, while the minor one ends there.
  EXPECT_FLOAT_EQ(segments[0].x1, d.rightMajorTickLineX);
  EXPECT_FLOAT_EQ(segments[0].x2, d.rightMajorTickEndX);
  EXPECT_FLOAT_EQ(segments[1].x1, d.rightMinorTickEndX);
  EXPECT_FLOAT_EQ(segments[1].x2, d.rightTickLineX);
}

TEST_F(LogAxis, DecadesOutsideOneToTenStopBeforeDrawing) {
  const struct {
    std::int32_t decades;
    const char* message;
  } cases[] = {{0, "FATAL ERROR (PLTLOG)- Must plot at least one cycle!"},
               {-2, "FATAL ERROR (PLTLOG)- Must plot at least one cycle!"},
               {11, "FATAL ERROR (PLTLOG)- Not able to plot more than 10 cycles!"}};
  for (const auto& c : cases) {
    try {
      drawX(0, c.decades);
      ADD_FAILURE() << "no stop for " << c.decades;
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.lines(), std::vector<std::string>{c.message});
    }
    // The channel is not emptied between cases, so this also covers the earlier ones.
    EXPECT_TRUE(channel.calls.empty());
  }
}

// A reversed left y axis of one decade from 10^-2 with grid lines at the
// powers only, every record written out from the drawing rules in 32-bit
// reals and compared bit for bit: r = (j - 1) U + m U / n, positions
// origin + direction log10(r) D, the two label kinds with their sizes and
// the raised exponent, and the opposite side in the order drawn.
TEST_F(LogAxis, ReversedLeftAxisRecordForRecord) {
  PLTLOG(*fake, -2, 1, AxisSide::soleY, {true, true}, channel, true, 1);

  std::vector<std::string> expected;
  // The %a format shows a float's exact value, so equal strings mean equal values without any
  // decimal rounding.
  auto hex = [](float v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(v));
    return std::string(buffer);
  };
  auto segment = [&](float x1, float y1, float x2, float y2) {
    expected.push_back("M " + hex(x1) + " " + hex(y1));
    expected.push_back("D " + hex(x2) + " " + hex(y2));
  };
  auto text = [&](float x, float y, float size, const std::string& chars) {
    expected.push_back("T " + hex(x) + " " + hex(y) + " " + hex(size) + " " + chars);
  };
  // The sums stay as written because their 32-bit rounding is part of the expected record.
  auto power = [&](float y, const std::string& exponent) {
    text(0.8f, y, 0.1f, "10");
    text(0.8f + 2.0f * 0.1f, y + 0.07f, 0.1f + -0.03f, exponent);
  };

  const float origin = 8.5f, direction = -1.0f, decade = 6.0f / 1.0f;
  segment(1.4f, origin, 1.5f, origin);
  power(origin, "-2");
  std::vector<float> minor, major;
  // Step j covers the interval from j - 1 to j, and m = n lands on the multiple j. For j = 5 and m
  // = 2, r is 4 + 2 / 5 = 4.4.
  for (int j = 2; j <= 10; ++j) {
    const int n = j <= 4 ? 10 : j <= 7 ? 5 : 2;  // tenths, fifths, halves
    for (int m = 1; m <= n; ++m) {
      const float r =
          static_cast<float>(j - 1) * 1.0f + static_cast<float>(m) * 1.0f / static_cast<float>(n);
      const float p = origin + direction * std::log10(r) * decade;
      if (m < n) {
        segment(1.5f, p, 1.55f, p);
        minor.push_back(p);
      } else if (j == 10) {
        // Tick and grid line are one stroke, and p is not added to major, so this power gets no
        // tick on the opposite side.
        segment(1.4f, p, 7.5f, p);
        power(p, "-1");
      } else {
        segment(1.4f, p, 1.5f, p);
        major.push_back(p);
        text(0.8f, p, 0.1f, std::to_string(j));
      }
    }
  }
  // The opposite side comes after the whole left side, all minor ticks before the major ones.
  for (float p : minor) segment(7.45f, p, 7.5f, p);
  for (float p : major) segment(7.5f, p, 7.4f, p);

  std::vector<std::string> actual;
  for (const auto& call : channel.calls) {
    if (call.kind == RecordingPlotChannel::Call::Kind::text) {
      ASSERT_EQ(call.direction, 0u);
      actual.push_back("T " + hex(call.x) + " " + hex(call.y) + " " + hex(call.size) + " " +
                       call.chars);
    } else {
      actual.push_back((call.code == d.moveCode ? "M " : "D ") + hex(call.x) + " " + hex(call.y));
    }
  }
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace trellis
