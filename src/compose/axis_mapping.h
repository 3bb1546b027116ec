// The axis arguments that PLTDTA and FIT share, in their order: x at right
// end, x at left end, y at top, y at bottom, x decades, y decades, x
// logarithmic, y logarithmic, x first power, y first power, and the two
// reversal flags. Built with designated initialisers, one field a line.
#pragma once

#include <cstdint>

namespace trellis {

struct AxisMapping {
  float xRight = 0.0f;   // x endValue (linear axes only)
  float xLeft = 0.0f;    // x startValue
  float yTop = 0.0f;     // y endValue
  float yBottom = 0.0f;  // y startValue
  std::int32_t xDecades = 0;
  std::int32_t yDecades = 0;
  bool xLog = false;
  bool yLog = false;
  std::int32_t xFirstPower = 0;
  std::int32_t yFirstPower = 0;
  bool xReversed = false;  // read for logarithmic axes only
  bool yReversed = false;
};

}  // namespace trellis
