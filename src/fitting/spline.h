// SORTRA, SPLINE and SEVAL: the sorted points and the interpolating cubic
// spline through them. Arrays are 0-based here; point k of the definitions
// (1-based) is element k - 1.
#pragma once

#include <cstdint>
#include <span>

namespace trellis {

// Puts x[0..n) in ascending order by exchange passes with early exit, each
// y moving with its x. Only strictly descending neighbours are exchanged,
// so equal x keep their input order. `unique` is set on every pass and ends
// false exactly when two x are equal. For n < 2 nothing is touched, not
// even `unique`.
// REQUIRES: x and y hold at least n elements.
void SORTRA(std::span<float> x, std::span<float> y, std::int32_t n, bool& unique);

// The coefficients of the cubic spline through (x[i], y[i]), i < n:
// on [x[i], x[i+1]], s(t) = y[i] + b[i] dt + c[i] dt^2 + d[i] dt^3 with
// dt = t - x[i]. The ends take the third derivative of the cubic through
// the four nearest points (n >= 4), which gives the parabola for n = 3 and
// the straight line for n = 2. Nothing happens for n < 2.
// REQUIRES: x strictly increasing; x, y, b, c, d hold at least n elements.
void SPLINE(std::int32_t n, std::span<const float> x, std::span<const float> y, std::span<float> b,
            std::span<float> c, std::span<float> d);

// The interval SEVAL tried last. Only a starting guess for the search: it
// never changes a result, so any cursor may be used with any spline.
struct SplineCursor {
  std::int32_t interval = 0;  // 0-based index of the interval's left knot
};

// The spline of SPLINE at u. Below x[0] the first cubic is used, at or
// beyond x[n-1] the last knot's cubic.
// REQUIRES: n >= 1 (n = 1 gives y[0]); the arrays hold n elements.
[[nodiscard]] float SEVAL(SplineCursor& cursor, std::int32_t n, float u, std::span<const float> x,
                          std::span<const float> y, std::span<const float> b,
                          std::span<const float> c, std::span<const float> d);

}  // namespace trellis
