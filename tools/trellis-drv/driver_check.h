// What a driver file can load with but cannot work with: the warnings of
// `trellis-drv check` (and of `build`, for the file it has just made).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "output/device_file.h"

namespace trellis::drv {

struct DriverWarning {
  std::optional<std::size_t> offset;  // byte offset in the file, where the thing has one
  std::string message;
};

// REQUIRES: image.fontOrder lists the font entries in file order (as the
// decoder gives it, or empty for the code order the encoder then writes).
[[nodiscard]] std::vector<DriverWarning> driverWarnings(const DeviceFileImage& image);

}  // namespace trellis::drv
