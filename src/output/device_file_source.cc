#include "output/device_file_source.h"

#include <string>
#include <vector>

namespace trellis {

DeviceFileDecoded readDeviceFile(ByteSource& source) {
  // One byte more than the largest file tells a longer source from a full one.
  std::vector<std::uint8_t> bytes(kDeviceFileMaxSize + 1);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const std::size_t n = source.read(std::span(bytes).subspan(filled));
    filled += n;
    if (source.failed()) {
      DeviceFileDecoded failed;
      failed.errors.push_back({filled, "cannot be read"});
      return failed;
    }
    if (n == 0) break;
  }
  const bool longer = filled > kDeviceFileMaxSize;
  bytes.resize(longer ? kDeviceFileMaxSize : filled);
  DeviceFileDecoded decoded = decodeDeviceFile(bytes);
  if (decoded.image) return decoded;
  if (longer) {
    // The decoder saw the cut as the end of the file; say what really happened.
    std::erase_if(decoded.errors,
                  [](const DeviceFileProblem& p) { return p.message.starts_with("file ends"); });
    decoded.errors.push_back({kDeviceFileMaxSize, "no stroke font entry for code " +
                                                      std::to_string(kLastFontCode) + " within " +
                                                      std::to_string(kDeviceFileMaxSize) +
                                                      " bytes, the most a driver file holds"});
  }
  // A file of junk has a problem every two bytes; the first few tell enough.
  if (decoded.errors.size() > kMaxDeviceFileProblems) {
    const std::size_t more = decoded.errors.size() - (kMaxDeviceFileProblems - 1);
    const std::size_t at = decoded.errors[kMaxDeviceFileProblems - 1].offset;
    decoded.errors.resize(kMaxDeviceFileProblems - 1);
    decoded.errors.push_back({at, std::to_string(more) + " more problems not shown"});
  }
  return decoded;
}

}  // namespace trellis
