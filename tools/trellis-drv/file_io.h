// Whole-file reads and replace-by-rename writes for the tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trellis::drv {

[[nodiscard]] std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);

// Writes to a temporary file beside `path` and renames it into place, so a
// reader sees the old file or the whole new one. On failure the temporary
// file is removed and the reason returned.
[[nodiscard]] std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                                         std::span<const std::uint8_t> bytes);

}  // namespace trellis::drv
