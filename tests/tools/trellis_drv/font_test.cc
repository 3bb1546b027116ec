// Turning Hershey glyphs into font entries.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "glyph_outline.h"
#include "hershey_font.h"

namespace trellis::drv {
namespace {

TEST(JhfTest, ReadsGlyphsAndStrokesAcrossContinuedLines) {
  // Glyph 2 spans two lines; " R" lifts the pen.
  const JhfParse p = parseJhf("    1  3JZRFR[\n  502  6H\\RFK\n[ RRFY[\n");
  ASSERT_TRUE(p.error.empty()) << p.error;
  ASSERT_EQ(p.glyphs.size(), 2u);
  EXPECT_EQ(p.glyphs[1].number, 502);
  EXPECT_EQ(p.glyphs[1].left, -10);
  EXPECT_EQ(p.glyphs[1].right, 10);
  ASSERT_EQ(p.glyphs[1].strokes.size(), 2u);
  EXPECT_EQ(p.glyphs[1].strokes[0], (std::vector<std::pair<int, int>>{{0, -12}, {-7, 9}}));
  EXPECT_EQ(p.glyphs[1].strokes[1], (std::vector<std::pair<int, int>>{{0, -12}, {7, 9}}));
}

TEST(JhfTest, RefusesTextThatIsNotAFont) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"hello world\n", "line 1: not a glyph header (5-digit number, 3-digit vertex count)"},
      {"    1  3JZRF\n", "line 1: glyph 1 ends before its 3 vertices"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseJhf(c.text).error, c.error) << c.text;
}

TEST(OutlineTest, EncodesSignedBytesAndPenMoves) {
  const EncodedGlyph g = encodeOutline({{{-81, 174}, {-1, 0.4}, {-1.2, 0}}, {{300, -300}, {5, 5}}});
  EXPECT_FALSE(g.simplified);
  // The repeated point (-1, 0) is dropped; values beyond the range are held at its ends.
  ASSERT_EQ(g.glyph.count, 4);
  const std::vector<int> bytes(g.glyph.points.begin(), g.glyph.points.begin() + 12);
  EXPECT_EQ(bytes, (std::vector<int>{175, 174, 3, 255, 0, 2, 174, 175, 3, 5, 5, 2}));
}

TEST(OutlineTest, ThinsAGlyphOfTooManyPointsKeepingItsShape) {
  Stroke circle;
  for (int i = 0; i <= 90; ++i) {
    const double t = 2 * std::numbers::pi * i / 90;
    circle.push_back({15 + 14 * std::cos(t), 15 + 14 * std::sin(t)});
  }
  const EncodedGlyph g = encodeOutline({circle, {{0, 0}, {30, 30}}});
  EXPECT_TRUE(g.simplified);
  EXPECT_GT(g.pointsBefore, 52u);
  ASSERT_LE(g.glyph.count, 52);
  ASSERT_GE(g.glyph.count, 12);  // still a round shape, not a polygon of a few sides
  // The circle stays closed, each kept point on it, and the diagonal is whole.
  const auto& p = g.glyph.points;
  const int n = g.glyph.count;
  EXPECT_EQ(p[0], 29);
  EXPECT_EQ(p[3 * (n - 3)], 29);  // last circle point = first
  for (int j = 0; j < n - 2; ++j) {
    EXPECT_NEAR(std::hypot(p[3 * j] - 15, p[3 * j + 1] - 15), 14, 1.0) << j;
  }
  EXPECT_EQ(
      (std::vector<int>{p[3 * (n - 2)], p[3 * (n - 2) + 2], p[3 * (n - 1)], p[3 * (n - 1) + 2]}),
      (std::vector<int>{0, 3, 30, 2}));
}

}  // namespace
}  // namespace trellis::drv
