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

#include "compose/plot.h"
#include "format/record_io.h"
#include "platform/braille_picture.h"
#include "platform/emulated_screen.h"
#include "platform/picture_scale.h"
#include "session/session.h"

namespace trellis {
namespace {

class QuietConsole final : public Console {
 public:
  void writeRecord(std::string_view, bool) override {}
  void clearTextScreen() override {}
  void writeErrorLine(std::string_view) override {}
  RecordSource& keyboard() override { return keys_; }

 private:
  StringRecordSource keys_;
};

// Data files held in memory.
class DataFiles final : public FileSystem {
 public:
  std::map<std::string, std::vector<std::string>> files;
  std::unique_ptr<RecordSource> openText(const std::string& path) override {
    const auto it = files.find(path);
    if (it == files.end()) return nullptr;
    return std::make_unique<StringRecordSource>(it->second);
  }
  std::unique_ptr<ByteSource> openBinary(const std::string&) override { return nullptr; }
  std::unique_ptr<ByteSink> create(const std::string&) override { return nullptr; }
  bool remove(const std::string&) override { return false; }
  std::unique_ptr<RecordSink> openNullDevice() override {
    return std::make_unique<NullRecordSink>();
  }
};

class UnusedChannel final : public PlotChannel {
 public:
  void writePoint(float, float, std::uint32_t) override {}
  void writeText(float, float, std::uint32_t, float, std::uint32_t, std::string_view) override {}
};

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
  DeviceProfile d;
  d.monitorType = 3;
  d.screenWidth = 640;
  d.screenHeight = 350;
  d.symbolSize = 0.1f;
  d.xAxisLength = 6.0f, d.yAxisLength = 6.0f;
  d.frameCorner1 = {1.5f, 2.5f}, d.frameCorner2 = {7.5f, 2.5f};
  d.frameCorner3 = {7.5f, 8.5f}, d.frameCorner4 = {1.5f, 8.5f};
  d.mainTitleX = 1.5f, d.mainTitleY = 9.6f, d.mainTitleSize = 0.2f;
  d.subtitleX = 1.5f, d.subtitleY = 9.2f, d.subtitleSize = 0.14f;
  d.leftYTitleX = 0.6f, d.leftYTitleY = 3.0f, d.yTitleSize = 0.14f, d.yTitleDirection = 1;
  d.leftYCaptionX = 0.3f, d.leftYCaptionY = 2.5f, d.yCaptionSize = 0.1f, d.yCaptionDirection = 1;
  d.leftYLabelX = 0.8f, d.yLabelSize = 0.1f;
  d.leftTickLineX = 1.5f, d.leftMinorTickEndX = 1.55f, d.rightMinorMirrorStartX = 7.45f;
  d.rightTickLineX = 7.5f, d.rightMinorTickEndX = 7.55f, d.leftMajorTickEndX = 1.4f;
  d.rightMajorTickLineX = 7.5f, d.rightMajorMirrorEndX = 7.4f, d.rightMajorTickEndX = 7.6f;
  d.xTitleX = 3.0f, d.xTitleY = 1.6f, d.xTitleSize = 0.14f;
  d.xCaptionX = 5.0f, d.xCaptionY = 1.3f, d.xCaptionSize = 0.1f;
  d.xLabelY = 2.2f, d.xLabelSize = 0.1f;
  d.bottomTickLineY = 2.5f, d.bottomMinorTickEndY = 2.55f, d.topMinorTickStartY = 8.45f;
  d.topMinorTickEndY = 8.5f, d.bottomMajorTickEndY = 2.4f, d.topMajorTickStartY = 8.5f;
  d.topMajorTickEndY = 8.4f;
  d.legendTextSize = 0.1f;
  for (std::size_t i = 0; i < kMaxLegends; ++i) {
    d.legendSlotX[i] = i < 5 ? 1.6f : 4.6f;
    d.legendSlotY[i] = 1.1f - 0.2f * static_cast<float>(i % 5);
  }
  d.superscriptSizeChange = -0.03f, d.superscriptRaise = 0.07f, d.superscriptShift = -0.07f;
  // Every character a closed outline of 12 strokes round its cell, like a
  // busy real glyph.
  for (StrokeGlyph& g : d.strokeFont.glyphs) {
    g.count = 13;
    for (int j = 0; j < 13; ++j) {
      const double angle = j * 2.0 * 3.14159265358979 / 12.0;
      g.points[static_cast<std::size_t>(3 * j)] = static_cast<std::uint8_t>(15 + 12 * std::cos(angle));
      g.points[static_cast<std::size_t>(3 * j + 1)] = static_cast<std::uint8_t>(15 + 12 * std::sin(angle));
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
  QuietConsole console;
  DataFiles files;
  EmulatedScreen screen;
  Session session;
  UnusedChannel channel;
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
