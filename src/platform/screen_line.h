// The pixels of a screen line: Bresenham stepping with both ends included,
// clipped to a pixel extent without changing which pixels are chosen.
#pragma once

#include <algorithm>
#include <cstdint>

namespace trellis {

// Calls plot(column, row) for every pixel of the line from (column1, row1)
// to (column2, row2) that lies inside columns 0..width-1 and rows
// 0..height-1, in stepping order. The pixels are exactly those that the
// unclipped stepping sets inside the extent:
//   x-major (|dx| >= |dy|): half = |dx| div 2, error starts at 0; per step
//   plot, advance the column, add |dy|, and when the error exceeds half
//   subtract |dx| and advance the row; y-major the same with roles swapped.
// Work is bounded by the extent, not by the length of the line, and all
// arithmetic is wide enough for any 32-bit ends, so far-off ends never wrap
// round onto the screen.
template <typename PlotFn>
void forEachLinePixel(std::int32_t column1, std::int32_t row1, std::int32_t column2,
                      std::int32_t row2, std::int32_t width, std::int32_t height, PlotFn&& plot) {
  if (width <= 0 || height <= 0) return;
  const std::int64_t dx = std::int64_t{column2} - column1;
  const std::int64_t dy = std::int64_t{row2} - row1;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Walk in (major, minor) coordinates; swap back when plotting.
  const std::int64_t major1 = xMajor ? column1 : row1;
  const std::int64_t minor1 = xMajor ? row1 : column1;
  const std::int64_t dMajor = xMajor ? dx : dy;
  const std::int64_t dMinor = xMajor ? dy : dx;
  const std::int64_t majorLimit = xMajor ? width : height;
  const std::int64_t minorLimit = xMajor ? height : width;
  const std::int64_t sMajor = dMajor < 0 ? -1 : 1;
  const std::int64_t sMinor = dMinor < 0 ? -1 : 1;
  const std::int64_t aMajor = dMajor < 0 ? -dMajor : dMajor;
  const std::int64_t aMinor = dMinor < 0 ? -dMinor : dMinor;
  const std::int64_t half = aMajor / 2;

  // Steps i = 0..aMajor whose major coordinate lies inside the extent.
  std::int64_t first = 0;
  std::int64_t last = aMajor;
  if (sMajor > 0) {
    first = std::max<std::int64_t>(first, -major1);
    last = std::min<std::int64_t>(last, majorLimit - 1 - major1);
  } else {
    first = std::max<std::int64_t>(first, major1 - (majorLimit - 1));
    last = std::min<std::int64_t>(last, major1);
  }
  if (first > last) return;

  // After i steps the minor coordinate has moved k times, k the least value
  // with k * aMajor >= i * aMinor - half, and error = i * aMinor - k * aMajor.
  // The products can pass 64 bits for ends near the 32-bit limits.
  const __int128 target = static_cast<__int128>(first) * aMinor - half;
  __int128 k = 0;
  if (target > 0) k = (target + aMajor - 1) / aMajor;
  std::int64_t error =
      static_cast<std::int64_t>(static_cast<__int128>(first) * aMinor - k * aMajor);
  std::int64_t major = major1 + sMajor * first;
  std::int64_t minor = minor1 + sMinor * static_cast<std::int64_t>(k);
  for (std::int64_t i = first; i <= last; ++i) {
    if (minor >= 0 && minor < minorLimit) {
      if (xMajor) {
        plot(static_cast<std::int32_t>(major), static_cast<std::int32_t>(minor));
      } else {
        plot(static_cast<std::int32_t>(minor), static_cast<std::int32_t>(major));
      }
    }
    major += sMajor;
    error += aMinor;
    if (error > half) {
      error -= aMajor;
      minor += sMinor;
    }
  }
}

}  // namespace trellis
