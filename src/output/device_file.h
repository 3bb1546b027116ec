// The byte layout of TRELLIS.DRV: decoding exactly as INIPLT reads it, and
// encoding for the tools that build driver files. docs/device-file-format.md
// documents every byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "output/device_file_format.h"
#include "session/records.h"

namespace trellis {

// Everything the file holds, including the reserved values INIPLT reads and
// never uses, so that a file decoded and encoded again is byte-identical.
struct DeviceFileImage {
  DeviceProfile profile;                       // screenWidth and screenHeight are not in the file
  std::array<std::uint8_t, 5> reservedText{};  // bytes 40-44
  std::uint32_t reservedGroup1 = 0;            // bytes 45-48
  // The 4-byte reserved values of groups 2, 3, 5 and 7 in file order.
  std::vector<std::uint32_t> reservedValues;
  // Codes that have a font entry, in the order of the file (185 last).
  std::vector<int> fontOrder;
};

struct DeviceFileProblem {
  std::size_t offset = 0;  // byte offset in the file
  std::string message;     // e.g. "stroke count 60 exceeds 52"
};

struct DeviceFileDecoded {
  std::optional<DeviceFileImage> image;   // empty when the file is refused
  std::vector<DeviceFileProblem> errors;  // why it was refused
};

// One 4-byte value of the fixed part (bytes 49 to 532). `name` is the field's
// name in the DeviceProfile; the frame corners, the legend slots and the
// four title lengths are arrays, told apart by `index` (-1 for a scalar,
// 0 and 1 for a corner's x and y). Reserved values have no accessors and
// `index` counts them in file order (DeviceFileImage::reservedValues).
enum class DeviceFieldKind { kReal, kInteger, kCode, kReserved };
struct DeviceFieldInfo {
  const char* name;
  int index;
  std::size_t offset;
  DeviceFieldKind kind;
  int group;                                   // 1 to 7
  std::uint32_t (*get)(const DeviceProfile&);  // the value's four bytes, little-endian order
  void (*set)(DeviceProfile&, std::uint32_t);
};

// Every 4-byte value of the fixed part in file order.
[[nodiscard]] std::span<const DeviceFieldInfo> deviceFileFields();

// Reads the 533-byte fixed part and the stroke font. A file that ends early,
// a font code outside 32 to 185 or a count above 52 refuses the file: no
// partial profile is returned. After a bad entry reading goes on (its count
// still gives its length), so `errors` holds every problem, in file order.
[[nodiscard]] DeviceFileDecoded decodeDeviceFile(std::span<const std::uint8_t> bytes);

// Writes the fixed part and the font entries (in `fontOrder`, or code order
// 32 to 185 when it is empty, ending with 185). The output is always a file
// the decoder accepts: 185 is added when missing and nothing follows it,
// codes outside 32 to 185 are left out, counts above 52 are cut to 52.
[[nodiscard]] std::vector<std::uint8_t> encodeDeviceFile(const DeviceFileImage& image);

}  // namespace trellis
