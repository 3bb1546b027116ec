// Bounds on user-typed formats. Formats arrive from the keyboard and from
// replay files, so a format that would make the editing run without bound
// or allocate without bound is refused when it is parsed.
#pragma once

#include <cstdint>

namespace trellis::format_limits {

// Widths (w), digit counts (d, m, e), positions (n of X, T, TL, TR) and
// literal lengths (n of nH). No record the program reads or writes comes near
// this; F99999.2 is refused.
inline constexpr std::int32_t kMaxWidth = 4096;
// Repeat counts of descriptors and groups. 999999999(F10.3) is refused.
inline constexpr std::int32_t kMaxRepeat = 4096;
// |k| of kP.
inline constexpr std::int32_t kMaxScale = 4096;
// Depth of nested parentheses below the outer pair.
inline constexpr int kMaxDepth = 16;
// Descriptors met in one pass over the format, repeats expanded. Every pass
// after the first consumes at least one item, so the work of one statement is
// bounded by (items + 1) times this.
inline constexpr std::int64_t kMaxStepsPerPass = 1 << 16;
// Output positions beyond this are not written: X and T can move the
// position far to the right, but a record never grows past it.
inline constexpr std::int64_t kMaxRecordLength = 1 << 16;

}  // namespace trellis::format_limits
