// The plot file's record layout, declared once for the writer, the reader
// and their messages. docs/plot-file-format.md documents every byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellis {

// A record is a run of 4-byte words in this order. Move, draw and end
// records stop after the code; a text record goes on to the count, and its
// characters follow, one byte each.
enum class PlotWord : std::size_t { x, y, code, size, direction, count };

[[nodiscard]] constexpr std::size_t offsetOf(PlotWord word) {
  return 4 * static_cast<std::size_t>(word);
}

inline constexpr std::size_t kPointRecordSize = offsetOf(PlotWord::size);
inline constexpr std::size_t kTextHeaderSize = offsetOf(PlotWord::count) + 4;

// The end record: x 1.0, y 1.0, code 0.
inline constexpr float kEndRecordX = 1.0f;
inline constexpr float kEndRecordY = 1.0f;
inline constexpr std::uint32_t kEndRecordCode = 0;

static_assert(kPointRecordSize == 12 && kTextHeaderSize == 24);

}  // namespace trellis
