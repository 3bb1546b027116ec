// The byte layout of TRELLIS.DRV, declared once for the codec and its
// messages. docs/device-file-format.md documents every byte.
#pragma once

#include <cstddef>

#include "session/records.h"

namespace trellis {

// Group 1: the description, five reserved bytes, one reserved value.
inline constexpr std::size_t kDescriptionLength = 40;
inline constexpr std::size_t kReservedTextOffset = 40;
inline constexpr std::size_t kReservedTextLength = 5;
inline constexpr std::size_t kReservedGroup1Offset = 45;
// monitorType, then the 4-byte values of groups 2 to 7.
inline constexpr std::size_t kFirstValueOffset = 49;
inline constexpr std::size_t kValueSize = 4;
// Where the stroke font starts.
inline constexpr std::size_t kDeviceFixedPartSize = 533;
inline constexpr std::size_t kDeviceReservedValueCount = 18;

// A stroke font entry: the code, the point count, then 3 bytes a point.
inline constexpr std::size_t kFontEntryHeaderSize = 2;
inline constexpr std::size_t kStrokePointSize = 3;

// The largest file: the fixed part, then an entry of the most points for
// every code 32 to 185.
inline constexpr std::size_t kDeviceFileMaxSize =
    kDeviceFixedPartSize + (kLastFontCode - kFirstFontCode + 1) *
                               (kFontEntryHeaderSize + kStrokePointSize * kMaxStrokePoints);

}  // namespace trellis
