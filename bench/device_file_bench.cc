// Decoding and encoding TRELLIS.DRV: a fixed part and a full font of 154
// entries of 30 points each, about the size of the default drivers.
#include <benchmark/benchmark.h>

#include "output/device_file.h"

namespace {

std::vector<std::uint8_t> fullDriver() {
  trellis::DeviceFileImage image;
  image.profile.description.assign("Benchmark driver");
  for (auto& glyph : image.profile.strokeFont.glyphs) {
    glyph.count = 30;
    for (std::size_t i = 0; i < 90; ++i) glyph.points[i] = static_cast<std::uint8_t>(i % 31);
  }
  return trellis::encodeDeviceFile(image);
}

void BM_DecodeDeviceFile(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = fullDriver();
  for (auto _ : state) {
    auto decoded = trellis::decodeDeviceFile(bytes);
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeDeviceFile);

void BM_EncodeDeviceFile(benchmark::State& state) {
  const auto image = trellis::decodeDeviceFile(fullDriver()).image.value();
  for (auto _ : state) {
    auto bytes = trellis::encodeDeviceFile(image);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EncodeDeviceFile);

}  // namespace
