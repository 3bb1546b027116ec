/*
 * Fills a GraphDefinition with values unlike the ones applyStartingValues sets, calls it once,
 * then compares field by field. One group of fields must come back to starting values; the other
 * must still hold what was put in before the call. A field that gains or loses its reset has to
 * move between the two groups of checks.
 */
#include "session/records.h"

#include <gtest/gtest.h>

namespace trellis {
namespace {

TEST(StartingValues, SetExactlyTheirFieldsAndLeaveTheRestAlone) {
  GraphDefinition g;
  g.graphType = 9;
  g.dataSetCount = 14;
  g.mainTitle.assign("kept");
  g.mainTitleLength = 4;
  g.rightYTitle.assign("reset");
  g.rightYTitleLength = 5;
  g.legendWanted = true;
  g.lastAutoSymbol = 6;
  g.xAxis.startValue = -3.0f;
  g.leftAxis.labeledDivisions = 8;
  g.rightAxis.labeledDivisions = 8;
  g.rightAxis.decimals = 4;
  for (AxisSpec* a : {&g.xAxis, &g.leftAxis, &g.rightAxis}) {
    a->reversed = a->grid = true;
    a->gridAtPowersOnly = false;
    a->firstPower = a->ticksPerDivision = 2;
  }
  // Slot 19 lies beyond the 14 data sets counted above, so the reset has to reach slots that
  // dataSetCount leaves out. As a reference, last shows the same slot again after the call.
  DataSetSpec& last = g.dataSets[19];
  last.dataFileName.assign("X.DAT");
  last.formatText.assign("(2F5.0)");
  last.onLeftAxis = last.xBeforeY = last.extendToEdges = false;
  last.smoothing = true;
  last.method = last.polynomialOrder = last.symbolEvery = 3;
  last.slidingPoints = 9;
  last.symbolCode = 180;
  last.legend.assign("kept too");
  last.legendLength = 8;

  applyStartingValues(g);

  EXPECT_EQ(g.graphType, 1);
  EXPECT_EQ(g.dataSetCount, 1);
  EXPECT_TRUE(g.rightYTitle.isBlank());
  EXPECT_EQ(g.rightYTitleLength, 0);
  EXPECT_EQ(g.lastAutoSymbol, 0);
  for (const AxisSpec* a : {&g.xAxis, &g.leftAxis, &g.rightAxis}) {
    EXPECT_FALSE(a->reversed);
    EXPECT_FALSE(a->grid);
    EXPECT_TRUE(a->gridAtPowersOnly);
    EXPECT_EQ(a->firstPower, 999);
    EXPECT_EQ(a->ticksPerDivision, 999);
  }
  // Labeled divisions are reset on the right axis alone: the left axis went in with the same 8 and
  // must keep it.
  EXPECT_EQ(g.rightAxis.labeledDivisions, 1);
  EXPECT_EQ(g.rightAxis.decimals, 1);
  EXPECT_EQ(last.dataFileName.trimmed(), ".DAT");
  EXPECT_EQ(last.formatText.trimmed(), "*");
  EXPECT_TRUE(last.onLeftAxis && last.xBeforeY && last.extendToEdges);
  EXPECT_FALSE(last.smoothing);
  EXPECT_EQ(last.method, 1);
  EXPECT_EQ(last.polynomialOrder, 1);
  EXPECT_EQ(last.symbolEvery, 1);
  EXPECT_EQ(last.slidingPoints, 3);
  EXPECT_EQ(last.symbolCode, 0);

  // Asked afresh by the dialogue rather than reset.
  EXPECT_EQ(g.mainTitle.trimmed(), "kept");
  EXPECT_EQ(g.mainTitleLength, 4);
  EXPECT_TRUE(g.legendWanted);
  EXPECT_EQ(g.xAxis.startValue, -3.0f);
  EXPECT_EQ(g.leftAxis.labeledDivisions, 8);
  EXPECT_EQ(last.legend.trimmed(), "kept too");
  EXPECT_EQ(last.legendLength, 8);
}

}  // namespace
}  // namespace trellis
