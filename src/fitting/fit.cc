// Stand-in until the fitting room lands: draws no curve.
#include "fitting/fit.h"

namespace trellis {

void FIT(Session&, std::int32_t, PointSet&, std::int32_t, std::int32_t, const AxisMapping&,
         std::int32_t, bool, PlotChannel&, bool, std::int32_t, std::int32_t) {}

}  // namespace trellis
