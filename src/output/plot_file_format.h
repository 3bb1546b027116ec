// The plot file's record layout, declared once for the writer, the reader
// and their messages. docs/plot-file-format.md documents every byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellis {

// move, draw and end records: x, y, code.
inline constexpr std::size_t kPointRecordSize = 12;
// A text record before its characters: x, y, code, size, direction, count.
inline constexpr std::size_t kTextHeaderSize = 24;
// Byte offsets of the fields inside a record.
inline constexpr std::size_t kXOffset = 0;
inline constexpr std::size_t kYOffset = 4;
inline constexpr std::size_t kCodeOffset = 8;
inline constexpr std::size_t kSizeOffset = 12;
inline constexpr std::size_t kDirectionOffset = 16;
inline constexpr std::size_t kCountOffset = 20;

// The end record: x 1.0, y 1.0, code 0.
inline constexpr std::uint32_t kEndRecordCode = 0;
inline constexpr float kEndRecordX = 1.0f;
inline constexpr float kEndRecordY = 1.0f;

}  // namespace trellis
