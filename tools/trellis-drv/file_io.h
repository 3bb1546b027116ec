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

// Writes through an AtomicFile, so a reader sees the old file or the whole
// new one. On failure nothing is left behind and the reason is returned.
[[nodiscard]] std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                                         std::span<const std::uint8_t> bytes);

}  // namespace trellis::drv
