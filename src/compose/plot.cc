// Stand-in until the composition room lands: draws nothing.
#include "compose/plot.h"

namespace trellis {

void PLOT(Session&, PlotChannel&) {}

}  // namespace trellis
