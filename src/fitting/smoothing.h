// SLID and INNER: sliding-point smoothing of the y values of a sorted set.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace trellis {

// The window of unsmoothed values: nine slots, the middle one is [4]; a
// window of w values occupies slots 4 - w/2 to 4 + w/2.
using SlidingWindow = std::array<float, 9>;

// Replaces every y[j], 0 < j < n - 1, by the mean of the unsmoothed values
// from max(0, j - h) to min(n - 1, j + h), h = slidingPoints / 2; y[0] and
// y[n-1] keep their values. A set of no more than slidingPoints values is
// left unchanged, and so is every set for a width other than 3, 5, 7 or 9.
// The x values play no part: the weights are equal.
// REQUIRES: y holds n elements.
void SLID(std::span<float> y, std::int32_t n, std::int32_t slidingPoints);

// The interior stretch of SLID, where the window is whole: for j = h + 1 to
// n - h - 1 (0-based) drops the oldest value from `sum` and the window,
// takes in y[j + h] and sets y[j] = sum / w. On entry the window holds
// y[0..w) unsmoothed and sum their total; on return the last w values of
// the set and their total.
void INNER(std::int32_t h, std::int32_t n, float& sum, SlidingWindow& window, std::span<float> y,
           std::int32_t w);

}  // namespace trellis
