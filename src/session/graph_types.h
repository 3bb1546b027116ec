// The twelve graph types: which of the x, left y and right y axes are
// logarithmic. Types 1 to 4 have no right y axis. The dialogue's table of
// types and the plot read this one table.
#pragma once

#include <array>
#include <cstdint>

namespace trellis {

struct LogAxes {
  bool x = false;
  bool leftY = false;
  bool rightY = false;
};

inline constexpr std::int32_t kFirstGraphType = 1;
inline constexpr std::int32_t kLastGraphType = 12;
// Types above this one have a right y axis.
inline constexpr std::int32_t kLastGraphTypeWithoutRightAxis = 4;

inline constexpr std::array<LogAxes, kLastGraphType> kGraphTypes = {{
    {false, false, false},  //  1
    {false, true, false},   //  2
    {true, false, false},   //  3
    {true, true, false},    //  4
    {false, false, false},  //  5
    {false, false, true},   //  6
    {false, true, false},   //  7
    {false, true, true},    //  8
    {true, false, false},   //  9
    {true, false, true},    // 10
    {true, true, false},    // 11
    {true, true, true},     // 12
}};

[[nodiscard]] constexpr bool graphTypeHasRightAxis(std::int32_t graphType) {
  return graphType > kLastGraphTypeWithoutRightAxis;
}

// Any type outside 1 to 12 has its axes drawn logarithmic.
[[nodiscard]] constexpr LogAxes logAxesOf(std::int32_t graphType) {
  if (graphType < kFirstGraphType || graphType > kLastGraphType) return {true, true, true};
  return kGraphTypes[static_cast<std::size_t>(graphType - kFirstGraphType)];
}

}  // namespace trellis
