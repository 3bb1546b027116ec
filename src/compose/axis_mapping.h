// The axis arguments that PLTDTA and FIT share, grouped in their order:
// x at right end, x at left end, y at top, y at bottom, x decades, y decades,
// x logarithmic, y logarithmic, x first power, y first power, and the two
// reversal flags.
#pragma once

#include <cstdint>

namespace trellis {

struct AxisMapping {
  float xRight = 0.0f;   // x endValue (linear axes only)
  float xLeft = 0.0f;    // x startValue
  float yTop = 0.0f;     // y endValue
  float yBottom = 0.0f;  // y startValue
  std::int32_t xDecades = 0, yDecades = 0;
  bool xLog = false, yLog = false;
  std::int32_t xFirstPower = 0, yFirstPower = 0;
  bool xReversed = false, yReversed = false;  // read for logarithmic axes only
};

}  // namespace trellis
