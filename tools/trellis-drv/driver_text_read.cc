// Reading the text description of a driver file. Every problem is
// collected, each naming its key (and line where the key exists), so one
// run reports them all; no image is returned when there is any.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "driver_text.h"
#include "driver_text_toml.h"
#include "file_io.h"
#include "font_builder.h"

namespace trellis::drv {
namespace {

struct Range {
  const char* name;
  std::int64_t lo, hi;
};
// Values the program relies on: the capacities of its records (20 data
// sets, 127-character texts, 10 decades) and the twelve graph types.
constexpr Range kRanges[] = {
    {"monitorType", 1, 6},   {"titleMaxLength", 1, 127},     {"legendMaxLength", 1, 127},
    {"graphTypeMin", 1, 12}, {"graphTypeMax", 1, 12},        {"dataSetMin", 0, 20},
    {"dataSetMax", 0, 20},   {"minLabeledDivisions", 1, 99}, {"minTicksPerDivision", 1, 99},
    {"maxDecades", 1, 10},
};

// Decides by the end of the name which reals value() refuses at zero or below.
// superscriptSizeChange ends in neither suffix, so it may be zero or negative.
bool isPositiveSize(std::string_view name) {
  return (name.ends_with("Size") || name.ends_with("AxisLength"));
}

// Turns one parsed table into a DriverText. The read methods fill image_ as they go, even after an
// error, and add their messages to result_; the image is handed over only at the end of run(). An
// instance serves one run, because run() moves result_ out.
class Reader {
 public:
  Reader(const toml::table& root, std::filesystem::path baseDir)
      : root_(root), baseDir_(std::move(baseDir)) {}

  // checkSections goes first: it reports absent sections, which lets required() stay silent about
  // them. A failure in one of the later readers does not keep the rest from adding their messages.
  DriverText run() {
    checkSections();
    readDescription();
    readFields();
    readReserved();
    readFont();
    if (result_.errors.empty()) result_.image = std::move(image_);
    return std::move(result_);
  }

 private:
  void error(const toml::node* at, std::string message) {
    result_.errors.push_back({at ? lineOf(*at) : 0, std::move(message)});
  }

  // Null stands for both an absent section and one of the wrong type. Several lookups ask for the
  // same section, so limits = 3 gives one message here, not one for each field of that section.
  const toml::table* section(const char* name) {
    const toml::node* n = root_.get(name);
    if (n == nullptr) return nullptr;
    if (!n->is_table()) {
      if (notTables_.insert(name).second) {
        error(n, std::string(name) + ": expected a table, found " + typeName(*n));
      }
      return nullptr;
    }
    return n->as_table();
  }

  void checkSections() {
    std::map<std::string, std::set<std::string>> known = {
        {"device", {"description"}},
        {"codes", {}},
        {"limits", {}},
        {"layout", {}},
        {"reserved", {"text", "group1", "values"}},
        {"font", {"source", "roman", "glyph"}}};
    // The field table supplies the keys of codes, limits and layout and adds monitorType to
    // device, so a field added there is accepted here at once. Reserved fields are left out
    // because the description groups them under the three keys listed above.
    for (const DeviceFieldInfo& f : deviceFileFields()) {
      if (f.kind != DeviceFieldKind::kReserved) known[sectionOf(f)].insert(f.name);
    }
    for (auto&& [key, node] : root_) {
      const std::string k(key.str());
      const auto it = known.find(k);
      if (it == known.end()) {
        error(&node, k + ": unknown section");
        continue;
      }
      if (!node.is_table()) continue;  // reported where the section is read
      for (auto&& [inner, value] : *node.as_table()) {
        if (!it->second.contains(std::string(inner.str()))) {
          error(&value, k + "." + std::string(inner.str()) + ": unknown key");
        }
      }
    }
    // reserved is not in this list, since readReserved fills in zeros when it is absent.
    for (const char* required : {"device", "codes", "limits", "layout", "font"}) {
      if (!root_.contains(required)) error(nullptr, std::string(required) + ": missing section");
    }
  }

  // The node of `key` in `sectionName`, or null (with a message) when absent.
  const toml::node* required(const char* sectionName, std::string_view key) {
    const toml::table* t = section(sectionName);
    if (t == nullptr) return nullptr;  // the section's absence is already reported
    const toml::node* n = t->get(key);
    if (n == nullptr)
      error(nullptr, std::string(sectionName) + "." + std::string(key) + ": missing key");
    return n;
  }

  void readDescription() {
    const toml::node* n = required("device", "description");
    if (n == nullptr) return;
    if (!n->is_string()) {
      error(n, "device.description: expected a string, found " + std::string(typeName(*n)));
      return;
    }
    // Each character stands for the byte of its code point, U+0000 to U+00FF.
    const std::string& utf8 = n->as_string()->get();
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        bytes += static_cast<char>(c), ++i;
      } else if ((c & 0xE0) == 0xC0 && c <= 0xC3 && i + 1 < utf8.size()) {
        // Two-byte UTF-8: the lead byte gives the top two bits and the next byte the low six, so
        // C3 A9 becomes (3 << 6) | 0x29 = 0xE9. Lead bytes above C3 would give values over 0xFF
        // and go to the error branch.
        bytes +=
            static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        i += 2;
      } else {
        error(n, "device.description: character beyond U+00FF at byte " + std::to_string(i));
        return;
      }
    }
    // The limit is tested after decoding, so forty accented letters pass although they take 80
    // bytes of UTF-8.
    if (bytes.size() > Text40::kLength) {
      error(n, "device.description: " + std::to_string(bytes.size()) + " characters, at most 40");
      return;
    }
    image_.profile.description.assign(bytes);
  }

  // One scalar value of a field; false (with a message) when it is unusable.
  bool value(const DeviceFieldInfo& f, const toml::node& n, const std::string& key) {
    // Reals go to the setter as the bit pattern of the 32-bit float, since set() takes a uint32
    // whatever the kind of field. A TOML integer is accepted too, so 8 and 8.0 store the same
    // bits.
    if (f.kind == DeviceFieldKind::kReal) {
      if (!n.is_number()) {
        error(&n, key + ": expected a number, found " + typeName(n));
        return false;
      }
      const double v = n.is_integer() ? static_cast<double>(n.as_integer()->get())
                                      : n.as_floating_point()->get();
      // The range is tested on the double, before the cast: converting a double beyond the range
      // of float is undefined behaviour.
      if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) {
        error(&n, key + ": not a finite number");
        return false;
      }
      if (isPositiveSize(f.name) && !(v > 0)) {
        error(&n, key + ": " + realText(static_cast<float>(v)) + " is not above 0");
        return false;
      }
      f.set(image_.profile, std::bit_cast<std::uint32_t>(static_cast<float>(v)));
      return true;
    }
    if (!n.is_integer()) {
      error(&n, key + ": expected an integer, found " + typeName(n));
      return false;
    }
    const std::int64_t v = n.as_integer()->get();
    // The limits start as those of a signed 32-bit value, change to 0 to 4294967295 for codes, and
    // a row of kRanges replaces either. dataSetMax = 25 thus meets 0 to 20 and is refused.
    std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (f.kind == DeviceFieldKind::kCode) lo = 0, hi = std::numeric_limits<std::uint32_t>::max();
    for (const Range& r : kRanges) {
      if (std::string_view(r.name) == f.name) lo = r.lo, hi = r.hi;
    }
    if (v < lo || v > hi) {
      error(&n, key + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " +
                    std::to_string(hi));
      return false;
    }
    // A negative value wraps to its two's complement bits, -1 to 0xFFFFFFFF, which valueText in
    // the writer casts back to the signed number.
    f.set(image_.profile, static_cast<std::uint32_t>(v));
    return true;
  }

  void readFields() {
    const auto fields = deviceFileFields();
    std::set<std::string> done;
    for (const DeviceFieldInfo& f : fields) {
      // Elements of an array share one name, and the first one met handles them all; done makes
      // the loop skip the others.
      if (f.kind == DeviceFieldKind::kReserved || !done.insert(f.name).second) continue;
      const std::string key = std::string(sectionOf(f)) + "." + f.name;
      const toml::node* n = required(sectionOf(f), f.name);
      if (n == nullptr) continue;
      if (f.index < 0) {
        value(f, *n, key);
        continue;
      }
      // The field table sets the length the array must have. The size test below lets each element
      // be fetched by its index without a null check, provided the indexes of a name run from 0
      // without gaps.
      std::vector<const DeviceFieldInfo*> elements;
      for (const DeviceFieldInfo& g : fields) {
        if (std::string_view(g.name) == f.name) elements.push_back(&g);
      }
      const toml::array* a = n->as_array();
      if (a == nullptr || a->size() != elements.size()) {
        error(n, key + ": expected an array of " + std::to_string(elements.size()) +
                     (f.kind == DeviceFieldKind::kReal ? " numbers" : " integers") + ", found " +
                     (a ? "an array of " + std::to_string(a->size()) : std::string(typeName(*n))));
        continue;
      }
      for (const DeviceFieldInfo* g : elements) {
        // Messages count from 1, so index 0 of frameCorner1 is named layout.frameCorner1[1]. A bad
        // element does not stop the others from being checked.
        value(*g, *a->get(static_cast<std::size_t>(g->index)),
              key + "[" + std::to_string(g->index + 1) + "]");
      }
    }
    const DeviceProfile& p = image_.profile;
    if (p.graphTypeMin > p.graphTypeMax)
      error(nullptr, "limits.graphTypeMin: above limits.graphTypeMax");
    if (p.dataSetMin > p.dataSetMax) error(nullptr, "limits.dataSetMin: above limits.dataSetMax");
  }

  // An array of `count` integers 0 to `hi` into out; false when it is not one.
  template <typename T>
  bool integers(const toml::node& n, const std::string& key, std::size_t count, std::int64_t hi,
                T* out) {
    // Stops at the first bad element, with the earlier ones already in out; the error it reports
    // keeps that half-filled image from being returned. out must have room for count elements.
    const toml::array* a = n.as_array();
    if (a == nullptr || a->size() != count) {
      error(&n, key + ": expected an array of " + std::to_string(count) + " integers");
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const toml::node& e = *a->get(i);
      const std::string k = key + "[" + std::to_string(i + 1) + "]";
      if (!e.is_integer()) {
        error(&e, k + ": expected an integer, found " + typeName(e));
        return false;
      }
      const std::int64_t v = e.as_integer()->get();
      if (v < 0 || v > hi) {
        error(&e, k + ": " + std::to_string(v) + " is outside 0 to " + std::to_string(hi));
        return false;
      }
      out[i] = static_cast<T>(v);
    }
    return true;
  }

  void readReserved() {
    // Runs before any return, so the vector has its full length in zeros when the section or its
    // values key is absent, and integers() has room to write through data().
    image_.reservedValues.assign(kDeviceReservedValueCount, 0);
    const toml::table* t = section("reserved");
    if (t == nullptr) return;
    constexpr std::int64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
    if (const toml::node* n = t->get("text")) {
      integers(*n, "reserved.text", image_.reservedText.size(), 255, image_.reservedText.data());
    }
    if (const toml::node* n = t->get("group1")) {
      std::uint32_t v = 0;
      if (n->is_integer() && n->as_integer()->get() >= 0 && n->as_integer()->get() <= kMax32) {
        v = static_cast<std::uint32_t>(n->as_integer()->get());
      } else {
        error(n, "reserved.group1: expected an integer 0 to 4294967295");
      }
      image_.reservedGroup1 = v;
    }
    if (const toml::node* n = t->get("values")) {
      integers(*n, "reserved.values", kDeviceReservedValueCount, kMax32,
               image_.reservedValues.data());
    }
  }

  void readFont() {
    // Both font readers use section("font") without a null test. They are reached only when this
    // lookup has found font.source, so the table exists.
    const toml::node* source = required("font", "source");
    if (source == nullptr) return;
    const std::string kind = source->is_string() ? source->as_string()->get() : "";
    if (kind == "hershey") {
      readHersheyFont();
    } else if (kind == "inline") {
      readInlineFont();
    } else {
      error(source, "font.source: expected \"hershey\" or \"inline\"");
    }
  }

  void readHersheyFont() {
    const toml::table* t = section("font");
    std::filesystem::path path = kDefaultRomanFont;
    const toml::node* roman = t->get("roman");
    if (roman != nullptr) {
      if (!roman->is_string()) {
        error(roman, "font.roman: expected a string, found " + std::string(typeName(*roman)));
        return;
      }
      path = roman->as_string()->get();
      if (path.is_relative()) path = baseDir_ / path;
    }
    std::string reason;
    const auto read = readBytes(path, kMaxTextInputSize, reason);
    if (!read) {
      error(roman, "font.roman: cannot read " + path.string() + ": " + reason);
      return;
    }
    if (read->longer) {
      error(roman, "font.roman: " + path.string() + ": longer than " +
                       std::to_string(kMaxTextInputSize) + " bytes, the most a font may hold");
      return;
    }
    const std::string text(read->bytes.begin(), read->bytes.end());
    FontBuild font = buildHersheyFont(text);
    if (!font.error.empty()) {
      error(roman, "font.roman: " + path.string() + ": " + font.error);
      return;
    }
    image_.profile.strokeFont = font.font;
    result_.simplified = std::move(font.simplified);
  }

  void readInlineFont() {
    const toml::node* n = section("font")->get("glyph");
    if (n == nullptr) {
      error(nullptr, "font.glyph: missing key (an inline font lists its glyphs)");
      return;
    }
    readInlineGlyphs(*n, image_, result_.errors);
  }

  // Held by reference: the table must outlive the reader, as the local root in parseDriverText
  // does.
  const toml::table& root_;
  std::filesystem::path baseDir_;
  std::set<std::string> notTables_;  // sections already reported as not tables
  DeviceFileImage image_;
  DriverText result_;
};

}  // namespace

namespace {

// toml++ 3.3 reaches undefined behaviour on some non-ASCII code points
// (U+FEF7 among them) inside its character tables, so a driver description
// is kept to ASCII: other characters are written as \uXXXX escapes, as
// `dump` writes them. Returns the 1-based line of the first
// non-ASCII byte, 0 when there is none.
int firstNonAsciiLine(std::string_view text) {
  int line = 1;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return line;
    if (c == '\n') ++line;
  }
  return 0;
}

}  // namespace

DriverText parseDriverText(std::string_view text, const std::filesystem::path& baseDir) {
  // This must come before toml::parse, which would otherwise meet the characters screened out
  // here. The result holds just this one error, and no other check runs.
  if (const int line = firstNonAsciiLine(text); line != 0) {
    DriverText result;
    result.errors.push_back(
        {line, "non-ASCII character; write it as a \\uXXXX escape inside a string"});
    return result;
  }
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& e) {
    DriverText result;
    // A syntax error leaves no table to read, so the result holds the parser's single message and
    // its line.
    result.errors.push_back(
        {static_cast<int>(e.source().begin.line), std::string(e.description())});
    return result;
  }
  return Reader(root, baseDir).run();
}

}  // namespace trellis::drv
