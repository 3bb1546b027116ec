/*
 * Gives a graph definition its starting values: first the graph's own fields, then the three axes,
 * then every data set.
 */
#include "session/records.h"

namespace trellis {

void applyStartingValues(GraphDefinition& graph) {
  graph.graphType = 1;
  graph.dataSetCount = 1;
  graph.rightYTitle.assign("");
  graph.rightYTitleLength = 0;
  graph.lastAutoSymbol = 0;
  for (AxisSpec* axis : {&graph.xAxis, &graph.leftAxis, &graph.rightAxis}) {
    axis->reversed = false;
    axis->grid = false;
    axis->gridAtPowersOnly = true;
    axis->firstPower = 999;
    axis->ticksPerDivision = 999;
  }
  // Only the right axis gets a starting count of divisions and decimals; the same fields of the
  // other two keep what they held.
  graph.rightAxis.labeledDivisions = 1;
  graph.rightAxis.decimals = 1;
  for (DataSetSpec& set : graph.dataSets) {
    set.dataFileName.assign(".DAT");
    set.formatText.assign("*");
    set.onLeftAxis = true;
    set.xBeforeY = true;
    set.extendToEdges = true;
    set.smoothing = false;
    set.method = 1;
    set.polynomialOrder = 1;
    set.symbolEvery = 1;
    set.slidingPoints = 3;
    set.symbolCode = 0;
  }
}

}  // namespace trellis
