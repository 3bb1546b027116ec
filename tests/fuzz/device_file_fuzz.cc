// Fuzzes the TRELLIS.DRV loader. A file it accepts must encode again to a
// file that decodes to the same bytes: a driver file that loads once loads
// every time, and the tools that rewrite driver files lose nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "fuzz_input.h"
#include "output/device_file.h"

using namespace trellis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const DeviceFileDecoded decoded = decodeDeviceFile(std::span<const std::uint8_t>(bytes, size));
  if (!decoded.image) {
    if (decoded.errors.empty()) fuzz::propertyFailed("a refused file without a reason");
    for (const DeviceFileProblem& problem : decoded.errors) {
      if (problem.message.empty()) fuzz::propertyFailed("an empty reason");
    }
    return 0;
  }
  if (!decoded.errors.empty()) fuzz::propertyFailed("an accepted file with errors");
  const std::vector<std::uint8_t> encoded = encodeDeviceFile(*decoded.image);
  // Without a code given twice, the file is its own encoding up to the end
  // of the entry for 185 (the reader ignores what follows). A code given
  // twice keeps its last entry, which is then written at both places.
  std::set<int> codes(decoded.image->fontOrder.begin(), decoded.image->fontOrder.end());
  if (codes.size() == decoded.image->fontOrder.size() &&
      !std::equal(encoded.begin(), encoded.end(), bytes)) {
    fuzz::propertyFailed("decoding and encoding changed the file");
  }
  const DeviceFileDecoded again = decodeDeviceFile(encoded);
  if (!again.image) fuzz::propertyFailed("the encoded file is refused");
  if (encodeDeviceFile(*again.image) != encoded) fuzz::propertyFailed("encoding is not stable");
  return 0;
}
