// Format control shared by the reader and the writer: the walk over a
// FormatSpec with its repeat counts, nested groups and reversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/parsed_format.h"

namespace trellis::format_walk {

// What a step tells the walk: carry on, or end the statement.
enum class Flow { go, stop, endOfFile, error };

[[nodiscard]] inline bool isDataDescriptor(FormatItem::Kind kind) {
  using Kind = FormatItem::Kind;
  switch (kind) {
    case Kind::I:
    case Kind::F:
    case Kind::E:
    case Kind::D:
    case Kind::G:
    case Kind::L:
    case Kind::A:
      return true;
    default:
      return false;
  }
}

// Moves `position` for the positioning descriptors X and TR (right), T (to
// a column) and TL (left, stopping at the record's start); false, leaving it
// alone, for every other kind.
[[nodiscard]] inline bool movePosition(const FormatItem& item, std::int64_t& position) {
  using Kind = FormatItem::Kind;
  switch (item.kind) {
    case Kind::X:
    case Kind::TR:
      position += item.width;
      return true;
    case Kind::T:
      position = item.width - 1;
      return true;
    case Kind::TL:
      position = position > item.width ? position - item.width : 0;
      return true;
    default:
      return false;
  }
}

[[nodiscard]] inline bool hasDataDescriptor(const std::vector<FormatItem>& items) {
  for (const FormatItem& item : items) {
    if (item.kind == FormatItem::Kind::Group ? hasDataDescriptor(item.group)
                                             : isDataDescriptor(item.kind)) {
      return true;
    }
  }
  return false;
}

template <class Exec>
Flow walkList(const std::vector<FormatItem>& items, std::size_t start, Exec& exec) {
  for (std::size_t i = start; i < items.size(); ++i) {
    const FormatItem& item = items[i];
    for (std::int32_t r = 0; r < item.repeat; ++r) {
      Flow f =
          item.kind == FormatItem::Kind::Group ? walkList(item.group, 0, exec) : exec.step(item);
      if (f != Flow::go) return f;
    }
  }
  return Flow::go;
}

// Runs the format until a step ends it. At the final right parenthesis
// `exec.endOfFormat(canRevert)` decides: go reverts to the last top-level
// group (or the start when there is none) after the executor has begun a new
// record. `canRevert` is false when the part reverted to holds no data
// descriptor: reverting then could never consume an item, and an executor
// that still has items must not go on (that would never end).
template <class Exec>
Flow run(const FormatSpec& spec, Exec& exec) {
  const std::size_t start =
      spec.reversionIndex < 0 ? 0 : static_cast<std::size_t>(spec.reversionIndex);
  bool canRevert = false;
  for (std::size_t i = start; i < spec.items.size() && !canRevert; ++i) {
    const FormatItem& item = spec.items[i];
    canRevert = item.kind == FormatItem::Kind::Group ? hasDataDescriptor(item.group)
                                                     : isDataDescriptor(item.kind);
  }
  Flow f = walkList(spec.items, 0, exec);
  while (f == Flow::go) {
    f = exec.endOfFormat(canRevert);
    if (f != Flow::go) break;
    f = walkList(spec.items, start, exec);
  }
  return f;
}

}  // namespace trellis::format_walk
