// The benchmark picture: a frame and 20 data sets of 1000 points, each point
// a plot symbol, as a plot file, its data files and a driver with symbols.
// Shared by the renderer benchmark and the generator that render_compare.sh
// runs, so both measure the same file.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output/device_file.h"
#include "output/plot_file_writer.h"
#include "platform/byte_stream.h"
#include "session/records.h"

namespace trellis::bench {

inline constexpr int kSets = 20;
inline constexpr int kPointsPerSet = 1000;
inline constexpr float kXMin = 0.0f, kXMax = 10.0f, kYMin = -2.2f, kYMax = 2.2f;
inline constexpr float kFrameLeft = 1.5f, kFrameRight = 7.5f, kFrameBottom = 2.5f, kFrameTop = 8.5f;
inline constexpr float kSymbolSize = 0.1f;

inline float dataX(int point) { return kXMax * static_cast<float>(point) / (kPointsPerSet - 1); }
inline float dataY(int set, int point) {
  const float x = dataX(point);
  return std::sin(x + 0.3f * static_cast<float>(set)) * (1.0f + 0.05f * static_cast<float>(set));
}

// Codes draw 2, move 3, text 4 and eleven symbol glyphs (175 to 185) of up
// to eight strokes each, centred on the cell origin.
inline DeviceProfile benchDevice() {
  DeviceProfile device;
  device.description.assign("Renderer benchmark, US letter");
  device.monitorType = 3;
  device.drawCode = 2;
  device.moveCode = 3;
  device.textCode = 4;
  device.symbolSize = kSymbolSize;
  for (int code = 175; code <= 185; ++code) {
    // A regular polygon of 3 to 13 corners, radius 12 thirtieths.
    const int corners = 3 + (code - 175);
    StrokeGlyph& glyph = device.strokeFont.glyphs[static_cast<std::size_t>(code - kFirstFontCode)];
    glyph.count = static_cast<std::uint8_t>(corners + 1);
    for (int j = 0; j <= corners; ++j) {
      const double angle = 6.283185307179586 * (j % corners) / corners;
      const int a = static_cast<int>(std::lround(12.0 * std::cos(angle)));
      const int b = static_cast<int>(std::lround(12.0 * std::sin(angle)));
      glyph.points[3 * static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(a & 0xFF);
      glyph.points[3 * static_cast<std::size_t>(j) + 1] = static_cast<std::uint8_t>(b & 0xFF);
      glyph.points[3 * static_cast<std::size_t>(j) + 2] = j == 0 ? 3 : 2;
    }
  }
  return device;
}

inline std::vector<std::uint8_t> benchDriverBytes() {
  DeviceFileImage image;
  image.profile = benchDevice();
  image.reservedValues.assign(kDeviceReservedValueCount, 0);
  return encodeDeviceFile(image);
}

// The plot file with the given codes: the frame, then every point as a
// one-character symbol record, then the end record.
inline std::vector<std::uint8_t> benchPlotBytes(const DeviceProfile& device) {
  MemoryByteSink sink;
  PlotFileWriter writer(sink, "bench.plt");
  writer.writePoint(kFrameLeft, kFrameBottom, device.moveCode);
  writer.writePoint(kFrameRight, kFrameBottom, device.drawCode);
  writer.writePoint(kFrameRight, kFrameTop, device.drawCode);
  writer.writePoint(kFrameLeft, kFrameTop, device.drawCode);
  writer.writePoint(kFrameLeft, kFrameBottom, device.drawCode);
  for (int set = 0; set < kSets; ++set) {
    const std::string symbol(1, static_cast<char>(175 + set % 11));
    for (int point = 0; point < kPointsPerSet; ++point) {
      const float px =
          kFrameLeft + (dataX(point) - kXMin) / (kXMax - kXMin) * (kFrameRight - kFrameLeft);
      const float py =
          kFrameBottom + (dataY(set, point) - kYMin) / (kYMax - kYMin) * (kFrameTop - kFrameBottom);
      writer.writeText(px, py, device.textCode, kSymbolSize, 0, symbol);
    }
  }
  writer.writeEnd();
  return sink.bytes();
}

// Data file of set `set` (0 to 19): one "x y" pair a line.
inline std::string benchDataText(int set) {
  std::string text;
  char line[64];
  for (int point = 0; point < kPointsPerSet; ++point) {
    std::snprintf(line, sizeof line, "%.6g %.6g\n", dataX(point), dataY(set, point));
    text += line;
  }
  return text;
}

}  // namespace trellis::bench
