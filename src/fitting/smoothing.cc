#include "fitting/smoothing.h"

#include <cstddef>

namespace trellis {

namespace {

constexpr std::int32_t kMiddle = 4;

[[nodiscard]] std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

}  // namespace

void INNER(std::int32_t h, std::int32_t n, float& sum, SlidingWindow& window, std::span<float> y,
           std::int32_t w) {
  const std::int32_t first = kMiddle - h;
  const std::int32_t last = kMiddle + h;
  for (std::int32_t j = h + 1; j <= n - h - 1; ++j) {
    sum -= window[at(first)];
    for (std::int32_t slot = first; slot < last; ++slot) window[at(slot)] = window[at(slot + 1)];
    // y[j + h] lies ahead of every value replaced so far: still unsmoothed.
    window[at(last)] = y[at(j + h)];
    sum += window[at(last)];
    y[at(j)] = sum / static_cast<float>(w);
  }
}

void SLID(std::span<float> y, std::int32_t n, std::int32_t slidingPoints) {
  const std::int32_t w = slidingPoints;
  const std::int32_t h = w / 2;
  // The dialogue accepts only 3, 5, 7 and 9; any other width would divide
  // by zero or reach past the nine slots, so it smooths nothing.
  if (w < 3 || w > 9 || w % 2 == 0) return;
  if (n <= w) return;

  SlidingWindow window{};
  for (std::int32_t k = 0; k < w; ++k) window[at(kMiddle - h + k)] = y[at(k)];

  // Head: the window grows one value at a time from y[0..h] to the whole w.
  float sum = 0.0f;
  for (std::int32_t k = 0; k <= h; ++k) sum += window[at(kMiddle - h + k)];
  for (std::int32_t j = 1; j <= h; ++j) {
    sum += window[at(kMiddle + j)];
    y[at(j)] = sum / static_cast<float>(j + h + 1);
  }

  INNER(h, n, sum, window, y, w);

  // Tail: the window holds y[n-w..n) unsmoothed; it shrinks from the old end.
  std::int32_t oldest = kMiddle - h;
  std::int32_t left = w;
  for (std::int32_t j = n - h; j <= n - 2; ++j) {
    sum -= window[at(oldest++)];
    --left;
    y[at(j)] = sum / static_cast<float>(left);
  }
}

}  // namespace trellis
