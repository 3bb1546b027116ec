// Stand-in until the composition room lands.
#include "compose/data_set.h"

namespace trellis {

void PLTDTA(Session&, const PointSet&, std::int32_t, std::int32_t, std::int32_t,
            const AxisMapping&, PlotChannel&, std::int32_t, std::int32_t) {}

}  // namespace trellis
