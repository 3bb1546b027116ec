// The stages of trellis-plot on the benchmark picture (20 sets of 1000
// symbols): decoding, building the picture, the PNG drawn by cairo and the
// vector writers. Built by tools/trellis-plot/CMakeLists.txt because it
// needs cairo.
#include <benchmark/benchmark.h>

#include "bench_plot_data.h"
#include "output/plot_file_reader.h"
#include "trellis-plot/cairo_render.h"
#include "trellis-plot/hpgl_writer.h"
#include "trellis-plot/page_writer.h"
#include "trellis-plot/picture.h"

namespace {

using namespace trellis;

const DeviceProfile& device() {
  static const DeviceProfile d = bench::benchDevice();
  return d;
}

const std::vector<std::uint8_t>& plotBytes() {
  static const std::vector<std::uint8_t> bytes = bench::benchPlotBytes(device());
  return bytes;
}

const plot::Picture& picture() {
  static const plot::Picture p = [] {
    MemoryByteSource source(plotBytes());
    return plot::buildPicture(decodePlotFile(source, PlotRecordCodes::of(device())).records,
                              device().strokeFont, plot::PenMap{});
  }();
  return p;
}

void BM_Decode(benchmark::State& state) {
  for (auto _ : state) {
    MemoryByteSource source(plotBytes());
    benchmark::DoNotOptimize(decodePlotFile(source, PlotRecordCodes::of(device())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plotBytes().size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_BuildPicture(benchmark::State& state) {
  MemoryByteSource source(plotBytes());
  const auto records = decodePlotFile(source, PlotRecordCodes::of(device())).records;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plot::buildPicture(records, device().strokeFont, plot::PenMap{}));
  }
}
BENCHMARK(BM_BuildPicture)->Unit(benchmark::kMillisecond);

void BM_Render(benchmark::State& state, plot::Format format) {
  const plot::RenderOptions options{150, 0.5};
  for (auto _ : state) {
    benchmark::DoNotOptimize(format == plot::Format::png
                                 ? plot::renderWithCairo(picture(), format, options)
                                 : plot::writeVectorPage(picture(), format, 0.5));
  }
}
BENCHMARK_CAPTURE(BM_Render, png150, plot::Format::png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, svg, plot::Format::svg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, pdf, plot::Format::pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, ps, plot::Format::ps)->Unit(benchmark::kMillisecond);

void BM_Hpgl(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plot::writeHpgl(picture()));
}
BENCHMARK(BM_Hpgl)->Unit(benchmark::kMillisecond);

// PNG at 150 dpi by threads and rows a band (0: the defaults); one thread
// with one band of the whole page is the plain drawing the bands match.
void BM_RenderPngBands(benchmark::State& state) {
  plot::RenderOptions options{150, 0.5};
  options.threads = static_cast<int>(state.range(0));
  options.bandRows = static_cast<int>(state.range(1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(plot::renderWithCairo(picture(), plot::Format::png, options));
  }
}
BENCHMARK(BM_RenderPngBands)
    ->ArgNames({"threads", "rows"})
    ->Args({1, 100000})
    ->Args({1, 64})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({8, 64})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
