/*
 * Turns the text of a Hershey font into glyph records, and a record into an outline in cell units.
 * parseJhf joins a glyph's lines, reads its character pairs into strokes and stops at the first
 * fault with a message. cellOutline then works on one record at a time, so the two share nothing
 * but HersheyGlyph.
 */
#include "hershey_font.h"

#include <charconv>
#include <cstddef>

namespace trellis::drv {
namespace {

// Fails on an all-blank field, on overflow and on anything left after the digits, so "12x" is no
// number.
bool readNumber(std::string_view field, int& out) {
  std::size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  field.remove_prefix(start);
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
  return ec == std::errc() && end == field.data() + field.size();
}

}  // namespace

JhfParse parseJhf(std::string_view text) {
  JhfParse result;
  std::vector<std::string_view> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    HersheyGlyph glyph;
    int count = 0;
    // Ten characters cover the header and the bounds pair, which makes data[0] and data[1] below
    // exist.
    if (line.size() < 10 || !readNumber(line.substr(0, 5), glyph.number) ||
        !readNumber(line.substr(5, 3), count) || count < 1) {
      result.error = where + "not a glyph header (5-digit number, 3-digit vertex count)";
      return result;
    }
    std::string data(line.substr(8));
    const std::size_t first = i;
    while (data.size() < 2 * static_cast<std::size_t>(count) && i + 1 < lines.size()) {
      data += lines[++i];
    }
    if (data.size() < 2 * static_cast<std::size_t>(count)) {
      result.error = "line " + std::to_string(first + 1) + ": glyph " +
                     std::to_string(glyph.number) + " ends before its " + std::to_string(count) +
                     " vertices";
      return result;
    }
    glyph.left = data[0] - 'R';
    glyph.right = data[1] - 'R';
    bool penUp = true;
    // Pair 0 held the bounds. A count of 3 with "MWRFRT" gives bounds -5 and 5 and one stroke from
    // (0, -12) to (0, 2).
    for (int v = 1; v < count; ++v) {
      const char cx = data[2 * v], cy = data[2 * v + 1];
      if (cx == ' ' && cy == 'R') {
        penUp = true;
        continue;
      }
      // A stroke is opened by its first vertex, not by the pen lift, so repeated lifts leave no
      // empty strokes.
      if (penUp) glyph.strokes.emplace_back();
      penUp = false;
      glyph.strokes.back().emplace_back(cx - 'R', cy - 'R');
    }
    result.glyphs.push_back(std::move(glyph));
  }
  return result;
}

Outline cellOutline(const HersheyGlyph& glyph) {
  const double centre = (glyph.left + glyph.right) / 2.0;
  Outline out;
  for (const auto& stroke : glyph.strokes) {
    Stroke s;
    for (const auto& [x, y] : stroke) {
      // With bounds -5 and 5, x = 0 lands on 15; y = 9 becomes 0 and y = -12 becomes 24.
      s.push_back({15.0 + (x - centre) * kHersheyScale, (kHersheyBaseline - y) * kHersheyScale});
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace trellis::drv
