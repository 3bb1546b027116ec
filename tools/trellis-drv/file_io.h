// Whole-file reads and replace-by-rename writes for the tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trellis::drv {

// The most the tool reads of a driver description or of a font it names:
// a full description with every glyph written out is well under 100 KB.
inline constexpr std::size_t kMaxTextInputSize = 1 << 20;

struct FileBytes {
  std::vector<std::uint8_t> bytes;  // at most the limit asked for
  bool longer = false;              // the file holds more than that
};

// At most `limit` bytes of the file, so an endless file (/dev/zero) costs
// no more than a full one. nullopt when the file cannot be opened or read,
// with `error` saying why ("No such file or directory").
[[nodiscard]] std::optional<FileBytes> readBytes(const std::filesystem::path& path,
                                                 std::size_t limit, std::string& error);

// Writes through an AtomicFile, so a reader sees the old file or the whole
// new one. On failure nothing is left behind and the reason is returned.
[[nodiscard]] std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                                         std::span<const std::uint8_t> bytes);

}  // namespace trellis::drv
