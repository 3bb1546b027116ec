// Scale helpers: the power of ten of a value, round axis limits, and the
// suggested number of divisions. All arithmetic in 32-bit reals.
#pragma once

#include <cstdint>

namespace trellis {

// power = the power of ten of value (its E8.1 exponent less one; 0 for 0).
void SPAN(float value, std::int32_t& power);
// Replaces both limits by round limits and suggests a number of decimals.
// REQUIRES: upper > lower (anything else leaves the limits unchanged).
void SCALMT(float& upper, float& lower, std::int32_t& decimals);
// The suggested number of divisions, at least 1.
[[nodiscard]] std::int32_t DIVISI(float range, std::int32_t power, std::int32_t minimum);

// SPAN as a function.
[[nodiscard]] inline std::int32_t spanOf(float value) {
  std::int32_t power = 0;
  SPAN(value, power);
  return power;
}

}  // namespace trellis
