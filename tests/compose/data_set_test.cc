/*
 * Checks how PLTDTA draws a series of points: which points it accepts, how it joins them into
 * lines, where the symbols go and where each kind of axis mapping places a value. fill() stores
 * the points, and draw() runs PLTDTA into a recording channel and turns the recorded calls into
 * segment and text marks, which the tests compare with page positions worked out by hand. The
 * channel keeps its calls from one draw to the next, so a test with several cases clears it before
 * each.
 */
#include "compose/data_set.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "drawing_log.h"

namespace trellis {
namespace {

using testing::FakeSession;
using testing::Mark;
using testing::marksOf;
using testing::RecordingPlotChannel;
using testing::segmentsOf;
using testing::textsOf;

// Frame (1.5, 2.5) to (7.5, 8.5); both axes 6 inches.
class DataSet : public ::testing::Test {
 protected:
  FakeSession fake;
  RecordingPlotChannel channel;
  PointSet points;
  // Linear x and y from 0 to 10: value v lands at 1.5 + 0.6 v and 2.5 + 0.6 v.
  AxisMapping axes{.xRight = 10.0f, .xLeft = 0.0f, .yTop = 10.0f, .yBottom = 0.0f};

  void fill(std::initializer_list<std::pair<float, float>> xy) {
    points.count = 0;
    for (const auto& [x, y] : xy) {
      points.x[static_cast<std::size_t>(points.count)] = x;
      points.y[static_cast<std::size_t>(points.count)] = y;
      ++points.count;
    }
  }
  std::vector<Mark> draw(std::int32_t method, std::int32_t every = 1) {
    // Symbol 175 is the fixed choice here; tests that need another code, or a count that differs
    // from points.count, call PLTDTA themselves.
    PLTDTA(*fake, points, points.count, method, 175, axes, channel, every, 2);
    return marksOf(channel);
  }
  // x of the symbols drawn, in data units of the 0..10 axis.
  static std::vector<float> symbolValues(const std::vector<Mark>& marks) {
    std::vector<float> out;
    // Undoes the mapping: page x 2.7 gives (2.7 - 1.5) / 0.6 = 2.
    for (const Mark& t : textsOf(marks)) out.push_back((t.x1 - 1.5f) / 0.6f);
    return out;
  }
};

TEST_F(DataSet, ADroppedPointEndsThePolyline) {
  // The third y, 11, lies above the axis end of 10. The line therefore stops at point 2 and starts
  // afresh with a move at point 4, and point 3 leaves no call at all.
  fill({{1, 1}, {2, 2}, {3, 11}, {4, 4}, {5, 5}});
  draw(2);
  const auto& calls = channel.calls;
  ASSERT_EQ(calls.size(), 4u);
  const float expected[][2] = {{1, 1}, {2, 2}, {4, 4}, {5, 5}};
  const std::uint32_t codes[] = {3, 2, 3, 2};  // move, draw, move, draw
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(calls[k].code, codes[k]);
    EXPECT_NEAR(calls[k].x, 1.5f + 0.6f * expected[k][0], 1e-5f);
    EXPECT_NEAR(calls[k].y, 2.5f + 0.6f * expected[k][1], 1e-5f);
  }
}

TEST_F(DataSet, LongRunIsOnePolyline) {
  fill({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  const auto segments = segmentsOf(draw(3));
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_FALSE(segments[0].continued);
  EXPECT_TRUE(segments[1].continued);
  EXPECT_TRUE(segments[2].continued);
}

TEST_F(DataSet, IsolatedPointCarriesASymbolButNoLine) {
  // The neighbours fall off the x axis at -1 and the y axis at -5, which leaves the middle point
  // nothing to join.
  fill({{-1, 1}, {2, 2}, {3, -5}});
  const auto marks = draw(3);
  EXPECT_TRUE(segmentsOf(marks).empty());
  ASSERT_EQ(textsOf(marks).size(), 1u);
  EXPECT_NEAR(symbolValues(marks)[0], 2.0f, 1e-5f);
}

TEST_F(DataSet, SymbolsCountAcceptedPointsOnlyAndComeAfterTheLines) {
  fill({{1, 1}, {2, 20}, {3, 3}, {4, 4}, {5, 5}});
  const auto marks = draw(3, 2);
  // Accepted: 1, 3, 4, 5; symbols on accepted points 1 and 3.
  const auto values = symbolValues(marks);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 1.0f, 1e-5f);
  EXPECT_NEAR(values[1], 4.0f, 1e-5f);
  // Point 1 is cut off by the dropped point 2 and adds no segment.
  EXPECT_EQ(segmentsOf(marks).size(), 2u);  // 3 to 4, 4 to 5
  EXPECT_EQ(marks[0].kind, Mark::Kind::segment);
  EXPECT_EQ(marks.back().kind, Mark::Kind::text);
}

TEST_F(DataSet, SymbolIntervals) {
  const struct {
    std::int32_t every;
    int accepted;
    std::vector<int> symbols;  // 1-based accepted points
  } cases[] = {{3, 7, {1, 4, 7}}, {3, 8, {1, 4, 7}}, {1, 3, {1, 2, 3}}, {5, 1, {1}},
               {2, 6, {1, 3, 5}}, {0, 3, {1, 2, 3}}};  // an interval below 1 counts as 1
  for (const auto& c : cases) {
    channel.calls.clear();
    points.count = c.accepted;
    for (int k = 0; k < c.accepted; ++k) {
      points.x[static_cast<std::size_t>(k)] = static_cast<float>(k);
      points.y[static_cast<std::size_t>(k)] = 5.0f;
    }
    std::vector<int> drawn;
    // x is the zero-based index, so rounding and adding 1 gives the number of the accepted point.
    // With interval 3 and 8 points the symbols are at 1, 4 and 7, as the next would be 10.
    for (float v : symbolValues(draw(1, c.every)))
      drawn.push_back(static_cast<int>(std::lround(v)) + 1);
    EXPECT_EQ(drawn, c.symbols) << "every " << c.every << " of " << c.accepted;
  }
}

TEST_F(DataSet, MethodsChooseLinesAndSymbols) {
  // Three accepted points can give two segments and, at interval 1, three symbols. Methods 1, 4
  // and 6 place symbols only, 2 draws lines only, 3 does both, and 5 and 7 leave the channel
  // without either.
  const struct {
    std::int32_t method;
    std::size_t segments, symbols;
  } cases[] = {{1, 0, 3}, {2, 2, 0}, {3, 2, 3}, {4, 0, 3}, {5, 0, 0}, {6, 0, 3}, {7, 0, 0}};
  for (const auto& c : cases) {
    channel.calls.clear();
    fill({{1, 1}, {2, 2}, {3, 3}});
    const auto marks = draw(c.method);
    EXPECT_EQ(segmentsOf(marks).size(), c.segments) << "method " << c.method;
    EXPECT_EQ(textsOf(marks).size(), c.symbols) << "method " << c.method;
  }
}

TEST_F(DataSet, SymbolIsOneCharacterOfTheFont) {
  fill({{5, 5}});
  PLTDTA(*fake, points, 1, 1, 185, axes, channel, 1, 2);
  PLTDTA(*fake, points, 1, 1, 0x100 + 175, axes, channel, 1, 2);  // only the low byte counts
  const auto texts = textsOf(marksOf(channel));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].chars, std::string(1, static_cast<char>(185)));
  EXPECT_EQ(texts[1].chars, std::string(1, static_cast<char>(175)));
  EXPECT_FLOAT_EQ(texts[0].size, fake->device.symbolSize);
  // The direction is recorded as raw bits, so it is compared with the bit pattern of 0.0f.
  EXPECT_EQ(texts[0].direction, std::bit_cast<std::uint32_t>(0.0f));
  EXPECT_FLOAT_EQ(texts[0].x1, 4.5f);
  EXPECT_FLOAT_EQ(texts[0].y1, 5.5f);
}

TEST_F(DataSet, AxisMappings) {
  // The mapping is filled by position: right and left x, top and bottom y, decades of x and y,
  // logarithmic flags, first powers, reversed flags. For y = 1 from 10^-1 over 3 decades the
  // fraction is (0 + 1) / 3, so the point lands 2 inches up, at 4.5. For x = 2.5 on a linear axis
  // from 10 to 0 the fraction is 0.75, hence 1.5 + 4.5 = 6.0.
  const struct {
    AxisMapping axes;
    float x, y;
    bool accepted;
    float pageX, pageY;
  } cases[] = {
      // Both ends of a linear range belong to it.
      {{10, 0, 10, 0, 0, 0, false, false, 0, 0, false, false}, 0, 10, true, 1.5f, 8.5f},
      {{10, 0, 10, 0, 0, 0, false, false, 0, 0, false, false}, 10.001f, 5, false, 0, 0},
      // Reversed linear x: the right end value lands on frameRightX.
      {{0, 10, 10, 0, 0, 0, false, false, 0, 0, false, false}, 0, 0, true, 7.5f, 2.5f},
      {{0, 10, 10, 0, 0, 0, false, false, 0, 0, false, false}, 10, 0, true, 1.5f, 2.5f},
      {{0, 10, 10, 0, 0, 0, false, false, 0, 0, false, false}, 2.5f, 0, true, 6.0f, 2.5f},
      // Logarithmic y from 10^-1 over 3 decades.
      {{10, 0, 0, 0, 0, 3, false, true, 0, -1, false, false}, 5, 0.1f, true, 4.5f, 2.5f},
      {{10, 0, 0, 0, 0, 3, false, true, 0, -1, false, false}, 5, 100, true, 4.5f, 8.5f},
      {{10, 0, 0, 0, 0, 3, false, true, 0, -1, false, false}, 5, 1, true, 4.5f, 4.5f},
      {{10, 0, 0, 0, 0, 3, false, true, 0, -1, false, false}, 5, 0.05f, false, 0, 0},
      {{10, 0, 0, 0, 0, 3, false, true, 0, -1, false, false}, 5, 200, false, 0, 0},
      {{10, 0, 0, 0, 0, 3, false, true, 0, -1, false, false}, 5, 0, false, 0, 0},
      {{10, 0, 0, 0, 0, 3, false, true, 0, -1, false, false}, 5, -1, false, 0, 0},
      // Reversed logarithmic y runs down from frameTopY.
      {{10, 0, 0, 0, 0, 3, false, true, 0, -1, false, true}, 5, 0.1f, true, 4.5f, 8.5f},
      // Logarithmic x with e = 0, d = 2, 0.001 typed exactly at a bound.
      {{0, 0, 10, 0, 2, 0, true, false, 0, 0, false, false}, 100, 5, true, 7.5f, 5.5f},
      {{0, 0, 10, 0, 2, 0, true, false, -3, 0, false, false}, 0.001f, 5, true, 1.5f, 5.5f},
      // A first power below the 32-bit range: finite positions, zero outside.
      {{0, 0, 10, 0, 3, 0, true, false, -40, 0, false, false}, 1.0e-39f, 5, true, 3.5f, 5.5f},
      {{0, 0, 10, 0, 3, 0, true, false, -40, 0, false, false}, 0.0f, 5, false, 0, 0},
      {{0, 0, 10, 0, 3, 0, true, false, -50, 0, false, false}, 1.0e-45f, 5, false, 0, 0},
      // Values that are not numbers, and a zero-width axis.
      {{10, 0, 10, 0, 0, 0, false, false, 0, 0, false, false}, NAN, 5, false, 0, 0},
      {{10, 0, 10, 0, 0, 0, false, false, 0, 0, false, false}, 5, INFINITY, false, 0, 0},
      {{5, 5, 10, 0, 0, 0, false, false, 0, 0, false, false}, 5, 5, false, 0, 0},
      {{3e38f, -3e38f, 10, 0, 0, 0, false, false, 0, 0, false, false}, 0, 5, true, 1.5f, 5.5f},
  };
  int row = 0;
  for (const auto& c : cases) {
    ++row;
    channel.calls.clear();
    // draw() uses the fixture's mapping, so each row replaces it.
    axes = c.axes;
    fill({{c.x, c.y}});
    const auto texts = textsOf(draw(1));
    ASSERT_EQ(texts.size(), c.accepted ? 1u : 0u) << "row " << row;
    if (!c.accepted) continue;
    EXPECT_NEAR(texts[0].x1, c.pageX, 2e-5f) << "row " << row;
    EXPECT_NEAR(texts[0].y1, c.pageY, 2e-5f) << "row " << row;
  }
}

TEST_F(DataSet, NonFinitePointsBreakTheLine) {
  // The point with the NaN x is dropped like one outside the axis: point 1 stays alone and the
  // only segment runs from 3 to 4.
  fill({{1, 1}, {NAN, 2}, {3, 3}, {4, 4}});
  const auto segments = segmentsOf(draw(2));
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_FALSE(segments[0].continued);
  EXPECT_NEAR(segments[0].x1, 1.5f + 1.8f, 1e-5f);
}

TEST_F(DataSet, CountZeroDrawsNothingAndCountIsHeldAtTheStorage) {
  fill({{1, 1}});
  // The count argument decides, not points.count, which is 1 here.
  PLTDTA(*fake, points, 0, 3, 175, axes, channel, 1, 2);
  EXPECT_TRUE(channel.calls.empty());
  for (int k = 0; k < kMaxPoints; ++k) {
    points.x[static_cast<std::size_t>(k)] = 5.0f;
    points.y[static_cast<std::size_t>(k)] = 5.0f;
  }
  // 5000 exceeds the 1000 stored points. All of them are acceptable and method 1 makes one call
  // per symbol, so the number of calls shows where reading stopped.
  PLTDTA(*fake, points, 5000, 1, 175, axes, channel, 1, 2);
  EXPECT_EQ(channel.calls.size(), static_cast<std::size_t>(kMaxPoints));
}

}  // namespace
}  // namespace trellis
