// Reading back what the composition routines drew into a recording channel:
// segments (a move and a draw, or a draw continuing the last one) and texts,
// in the order drawn, in page inches.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "session/records.h"
#include "session/session.h"
#include "support/session_fakes.h"

namespace trellis::testing {

struct Mark {
  enum class Kind { segment, text } kind = Kind::segment;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a text stands at (x1, y1)
  bool continued = false;                // the segment had no move of its own
  float size = 0;
  std::uint32_t direction = 0;
  std::string chars;
};

// REQUIRES: the channel was written with the codes of testDeviceProfile()
// (draw 2, move 3, text 4) and every draw follows a move or a draw.
inline std::vector<Mark> marksOf(const RecordingPlotChannel& channel) {
  std::vector<Mark> marks;
  float penX = NAN, penY = NAN;
  bool afterMove = false;
  for (const auto& call : channel.calls) {
    if (call.kind == RecordingPlotChannel::Call::Kind::text) {
      Mark m;
      m.kind = Mark::Kind::text;
      m.x1 = call.x, m.y1 = call.y, m.size = call.size, m.direction = call.direction;
      m.chars = call.chars;
      marks.push_back(m);
      afterMove = false;
      continue;
    }
    if (call.code == 3) {
      penX = call.x, penY = call.y, afterMove = true;
      continue;
    }
    Mark m;
    m.x1 = penX, m.y1 = penY, m.x2 = call.x, m.y2 = call.y;
    m.continued = !afterMove;
    marks.push_back(m);
    penX = call.x, penY = call.y, afterMove = false;
  }
  return marks;
}

inline std::vector<Mark> segmentsOf(const std::vector<Mark>& marks) {
  std::vector<Mark> out;
  for (const Mark& m : marks) {
    if (m.kind == Mark::Kind::segment) out.push_back(m);
  }
  return out;
}

inline std::vector<Mark> textsOf(const std::vector<Mark>& marks) {
  std::vector<Mark> out;
  for (const Mark& m : marks) {
    if (m.kind == Mark::Kind::text) out.push_back(m);
  }
  return out;
}

inline std::vector<std::string> charsOf(const std::vector<Mark>& texts) {
  std::vector<std::string> out;
  for (const Mark& m : texts) out.push_back(m.chars);
  return out;
}

// Gives every font glyph a two-point stroke, so that texts show on the
// preview as one screen line per character.
inline void giveFontStrokes(DeviceProfile& device) {
  for (auto& glyph : device.strokeFont.glyphs) {
    glyph.count = 2;
    glyph.points[0] = 0, glyph.points[1] = 0, glyph.points[2] = 3;
    glyph.points[3] = 20, glyph.points[4] = 30, glyph.points[5] = 2;
  }
}

// Linear and logarithmic scalings for test graphs.
inline void setLinear(AxisSpec& axis, float start, float end, std::int32_t divisions,
                      std::int32_t ticks, std::int32_t decimals, bool grid = false) {
  axis.startValue = start, axis.endValue = end;
  axis.labeledDivisions = divisions, axis.ticksPerDivision = ticks;
  axis.decimals = decimals, axis.grid = grid;
}
inline void setLog(AxisSpec& axis, std::int32_t firstPower, std::int32_t decades,
                   bool reversed = false) {
  axis.firstPower = firstPower, axis.decades = decades, axis.reversed = reversed;
}

}  // namespace trellis::testing
