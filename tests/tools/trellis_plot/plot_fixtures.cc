#include "tools/trellis_plot/plot_fixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "support/session_fakes.h"

namespace trellis::plot::testing {

namespace {

void setGlyph(StrokeFont& font, int code, std::vector<std::array<int, 3>> points) {
  StrokeGlyph& glyph = font.glyphs[static_cast<std::size_t>(code - kFirstFontCode)];
  glyph.count = static_cast<std::uint8_t>(points.size());
  for (std::size_t j = 0; j < points.size(); ++j) {
    for (std::size_t k = 0; k < 3; ++k) {
      glyph.points[3 * j + k] = static_cast<std::uint8_t>(points[j][k] & 0xFF);
    }
  }
}

}  // namespace

DeviceProfile fixtureDevice() {
  DeviceProfile device = trellis::testing::testDeviceProfile();
  setGlyph(device.strokeFont, 'A', {{0, 0, 3}, {10, 30, 2}, {20, 0, 2}});
  setGlyph(device.strokeFont, '-', {{0, 0, 3}, {0, 15, 3}, {30, 15, 2}});
  setGlyph(device.strokeFont, 175,
           {{-10, -10, 3}, {10, -10, 2}, {10, 10, 2}, {-10, 10, 2}, {-10, -10, 2}});
  return device;
}

std::vector<std::uint8_t> plotBytes(const std::function<void(PlotFileWriter&)>& body) {
  MemoryByteSink sink;
  PlotFileWriter writer(sink, "fixture.plt");
  body(writer);
  return sink.bytes();
}

std::vector<std::uint8_t> framePlot() {
  return plotBytes([](PlotFileWriter& w) {
    w.writePoint(1.5f, 2.5f, 3);
    w.writePoint(7.5f, 2.5f, 2);
    w.writePoint(7.5f, 8.5f, 2);
    w.writePoint(1.5f, 8.5f, 2);
    w.writePoint(1.5f, 2.5f, 2);
    w.writeEnd();
  });
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() /
          ("trellis-plot-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(root_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::vector<std::string> ScratchFolder::names() const {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    out.push_back(entry.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void ScratchFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchFolder::write(const std::string& name, const std::string& text) const {
  std::ofstream out(path(name), std::ios::binary);
  out << text;
}

std::string ScratchFolder::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace trellis::plot::testing
