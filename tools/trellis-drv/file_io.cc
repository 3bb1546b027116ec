#include "file_io.h"

#include <fstream>
#include <iterator>

#include "platform/atomic_file.h"

namespace trellis::drv {

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                           std::span<const std::uint8_t> bytes) {
  return writeFileAtomically(path.string(), bytes);
}

}  // namespace trellis::drv
