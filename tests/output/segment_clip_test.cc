/*
 * Runs clipSegment over a table of segments and compares the fractions of the length at which each
 * enters and leaves the box, and the sides crossed there, with values worked out by hand.
 */
#include "output/segment_clip.h"

#include <gtest/gtest.h>

namespace trellis {
namespace {

TEST(SegmentClip, CutsToTheBoxAndNamesTheSidesCrossed) {
  const ClipBox box{0.0, 10.0, 0.0, 10.0};
  struct Case {
    const char* what;
    double x0, y0, x1, y1;
    bool inside;
    double enter, leave;
    ClipSide enterSide, leaveSide;
  };
  // From (-10, -10) to (20, 20) both axes reach 0 at 10/30 and 10 at 20/30; on such a tie the left
  // and right sides are named. Touching the box at one point, with enter equal to leave, still
  // counts as inside.
  const Case cases[] = {
      {"wholly inside", 1, 1, 9, 9, true, 0.0, 1.0, ClipSide::none, ClipSide::none},
      {"in from the left", -10, 5, 10, 5, true, 0.5, 1.0, ClipSide::left, ClipSide::none},
      {"out through the top", 5, 5, 5, 15, true, 0.0, 0.5, ClipSide::none, ClipSide::top},
      {"across, bottom to right", 5, -5, 15, 5, true, 0.5, 0.5, ClipSide::bottom, ClipSide::right},
      {"corner to corner beyond", -10, -10, 20, 20, true, 1.0 / 3, 2.0 / 3, ClipSide::left,
       ClipSide::right},
      {"along an edge", 0, -5, 0, 5, true, 0.5, 1.0, ClipSide::bottom, ClipSide::none},
      {"parallel outside", -1, 0, -1, 10, false, 0, 0, ClipSide::none, ClipSide::none},
      {"passes a corner", -2, 9, 1, 12, false, 0, 0, ClipSide::none, ClipSide::none},
      {"a point outside", 11, 11, 11, 11, false, 0, 0, ClipSide::none, ClipSide::none},
      {"a point inside", 3, 3, 3, 3, true, 0.0, 1.0, ClipSide::none, ClipSide::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto clip = clipSegment(box, c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(clip.has_value(), c.inside);
    // An empty result has no fields to read, so the zeros in those rows are not compared.
    if (!clip) continue;
    EXPECT_DOUBLE_EQ(clip->enter, c.enter);
    EXPECT_DOUBLE_EQ(clip->leave, c.leave);
    EXPECT_EQ(clip->enterSide, c.enterSide);
    EXPECT_EQ(clip->leaveSide, c.leaveSide);
  }
}

}  // namespace
}  // namespace trellis
