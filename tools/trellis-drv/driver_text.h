// The text description of a driver file (TOML), as `trellis-drv build`
// reads it and `trellis-drv dump` writes it. docs/driver-fields.md lists
// every key. Sections:
//   [device]   description (40 characters at most), monitorType
//   [codes]    drawCode, moveCode, textCode (4-byte values, 0 to 4294967295)
//   [limits]   titleMaxLength (4), legendMaxLength and the dialogue limits
//   [layout]   every position, size and direction, by its field name;
//              frameCorner1..4 = [x, y], legendSlotX/Y = 10 values each
//   [reserved] optional: text (5 bytes), group1, values (18); zero if absent
//   [font]     source = "hershey" (roman = path of a .jhf font) or
//              source = "inline" with [[font.glyph]] code and points
//              [[a, b, pen], ...] in the order of the file
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/device_file.h"

namespace trellis::drv {

inline constexpr const char* kDefaultRomanFont = "/usr/share/hershey-fonts/rowmans.jhf";

struct TextError {
  int line = 0;         // 1-based line of the text; 0 when no line applies (a missing key)
  std::string message;  // names the key: "limits.dataSetMax: 25 is outside 0 to 20"
};

struct DriverText {
  std::optional<DeviceFileImage> image;  // empty when any error was found
  std::vector<TextError> errors;
  std::vector<int> simplified;  // glyphs the font conversion thinned
};

// Reads a description. Relative font paths are taken from `baseDir`.
[[nodiscard]] DriverText parseDriverText(std::string_view text,
                                         const std::filesystem::path& baseDir);

// Writes the description of `image`, its font inline; building the text
// again gives the same file byte for byte.
[[nodiscard]] std::string writeDriverText(const DeviceFileImage& image);

// The section of the description that holds a fixed-part value.
[[nodiscard]] const char* sectionOf(const DeviceFieldInfo& field);

// Real number text that reads back (through double) as exactly `value`.
[[nodiscard]] std::string realText(float value);

}  // namespace trellis::drv
