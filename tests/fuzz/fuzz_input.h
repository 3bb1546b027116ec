// Small helpers shared by the fuzz targets: the input as text, split into
// records at line feeds (a trailing carriage return is kept, as a data file
// written on another system would have it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trellis::fuzz {

inline std::string_view asText(const std::uint8_t* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

inline std::vector<std::string> splitRecords(std::string_view data) {
  std::vector<std::string> records;
  while (!data.empty()) {
    const std::size_t nl = data.find('\n');
    records.emplace_back(data.substr(0, nl));
    if (nl == std::string_view::npos) break;
    data.remove_prefix(nl + 1);
  }
  return records;
}

// Stops the run with a message libFuzzer records as a crash: a property of
// the code under test did not hold.
[[noreturn]] void propertyFailed(const char* what);

}  // namespace trellis::fuzz
