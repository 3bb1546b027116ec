// Fuzzes the driver-description builder of trellis-drv (TOML text to a
// driver file image). Whatever it accepts must be a driver file the program
// loads, and its written description must build the same file again.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "driver_text.h"
#include "fuzz_input.h"
#include "output/device_file.h"

using namespace trellis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text = fuzz::asText(bytes, size);
  // A font path may name any file; keep the run away from devices that
  // never end.
  if (text.find("/dev") != std::string_view::npos || text.find("/proc") != std::string_view::npos ||
      text.find("/sys") != std::string_view::npos) {
    return 0;
  }
  const drv::DriverText parsed = drv::parseDriverText(text, "/nonexistent-fuzz-base");
  if (!parsed.image) {
    if (parsed.errors.empty()) fuzz::propertyFailed("a refused description without a reason");
    return 0;
  }
  if (!parsed.errors.empty()) fuzz::propertyFailed("an accepted description with errors");
  const std::vector<std::uint8_t> file = encodeDeviceFile(*parsed.image);
  if (!decodeDeviceFile(file).image) fuzz::propertyFailed("the built driver file does not load");
  const drv::DriverText again = drv::parseDriverText(drv::writeDriverText(*parsed.image), "/");
  if (!again.image) fuzz::propertyFailed("the written description does not build");
  if (encodeDeviceFile(*again.image) != file) fuzz::propertyFailed("the rebuilt file differs");
  return 0;
}
