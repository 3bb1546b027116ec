// Pictures of a driver file, drawn with cairo: the whole font table, and a
// sample page that fills every placement of the layout with sample text
// and marks each placement point in red with its field name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "session/records.h"

namespace trellis::drv {

// Each returns the reason when the PNG file could not be written.
[[nodiscard]] std::optional<std::string> drawFontTable(const DeviceProfile& profile,
                                                       const std::filesystem::path& png);
[[nodiscard]] std::optional<std::string> drawSamplePage(const DeviceProfile& profile,
                                                        const std::filesystem::path& png);

}  // namespace trellis::drv
