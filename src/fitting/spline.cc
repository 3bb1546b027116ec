#include "fitting/spline.h"

#include <cstddef>
#include <utility>

namespace trellis {

namespace {

[[nodiscard]] std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

}  // namespace

void SORTRA(std::span<float> x, std::span<float> y, std::int32_t n, bool& unique) {
  if (n < 2) return;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    unique = true;
    for (std::int32_t i = 1; i < n; ++i) {
      if (x[at(i - 1)] > x[at(i)]) {
        std::swap(x[at(i - 1)], x[at(i)]);
        std::swap(y[at(i - 1)], y[at(i)]);
        exchanged = true;
      } else if (x[at(i)] == x[at(i - 1)]) {
        unique = false;
      }
    }
  }
}

// The unknowns are sigma[i] = s''(x[i]) / 6, solved from the symmetric
// tridiagonal system without pivoting (it is diagonally dominant inside;
// the end rows have diagonal -h). While solving, d holds the interval
// widths h, b the diagonal and c the right-hand sides, then sigma.
void SPLINE(std::int32_t n, std::span<const float> x, std::span<const float> y, std::span<float> b,
            std::span<float> c, std::span<float> d) {
  if (n < 2) return;
  if (n == 2) {
    const float slope = (y[1] - y[0]) / (x[1] - x[0]);
    b[0] = slope;
    b[1] = slope;
    c[0] = c[1] = 0.0f;
    d[0] = d[1] = 0.0f;
    return;
  }
  const std::size_t last = at(n - 1);

  d[0] = x[1] - x[0];
  c[1] = (y[1] - y[0]) / d[0];
  for (std::size_t i = 1; i < last; ++i) {
    d[i] = x[i + 1] - x[i];
    b[i] = 2.0f * (d[i - 1] + d[i]);
    c[i + 1] = (y[i + 1] - y[i]) / d[i];
    c[i] = c[i + 1] - c[i];
  }

  // End rows: the spline's third derivative on the first (last) interval
  // equals that of the cubic through the first (last) four points, whose
  // third divided difference comes from the second differences now in c.
  // For n = 3 the right-hand sides stay 0: s''' = 0, the parabola.
  b[0] = -d[0];
  b[last] = -d[last - 1];
  c[0] = 0.0f;
  c[last] = 0.0f;
  if (n > 3) {
    c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0]);
    c[last] = c[last - 1] / (x[last] - x[last - 2]) - c[last - 2] / (x[last - 1] - x[last - 3]);
    c[0] = c[0] * (d[0] * d[0]) / (x[3] - x[0]);
    c[last] = -c[last] * (d[last - 1] * d[last - 1]) / (x[last] - x[last - 3]);
  }

  for (std::size_t i = 1; i <= last; ++i) {
    const float t = d[i - 1] / b[i - 1];
    b[i] = b[i] - t * d[i - 1];
    c[i] = c[i] - t * c[i - 1];
  }
  c[last] = c[last] / b[last];
  for (std::size_t i = last; i-- > 0;) {
    c[i] = (c[i] - d[i] * c[i + 1]) / b[i];
  }

  // From sigma to the polynomial coefficients of each interval.
  b[last] = (y[last] - y[last - 1]) / d[last - 1] + d[last - 1] * (c[last - 1] + 2.0f * c[last]);
  for (std::size_t i = 0; i < last; ++i) {
    b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0f * c[i]);
    d[i] = (c[i + 1] - c[i]) / d[i];
    c[i] = 3.0f * c[i];
  }
  c[last] = 3.0f * c[last];
  d[last] = d[last - 1];
}

float SEVAL(SplineCursor& cursor, std::int32_t n, float u, std::span<const float> x,
            std::span<const float> y, std::span<const float> b, std::span<const float> c,
            std::span<const float> d) {
  if (n < 2) return n == 1 ? y[0] : 0.0f;
  std::int32_t i = cursor.interval;
  if (i < 0 || i >= n - 1) i = 0;
  if (u < x[at(i)] || u > x[at(i + 1)]) {
    // Binary search for the last knot at or below u (the first knot when u
    // lies below all of them).
    i = 0;
    std::int32_t j = n;
    while (j > i + 1) {
      const std::int32_t k = (i + j) / 2;
      if (u < x[at(k)]) {
        j = k;
      } else {
        i = k;
      }
    }
  }
  cursor.interval = i;
  const std::size_t s = at(i);
  const float dx = u - x[s];
  return y[s] + dx * (b[s] + dx * (c[s] + dx * d[s]));
}

}  // namespace trellis
