// Reading TRELLIS.DRV from a byte source without trusting its length: no
// more is read than the largest driver file can hold, so an endless source
// (/dev/zero, a pipe that never ends) costs a few kilobytes and a clear
// message.
#pragma once

#include <cstddef>

#include "output/device_file.h"
#include "platform/byte_stream.h"

namespace trellis {

// At most this many problems are kept; the last then counts the rest.
inline constexpr std::size_t kMaxDeviceFileProblems = 20;

// Reads at most kDeviceFileMaxSize bytes and decodes them; what follows the
// entry for code 185 is never needed. A source that fails gives the error
// "cannot be read" at the byte where it failed; one that goes on past the
// largest size without the entry for 185 gives one error saying so.
[[nodiscard]] DeviceFileDecoded readDeviceFile(ByteSource& source);

}  // namespace trellis
