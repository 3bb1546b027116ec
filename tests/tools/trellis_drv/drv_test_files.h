// Small helpers for the driver tool's tests: a scratch folder per test and
// whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace trellis::drv::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test runs of several build folders apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("trellis_drv_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  [[nodiscard]] std::filesystem::path path(const std::string& name) const { return dir_ / name; }

  std::filesystem::path dir_;
};

inline std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::vector<std::uint8_t> readAll(const std::filesystem::path& p) {
  const std::string s = readText(p);
  return {s.begin(), s.end()};
}
inline void writeText(const std::filesystem::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}
inline void writeAll(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
  writeText(p, std::string(b.begin(), b.end()));
}

inline std::filesystem::path defaultDriver(const std::string& name) {
  return std::filesystem::path(TRELLIS_DRIVER_DIR) / name;
}
inline std::filesystem::path driverSource(const std::string& name) {
  return std::filesystem::path(TRELLIS_SOURCE_DIR) / "drivers" / name;
}

}  // namespace trellis::drv::testing
