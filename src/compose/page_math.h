// Small arithmetic shared by the drawing routines of the composition folder:
// powers of ten as 32-bit reals, and the finiteness tests that keep a value
// that is not a number, or is infinite, out of the plot file.
#pragma once

#include <cmath>
#include <cstdint>

namespace trellis {

// The real 10.0 raised to an integer power, rounded once to 32 bits (the
// power is formed in double, where it is exact up to 10^22). A value typed
// as 0.001 in a data file therefore equals the bound 10^-3 it is compared
// with. Underflows to 0 and overflows to infinity like any 32-bit result.
// Takes a 64-bit power so that -firstPower and firstPower + decades cannot
// overflow on their way here.
[[nodiscard]] inline float tenToThe(std::int64_t power) {
  return static_cast<float>(std::pow(10.0, static_cast<double>(power)));
}

[[nodiscard]] inline bool allFinite(float a) { return std::isfinite(a); }
template <typename... Rest>
[[nodiscard]] inline bool allFinite(float a, Rest... rest) {
  return std::isfinite(a) && allFinite(rest...);
}

}  // namespace trellis
