// PLOT on 20 data sets of 1000 points each: a linear graph and a log-log
// graph, methods 2 (line) and 3 (line and symbols) with all eleven symbols,
// written into memory and into a real file. Reports points per second and
// the bytes of one plot file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_session.h"
#include "compose/plot.h"
#include "output/plot_file_writer.h"
#include "platform/byte_stream.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/screen.h"
#include "session/session.h"

namespace trellis {
namespace {

using bench::DataFiles;
using bench::letterLayout;
using bench::QuietConsole;

constexpr int kSets = 20;
constexpr int kPoints = 1000;

class FileSink final : public ByteSink {
 public:
  explicit FileSink(const char* path) : file_(std::fopen(path, "wb")) {}
  ~FileSink() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  bool write(std::span<const std::uint8_t> bytes) override {
    return file_ != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  }
  bool close() override {
    const bool ok = file_ != nullptr && std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  std::FILE* file_;
};

// Counts the bytes and keeps none: the memory end of the writer.
class CountingSink final : public ByteSink {
 public:
  bool write(std::span<const std::uint8_t> bytes) override {
    count += bytes.size();
    return true;
  }
  bool close() override { return true; }
  std::uint64_t count = 0;
};

struct Bench {
  QuietConsole console;
  DataFiles files;
  NullScreen screen;
  Session session{console, files, screen};
  NullRecordSink quiet;

  explicit Bench(bool logLog) {
    session.units.consoleOut = &quiet;
    session.device = letterLayout();
    GraphDefinition& g = session.graph;
    g.graphType = logLog ? 4 : 1;
    g.mainTitle.assign("TWENTY SETS OF 1000 POINTS");
    g.mainTitleLength = 26;
    g.dataSetCount = kSets;
    g.legendWanted = true;
    auto linear = [](AxisSpec& a, float start, float end) {
      a.startValue = start, a.endValue = end, a.labeledDivisions = 10, a.ticksPerDivision = 5;
      a.decimals = 1, a.grid = true;
    };
    linear(g.xAxis, 0.0f, 10.0f);
    linear(g.leftAxis, -2.5f, 2.5f);
    g.xAxis.firstPower = -1, g.xAxis.decades = 3;
    g.leftAxis.firstPower = -2, g.leftAxis.decades = 4;
    for (int s = 0; s < kSets; ++s) {
      DataSetSpec& set = g.dataSets[static_cast<std::size_t>(s)];
      char file[16];
      std::snprintf(file, sizeof file, "SET%d.DAT", s + 1);
      const std::string name = file;
      set.dataFileName.assign(name);
      set.formatText.assign("*");
      set.xBeforeY = true;
      set.onLeftAxis = true;
      set.method = s % 2 == 0 ? 3 : 2;
      set.symbolCode = 175 + s % 11;
      set.symbolEvery = 1;
      char legend[16];
      const int length = std::snprintf(legend, sizeof legend, "set %d", s + 1);
      set.legend.assign(std::string_view(legend, static_cast<std::size_t>(length)));
      set.legendLength = length;
      std::vector<std::string>& records = files.files[name];
      for (int k = 0; k < kPoints; ++k) {
        const float x = 0.1f + 9.8f * static_cast<float>(k) / kPoints;
        const float wave = std::sin(x + 0.3f * static_cast<float>(s));
        const float y = logLog ? std::pow(10.0f, 1.5f * wave) : 2.2f * wave;
        char line[64];
        std::snprintf(line, sizeof line, "%.5g %.5g", static_cast<double>(x),
                      static_cast<double>(y));
        records.emplace_back(line);
      }
    }
  }
};

void report(benchmark::State& state, std::uint64_t bytes) {
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(kSets * kPoints),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file bytes"] = static_cast<double>(bytes);
}

void BM_PlotIntoMemory(benchmark::State& state) {
  Bench bench(state.range(0) != 0);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    PlotFileWriter writer(sink, "BENCH.PLT");
    PLOT(bench.session, writer);
    writer.writeEnd();
    bytes = writer.bytesWritten();
    benchmark::DoNotOptimize(sink.count);
  }
  report(state, bytes);
}
BENCHMARK(BM_PlotIntoMemory)->ArgName("logLog")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlotIntoFile(benchmark::State& state) {
  Bench bench(state.range(0) != 0);
  const std::string path = "/tmp/trellis_plot_bench_" + std::to_string(state.range(0)) + ".plt";
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    FileSink sink(path.c_str());
    PlotFileWriter writer(sink, path);
    PLOT(bench.session, writer);
    writer.writeEnd();
    writer.close();
    bytes = writer.bytesWritten();
  }
  std::remove(path.c_str());
  report(state, bytes);
}
BENCHMARK(BM_PlotIntoFile)->ArgName("logLog")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellis
