// Writing the text description of a driver file: the fields in file order
// within their sections, reals in the shortest text that reads back as the
// same 32-bit value, and the font inline in the order of the file.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "driver_text.h"
#include "output/device_file.h"

namespace trellis::drv {
namespace {

// Returns the remark written after a value, chosen by the first test that fits, so the order
// matters: titleMaxLength has to come before the test for group 6, which gives the other limits no
// remark. A name that fits no test is described as inches.
std::string comment(const DeviceFieldInfo& f) {
  const std::string_view name = f.name;
  if (name == "monitorType") return "1 to 6: the screen of the preview (1: none)";
  if (f.kind == DeviceFieldKind::kCode) return "written unchanged into the plot-file records";
  if (name.ends_with("Direction")) return "0 horizontal, other values vertical (upwards)";
  if (name == "superscriptSizeChange") return "added to the character size of exponents";
  if (name.ends_with("Size")) return "character size, inches";
  if (name == "titleMaxLength") return "main title, subtitle, x title, y titles";
  if (f.group == 6 || name == "legendMaxLength") return "";
  if (name.starts_with("frameCorner")) return "(x, y) inches";
  return "inches";
}

std::string quoted(std::string_view bytes) {
  std::string out = "\"";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\', out += ch;
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string valueText(const DeviceFieldInfo& f, const DeviceProfile& p) {
  // The kinds share 32 bits and differ only in how these are read: 0xFFFFFFFF is -1 for an integer
  // and 4294967295 for a code.
  const std::uint32_t bits = f.get(p);
  switch (f.kind) {
    case DeviceFieldKind::kReal:
      return realText(std::bit_cast<float>(bits));
    case DeviceFieldKind::kInteger:
      return std::to_string(std::bit_cast<std::int32_t>(bits));
    default:
      return std::to_string(bits);
  }
}

std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// Inverse of the wrap in strokeByte() and point(): 174 stays 174, 175 becomes -81 and 255 becomes
// -1.
int signedCoordinate(std::uint8_t byte) { return byte < 175 ? byte : byte - 256; }

}  // namespace

// The reader and the writer both ask here, so they agree on where a key belongs, and a field moved
// to another section moves for both.
const char* sectionOf(const DeviceFieldInfo& f) {
  const std::string_view name = f.name;
  if (f.kind == DeviceFieldKind::kReserved) return "reserved";
  if (name == "monitorType") return "device";
  if (f.kind == DeviceFieldKind::kCode) return "codes";
  if (f.group == 6 || name == "legendMaxLength") return "limits";
  return "layout";
}

std::string realText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, r.ptr);
  // Through double and back to float the text must give the same bits;
  // where the shortest float text does not, the exact double text does.
  if (static_cast<float>(std::strtod(s.c_str(), nullptr)) != value ||
      std::signbit(value) != (s[0] == '-')) {
    // A float is exact as a double, so this longer text reads back as the same value.
    r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value));
    s.assign(buf, r.ptr);
  }
  // 8 becomes 8.0, which TOML reads as a real; a text such as 1e+20 already is one.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string writeDriverText(const DeviceFileImage& image) {
  const DeviceProfile& p = image.profile;
  std::ostringstream out;
  out << "# Driver description for trellis-drv build. Positions and sizes are inches on\n"
         "# the 8.5 x 11 inch page, origin at the lower left, x to the right, y upwards.\n\n";
  // Trailing blanks are left out: the reader pads the field with blanks again.
  out << "[device]\ndescription = " << quoted(p.description.trimmed())
      << "  # 40 characters at most\n";
  const auto fields = deviceFileFields();
  for (const char* section : {"device", "codes", "limits", "layout"}) {
    // The device heading is already written, together with description.
    if (std::string_view(section) != "device") out << "\n[" << section << "]\n";
    std::set<std::string> done;
    for (const DeviceFieldInfo& f : fields) {
      if (std::string_view(sectionOf(f)) != section || !done.insert(f.name).second) continue;
      out << f.name << " = ";
      if (f.index < 0) {
        out << valueText(f, p);
      } else {
        out << "[";
        bool first = true;
        // Elements are written in the order of the field table, whereas the reader assigns them by
        // index; the table must list the elements of a name in index order for the two to agree.
        for (const DeviceFieldInfo& g : fields) {
          if (std::string_view(g.name) != f.name) continue;
          out << (first ? "" : ", ") << valueText(g, p);
          first = false;
        }
        out << "]";
      }
      const std::string c = comment(f);
      if (!c.empty()) out << "  # " << c;
      out << "\n";
    }
  }

  out << "\n[reserved]  # read and never used; kept so that the same bytes are built\ntext = [";
  for (std::size_t i = 0; i < image.reservedText.size(); ++i) {
    out << (i ? ", " : "") << int(image.reservedText[i]);
  }
  out << "]\ngroup1 = " << hex(image.reservedGroup1) << "\nvalues = [";
  for (std::size_t i = 0; i < kDeviceReservedValueCount; ++i) {
    // Values beyond the end of the vector are written as zero, since the reader accepts only an
    // array of the full count.
    const std::uint32_t v = i < image.reservedValues.size() ? image.reservedValues[i] : 0;
    out << (i ? ", " : "") << hex(v);
  }
  out << "]\n\n[font]\nsource = \"inline\"  # points are [a, b, pen] in thirtieths of the size; "
         "pen 3 moves\n";

  std::vector<int> order = image.fontOrder;
  // readHersheyFont leaves fontOrder empty; the codes are then written in ascending order.
  if (order.empty()) {
    for (int c = kFirstFontCode; c <= kLastFontCode; ++c) order.push_back(c);
  }
  for (const int code : order) {
    // order may hold only codes the font has a glyph for, as the pointer is dereferenced at once.
    const StrokeGlyph& g = *p.strokeFont.glyph(code);
    out << "\n[[font.glyph]]\ncode = " << code;
    // Code 65 gets the remark A. Codes from 127 up get none: TOML forbids the control character
    // 127 in a comment, and parseDriverText refuses bytes above it.
    if (code > 32 && code < 127) out << "  # " << static_cast<char>(code);
    out << "\npoints = [";
    for (int j = 0; j < g.count && j < kMaxStrokePoints; ++j) {
      out << (j ? ", " : "") << "[" << signedCoordinate(g.points[3 * j]) << ", "
          << signedCoordinate(g.points[3 * j + 1]) << ", " << int(g.points[3 * j + 2]) << "]";
    }
    out << "]\n";
  }
  return out.str();
}

}  // namespace trellis::drv
