// The preview of a full graph: 20 data sets of 1000 points drawn with
// symbols, from the start of the preview (video mode set) to the first
// frame handed to a back end, and what the back ends then do with it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_session.h"
#include "compose/plot.h"
#include "format/record_io.h"
#include "platform/braille_picture.h"
#include "platform/emulated_screen.h"
#include "platform/picture_scale.h"
#include "session/session.h"

namespace trellis {
namespace {

// Counts the frames it is handed and never waits.
class CountingDisplay final : public PreviewDisplay {
 public:
  explicit CountingDisplay(int& frames) : frames_(frames) {}
  void open(const Framebuffer&, std::string_view) override {}
  void show(const Framebuffer&) override { ++frames_; }
  void waitForKey() override {}
  void close() override {}

 private:
  int& frames_;
};

DeviceProfile benchDevice() {
  DeviceProfile d = bench::letterLayout();
  d.symbolSize = 0.1f;
  // Every character a closed outline of 12 strokes round its cell, like a
  // busy real glyph.
  for (StrokeGlyph& g : d.strokeFont.glyphs) {
    g.count = 13;
    for (int j = 0; j < 13; ++j) {
      const double angle = j * 2.0 * 3.14159265358979 / 12.0;
      g.points[static_cast<std::size_t>(3 * j)] =
          static_cast<std::uint8_t>(15 + 12 * std::cos(angle));
      g.points[static_cast<std::size_t>(3 * j + 1)] =
          static_cast<std::uint8_t>(15 + 12 * std::sin(angle));
      g.points[static_cast<std::size_t>(3 * j + 2)] = 2;
    }
  }
  return d;
}

struct PreviewFixture {
  PreviewFixture()
      : screen(std::make_unique<CountingDisplay>(frames)), session(console, files, screen) {
    session.device = benchDevice();
    applyStartingValues(session.graph);
    GraphDefinition& g = session.graph;
    g.graphType = 1;
    g.mainTitle.assign("TWENTY SETS OF A THOUSAND POINTS");
    g.mainTitleLength = 32;
    for (AxisSpec* axis : {&g.xAxis, &g.leftAxis}) {
      axis->startValue = 0.0f, axis->endValue = 1000.0f;
      axis->labeledDivisions = 5, axis->ticksPerDivision = 2, axis->decimals = -1;
    }
    g.dataSetCount = 20;
    g.legendWanted = true;
    for (int i = 0; i < kMaxDataSets; ++i) {
      DataSetSpec& s = g.dataSets[static_cast<std::size_t>(i)];
      std::string name = "SET" + std::to_string(i + 1) + ".DAT";
      name.resize(Text127::size(), ' ');  // the field as the dialogue leaves it
      s.dataFileName.assign(name);
      name.erase(name.find(' '));
      s.formatText.assign("*");
      s.xBeforeY = true;
      s.onLeftAxis = true;
      s.method = 1;  // symbols only
      s.symbolCode = 175 + i % 11;
      s.symbolEvery = 1;
      s.legend.assign("SET " + std::to_string(i + 1));
      s.legendLength = static_cast<std::int32_t>(s.legend.trimmed().size());
      std::vector<std::string>& lines = files.files[name];
      for (int k = 0; k < kMaxPoints; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "%d %.3f", k,
                      500.0 + 450.0 * std::sin(0.01 * k + 0.3 * i));
        lines.emplace_back(line);
      }
    }
  }
  int frames = 0;
  bench::QuietConsole console;
  bench::DataFiles files;
  EmulatedScreen screen;
  Session session;
  bench::DiscardingChannel channel;
};

void BM_PreviewToFirstFrame(benchmark::State& state) {
  PreviewFixture f;
  for (auto _ : state) {
    f.session.units.previewActive = true;
    f.screen.setVideoMode(16);
    PLOT(f.session, f.channel);
    f.screen.waitForKey();  // the frame goes to the back end here
    f.screen.setVideoMode(2);
    f.session.units.previewActive = false;
  }
  if (f.frames != static_cast<int>(state.iterations())) state.SkipWithError("a frame was lost");
}
BENCHMARK(BM_PreviewToFirstFrame)->Unit(benchmark::kMillisecond);

// The window's share of the first frame: the picture scaled to 960 by 720.
void BM_ScaleForWindow(benchmark::State& state) {
  PreviewFixture f;
  f.session.units.previewActive = true;
  f.screen.setVideoMode(16);
  PLOT(f.session, f.channel);
  std::vector<std::uint32_t> argb;
  for (auto _ : state) {
    scalePicture(f.screen.framebuffer(), 960, 720, argb);
    benchmark::DoNotOptimize(argb.data());
  }
}
BENCHMARK(BM_ScaleForWindow)->Unit(benchmark::kMillisecond);

// The terminal's share: braille cells for a 200 by 60 terminal.
void BM_BrailleForTerminal(benchmark::State& state) {
  PreviewFixture f;
  f.session.units.previewActive = true;
  f.screen.setVideoMode(16);
  PLOT(f.session, f.channel);
  for (auto _ : state) {
    std::string out = renderBraille(f.screen.framebuffer(), 200, 60);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BrailleForTerminal)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellis
