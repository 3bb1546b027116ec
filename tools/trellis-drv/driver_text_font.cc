// Inline fonts of a driver description: [[font.glyph]] tables with a code
// and at most 52 [a, b, pen] points, in the order of the file.
#include <cstdint>
#include <string>

#include "driver_text_toml.h"

namespace trellis::drv {
namespace {

void error(std::vector<TextError>& errors, const toml::node* at, std::string message) {
  errors.push_back({at ? lineOf(*at) : 0, std::move(message)});
}

// [a, b, pen]: a and b -81 to 174 (the signed-byte rule), pen 0 to 255.
bool point(const toml::node& n, const std::string& key, std::uint8_t* out,
           std::vector<TextError>& errors) {
  // out is filled value by value, so a failure can leave it partly written; the caller then drops
  // the whole glyph.
  const toml::array* a = n.as_array();
  if (a == nullptr || a->size() != 3) {
    error(errors, &n, key + ": expected [a, b, pen]");
    return false;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const toml::node& e = *a->get(k);
    // The values from -81 to 174 are 256 in number, exactly as many as a byte holds, so no two
    // coordinates share one.
    const std::int64_t lo = k < 2 ? -81 : 0, hi = k < 2 ? 174 : 255;
    if (!e.is_integer() || e.as_integer()->get() < lo || e.as_integer()->get() > hi) {
      error(errors, &e,
            key + ": " +
                (k < 2 ? "coordinates are integers -81 to 174" : "pen is an integer 0 to 255"));
      return false;
    }
    const auto v = static_cast<int>(e.as_integer()->get());
    // Negative values wrap by 256: -81 is stored as 175 and -1 as 255, while 0 to 174 stay as they
    // are. signedCoordinate in the writer undoes this.
    out[k] = static_cast<std::uint8_t>(v < 0 ? v + 256 : v);
  }
  return true;
}

}  // namespace

const char* typeName(const toml::node& n) {
  switch (n.type()) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a real number";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      return "a table";
    default:
      return "a date or time";
  }
}

void readInlineGlyphs(const toml::node& n, DeviceFileImage& image, std::vector<TextError>& errors) {
  const toml::array* glyphs = n.as_array();
  // The test for tables is what lets the loop use as_table() without a null check.
  if (glyphs == nullptr || !glyphs->is_array_of_tables()) {
    error(errors, &n, "font.glyph: expected an array of tables ([[font.glyph]])");
    return;
  }
  for (std::size_t i = 0; i < glyphs->size(); ++i) {
    const toml::table& g = *glyphs->get(i)->as_table();
    const std::string key = "font.glyph[" + std::to_string(i + 1) + "]";
    for (auto&& [k, v] : g) {
      // An unknown key is reported but the glyph is still read, so its other mistakes appear in
      // the same run.
      if (k.str() != "code" && k.str() != "points")
        error(errors, &v, key + "." + std::string(k.str()) + ": unknown key");
    }
    const toml::node* code = g.get("code");
    const toml::node* points = g.get("points");
    if (code == nullptr || points == nullptr) {
      error(errors, &g, key + ": needs code and points");
      continue;
    }
    // The range is tested on the 64-bit value, before it is narrowed and used as an index into
    // glyphs.
    if (!code->is_integer() || code->as_integer()->get() < kFirstFontCode ||
        code->as_integer()->get() > kLastFontCode) {
      error(errors, code, key + ".code: expected an integer 32 to 185");
      continue;
    }
    const toml::array* list = points->as_array();
    if (list == nullptr || list->size() > kMaxStrokePoints) {
      error(errors, points,
            key + ".points: expected an array of at most 52 points, found " +
                (list ? std::to_string(list->size()) + " points" : typeName(*points)));
      continue;
    }
    const int c = static_cast<int>(code->as_integer()->get());
    StrokeGlyph glyph;
    glyph.count = static_cast<std::uint8_t>(list->size());
    bool ok = true;
    // Point j takes bytes 3j to 3j + 2. The loop ends at the first bad point, so a glyph gives at
    // most one such message; an empty list gives a glyph with count 0.
    for (std::size_t j = 0; j < list->size() && ok; ++j) {
      ok = point(*list->get(j), key + ".points[" + std::to_string(j + 1) + "]",
                 &glyph.points[3 * j], errors);
    }
    if (!ok) continue;
    // Only a glyph that passed the tests on its code and points gets here. Code 65 goes to slot
    // 33, and its place in the description is kept in fontOrder, which writeDriverText follows.
    image.profile.strokeFont.glyphs[static_cast<std::size_t>(c - kFirstFontCode)] = glyph;
    image.fontOrder.push_back(c);
  }
}

}  // namespace trellis::drv
