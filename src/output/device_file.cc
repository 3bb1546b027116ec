// TRELLIS.DRV: the 533-byte fixed part in seven groups and the stroke font
// after it. Byte table and edge rules: docs/device-file-format.md.
#include "output/device_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "output/coding.h"

namespace trellis {
namespace {

// Captureless lambdas become the plain function pointers of DeviceFieldInfo.
#define TRELLIS_REAL(g, name, index, member)                                           \
  DeviceFieldInfo {                                                                    \
    name, index, 0, DeviceFieldKind::kReal, g,                                         \
        [](const DeviceProfile& d) { return std::bit_cast<std::uint32_t>(d.member); }, \
        [](DeviceProfile& d, std::uint32_t v) { d.member = std::bit_cast<float>(v); }  \
  }
// The accessors carry the raw 32-bit pattern, so one pair of signatures serves reals and integers,
// and a value read from a file is written back bit for bit. std::bit_cast refuses to compile if
// the member is not 32 bits wide. The offset stays 0 until buildFieldTable fills it in.
#define TRELLIS_INT(g, name, index, member)                                                  \
  DeviceFieldInfo {                                                                          \
    name, index, 0, DeviceFieldKind::kInteger, g,                                            \
        [](const DeviceProfile& d) { return std::bit_cast<std::uint32_t>(d.member); },       \
        [](DeviceProfile& d, std::uint32_t v) { d.member = std::bit_cast<std::int32_t>(v); } \
  }
// Codes are handed over as plain words with no change of type; index -1 marks a field that is a
// single value and not an element of an array.
#define TRELLIS_CODE(g, name, member)                                                        \
  DeviceFieldInfo {                                                                          \
    name, -1, 0, DeviceFieldKind::kCode, g, [](const DeviceProfile& d) { return d.member; }, \
        [](DeviceProfile& d, std::uint32_t v) { d.member = v; }                              \
  }
// Has no accessors, so code that walks the table must test the kind before it calls get or set.
// The index 0 is a placeholder that buildFieldTable replaces.
#define TRELLIS_RESERVED(g) \
  DeviceFieldInfo { "reserved", 0, 0, DeviceFieldKind::kReserved, g, nullptr, nullptr }
// Turns the member's own name into the field name, so renaming the member in DeviceProfile also
// changes the label shown in error messages.
#define TRELLIS_R(g, member) TRELLIS_REAL(g, #member, -1, member)
#define TRELLIS_I(g, member) TRELLIS_INT(g, #member, -1, member)
// One slot is two rows, x and then y, so the coordinates alternate in the file: x of slot 0, y of
// slot 0, x of slot 1 and so on.
#define TRELLIS_SLOT(n)                              \
  TRELLIS_REAL(5, "legendSlotX", n, legendSlotX[n]), \
      TRELLIS_REAL(5, "legendSlotY", n, legendSlotY[n])

// The order of the rows is the file layout. Offsets come from the position in this list alone, so
// adding, removing or moving a row shifts the values after it and changes the format for both
// reading and writing. The group number of a row serves to describe it and has no part in its
// position.
std::vector<DeviceFieldInfo> buildFieldTable() {
  std::vector<DeviceFieldInfo> t = {
      TRELLIS_I(1, monitorType),
      // Group 2
      TRELLIS_RESERVED(2),
      TRELLIS_CODE(2, "drawCode", drawCode),
      TRELLIS_CODE(2, "moveCode", moveCode),
      TRELLIS_CODE(2, "textCode", textCode),
      TRELLIS_RESERVED(2),
      TRELLIS_RESERVED(2),
      TRELLIS_R(2, symbolSize),
      TRELLIS_RESERVED(2),
      TRELLIS_R(2, xAxisLength),
      TRELLIS_R(2, yAxisLength),
      TRELLIS_REAL(2, "frameCorner1", 0, frameCorner1.x),
      TRELLIS_REAL(2, "frameCorner1", 1, frameCorner1.y),
      TRELLIS_REAL(2, "frameCorner2", 0, frameCorner2.x),
      TRELLIS_REAL(2, "frameCorner2", 1, frameCorner2.y),
      TRELLIS_REAL(2, "frameCorner3", 0, frameCorner3.x),
      TRELLIS_REAL(2, "frameCorner3", 1, frameCorner3.y),
      TRELLIS_REAL(2, "frameCorner4", 0, frameCorner4.x),
      TRELLIS_REAL(2, "frameCorner4", 1, frameCorner4.y),
      TRELLIS_R(2, mainTitleX),
      TRELLIS_R(2, mainTitleY),
      TRELLIS_R(2, mainTitleSize),
      TRELLIS_I(2, mainTitleDirection),
      TRELLIS_R(2, subtitleX),
      TRELLIS_R(2, subtitleY),
      TRELLIS_R(2, subtitleSize),
      TRELLIS_I(2, subtitleDirection),
      // Group 3
      TRELLIS_R(3, leftYTitleX),
      TRELLIS_R(3, leftYTitleY),
      TRELLIS_R(3, rightYTitleX),
      TRELLIS_R(3, rightYTitleY),
      TRELLIS_R(3, yTitleSize),
      TRELLIS_I(3, yTitleDirection),
      TRELLIS_R(3, leftYCaptionX),
      TRELLIS_R(3, leftYCaptionY),
      TRELLIS_R(3, rightYCaptionX),
      TRELLIS_R(3, rightYCaptionY),
      TRELLIS_R(3, yCaptionSize),
      TRELLIS_I(3, yCaptionDirection),
      TRELLIS_R(3, leftYLabelX),
      TRELLIS_R(3, rightYLabelX),
      TRELLIS_R(3, yLabelSize),
      TRELLIS_I(3, yLabelDirection),
      TRELLIS_R(3, leftTickLineX),
      TRELLIS_R(3, leftMinorTickEndX),
      TRELLIS_R(3, rightMinorMirrorStartX),
      TRELLIS_R(3, rightTickLineX),
      TRELLIS_R(3, rightMinorTickEndX),
      TRELLIS_R(3, leftMajorTickEndX),
      TRELLIS_R(3, rightMajorTickLineX),
      TRELLIS_R(3, rightMajorMirrorEndX),
      TRELLIS_R(3, rightMajorTickEndX),
      // Group 4
      TRELLIS_R(4, xTitleX),
      TRELLIS_R(4, xTitleY),
      TRELLIS_R(4, xTitleSize),
      TRELLIS_I(4, xTitleDirection),
      TRELLIS_R(4, xCaptionX),
      TRELLIS_R(4, xCaptionY),
      TRELLIS_R(4, xCaptionSize),
      TRELLIS_I(4, xCaptionDirection),
      TRELLIS_R(4, xLabelY),
      TRELLIS_R(4, xLabelSize),
      TRELLIS_I(4, xLabelDirection),
      TRELLIS_R(4, bottomTickLineY),
      TRELLIS_R(4, bottomMinorTickEndY),
      TRELLIS_R(4, topMinorTickStartY),
      TRELLIS_R(4, topMinorTickEndY),
      TRELLIS_R(4, bottomMajorTickEndY),
      TRELLIS_R(4, topMajorTickStartY),
      TRELLIS_R(4, topMajorTickEndY),
      // Group 5
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_I(5, legendMaxLength),
      TRELLIS_RESERVED(5),
      TRELLIS_RESERVED(5),
      TRELLIS_R(5, legendTextSize),
      TRELLIS_I(5, legendTextDirection),
      TRELLIS_SLOT(0),
      TRELLIS_SLOT(1),
      TRELLIS_SLOT(2),
      TRELLIS_SLOT(3),
      TRELLIS_SLOT(4),
      TRELLIS_SLOT(5),
      TRELLIS_SLOT(6),
      TRELLIS_SLOT(7),
      TRELLIS_SLOT(8),
      TRELLIS_SLOT(9),
      // Group 6
      TRELLIS_INT(6, "titleMaxLength", 0, mainTitleMaxLength),
      TRELLIS_INT(6, "titleMaxLength", 1, subtitleMaxLength),
      TRELLIS_INT(6, "titleMaxLength", 2, xTitleMaxLength),
      TRELLIS_INT(6, "titleMaxLength", 3, yTitleMaxLength),
      TRELLIS_I(6, graphTypeMax),
      TRELLIS_I(6, graphTypeMin),
      TRELLIS_I(6, dataSetMax),
      TRELLIS_I(6, dataSetMin),
      TRELLIS_I(6, minLabeledDivisions),
      TRELLIS_I(6, minTicksPerDivision),
      TRELLIS_I(6, maxDecades),
      // Group 7
      TRELLIS_R(7, superscriptSizeChange),
      TRELLIS_RESERVED(7),
      TRELLIS_R(7, superscriptRaise),
      TRELLIS_R(7, superscriptShift),
      TRELLIS_RESERVED(7),
  };
  // Reserved rows are numbered in file order across all groups. decodeDeviceFile appends their
  // values in that same order, so the index here is the position in reservedValues that
  // encodeDeviceFile looks up.
  int reserved = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    t[i].offset = kFirstValueOffset + kValueSize * i;
    if (t[i].kind == DeviceFieldKind::kReserved) t[i].index = reserved++;
  }
  return t;
}

#undef TRELLIS_REAL
#undef TRELLIS_INT
#undef TRELLIS_CODE
#undef TRELLIS_RESERVED
#undef TRELLIS_R
#undef TRELLIS_I
#undef TRELLIS_SLOT

// Indexes are stored from zero and shown from one: legendSlotX with index 0 reads legendSlotX[1].
// Single values, with index -1, and reserved ones show the bare name.
std::string fieldLabel(const DeviceFieldInfo& f) {
  std::string label = f.name;
  if (f.index >= 0 && f.kind != DeviceFieldKind::kReserved) {
    label += "[" + std::to_string(f.index + 1) + "]";
  }
  return label;
}

// Where the fixed part of a file of `size` bytes breaks off, in words.
std::string truncatedFixedPart(std::size_t size) {
  // The size must be below the fixed part, as decodeDeviceFile has checked; otherwise the table
  // lookup below could run past its end.
  std::string where;
  if (size < kDescriptionLength) {
    where = "description";
  } else if (size < kFirstValueOffset) {
    where = "reserved bytes " + std::to_string(kReservedTextOffset) + " to " +
            std::to_string(kFirstValueOffset - 1) + " of group 1";
  } else {
    // The division gives the first value that is not complete. A file that stops exactly at the
    // start of a value names that value, and so does one that stops one byte into it.
    const auto& f = deviceFileFields()[(size - kFirstValueOffset) / kValueSize];
    where = "group " + std::to_string(f.group) + ", " + fieldLabel(f) + " at byte " +
            std::to_string(f.offset);
  }
  return "file ends inside the " + std::to_string(kDeviceFixedPartSize) + "-byte fixed part (" +
         where + ")";
}

// Walks the entries after the fixed part: a code byte, a count byte, then the points. Faults in an
// entry of known length are noted and the walk goes on; a file that ends too soon stops it. The
// caller must have checked that the fixed part is complete. Glyphs are stored as they are met, so
// after an error the image is only partly filled.
void decodeFont(std::span<const std::uint8_t> bytes, DeviceFileImage& image,
                std::vector<DeviceFileProblem>& errors) {
  std::size_t pos = kDeviceFixedPartSize;
  for (;;) {
    if (pos >= bytes.size()) {
      errors.push_back({pos, "file ends before the stroke font entry for code " +
                                 std::to_string(kLastFontCode)});
      return;
    }
    // The code byte is present but the count is not, so the message can name the code while the
    // length of the entry stays unknown.
    if (pos + 1 >= bytes.size()) {
      errors.push_back({pos + 1, "file ends inside the stroke font entry for code " +
                                     std::to_string(bytes[pos]) + " (no point count)"});
      return;
    }
    const int code = bytes[pos];
    const int count = bytes[pos + 1];
    // Taken from the count as stored, even one that is refused below, because the walk needs the
    // real length of the entry to find the next one.
    const std::size_t pointBytes = kStrokePointSize * static_cast<std::size_t>(count);
    // Cleared by a bad code or count. It keeps such an entry from being used as an index into the
    // glyphs or copied into the points, while the walk can still step over it.
    bool entryOk = true;
    if (code < kFirstFontCode || code > kLastFontCode) {
      errors.push_back({pos, "stroke font code " + std::to_string(code) + " outside " +
                                 std::to_string(kFirstFontCode) + " to " +
                                 std::to_string(kLastFontCode)});
      entryOk = false;
    }
    // Only the upper limit is tested: a count of zero is accepted and gives a glyph without
    // points.
    if (count > kMaxStrokePoints) {
      errors.push_back({pos + 1, "stroke count " + std::to_string(count) + " exceeds " +
                                     std::to_string(kMaxStrokePoints)});
      entryOk = false;
    }
    // Both header bytes are known to be there, so the subtraction cannot wrap below zero.
    // Comparing what is left with what is needed leaves an entry that ends exactly at the end of
    // the file valid.
    if (bytes.size() - (pos + kFontEntryHeaderSize) < pointBytes) {
      errors.push_back(
          {bytes.size(), "file ends inside the stroke font entry for code " + std::to_string(code) +
                             " (" + std::to_string(bytes.size() - (pos + kFontEntryHeaderSize)) +
                             " of " + std::to_string(pointBytes) + " point bytes)"});
      return;
    }
    if (entryOk) {
      // A code met again overwrites the earlier glyph's count and as many points as the new entry
      // has.
      StrokeGlyph& glyph =
          image.profile.strokeFont.glyphs[static_cast<std::size_t>(code - kFirstFontCode)];
      glyph.count = static_cast<std::uint8_t>(count);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos + kFontEntryHeaderSize),
                  pointBytes, glyph.points.begin());
      // Keeps the order of the file, repeats included, so that encodeDeviceFile can write the
      // entries in the same sequence.
      image.fontOrder.push_back(code);
    }
    // Even an entry without points moves past its header, so the loop always comes to the last
    // code or to the end of the bytes.
    pos += kFontEntryHeaderSize + pointBytes;
    // A bad code is not taken for 185: with the entry's size still known,
    // the entries after it are checked too, so every problem is reported.
    if (code == kLastFontCode) return;
  }
}

}  // namespace

// The table is built on the first call and then kept unchanged for the rest of the program, so the
// returned span and references into it stay valid.
std::span<const DeviceFieldInfo> deviceFileFields() {
  static const std::vector<DeviceFieldInfo> table = buildFieldTable();
  return table;
}

// Returns either a complete image or a list of errors. The fixed part can fail only by being too
// short, since any 32-bit pattern is accepted for a value; the other errors come from the font.
DeviceFileDecoded decodeDeviceFile(std::span<const std::uint8_t> bytes) {
  DeviceFileDecoded result;
  if (bytes.size() < kDeviceFixedPartSize) {
    // A short file gives this one error and nothing more: the fields and the font are found by
    // fixed offsets, which cannot be read past the end.
    result.errors.push_back({bytes.size(), truncatedFixedPart(bytes.size())});
    return result;
  }
  DeviceFileImage image;
  // The description is taken by length, so the file needs no terminator after it.
  image.profile.description.assign(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), kDescriptionLength));
  std::copy_n(bytes.begin() + kReservedTextOffset, kReservedTextLength, image.reservedText.begin());
  image.reservedGroup1 = coding::get32(bytes.data() + kReservedGroup1Offset);
  for (const DeviceFieldInfo& f : deviceFileFields()) {
    const std::uint32_t v = coding::get32(bytes.data() + f.offset);
    if (f.kind == DeviceFieldKind::kReserved) {
      // Kept although nothing here interprets them, so that a file read and written again holds
      // the same reserved words.
      image.reservedValues.push_back(v);
    } else {
      f.set(image.profile, v);
    }
  }
  decodeFont(bytes, image, result.errors);
  // One font error is enough to withhold the whole image; the caller then has just the errors.
  if (result.errors.empty()) result.image = std::move(image);
  return result;
}

// Writes the parts in the order in which decodeDeviceFile finds them. Nothing is placed by offset:
// each part lands correctly only because those before it have their full length, so the
// description view must give exactly kDescriptionLength characters.
std::vector<std::uint8_t> encodeDeviceFile(const DeviceFileImage& image) {
  std::vector<std::uint8_t> out;
  out.reserve(kDeviceFileMaxSize);
  const auto description = image.profile.description.view();
  out.insert(out.end(), description.begin(), description.end());
  out.insert(out.end(), image.reservedText.begin(), image.reservedText.end());
  coding::append32(out, image.reservedGroup1);
  for (const DeviceFieldInfo& f : deviceFileFields()) {
    if (f.kind == DeviceFieldKind::kReserved) {
      const auto i = static_cast<std::size_t>(f.index);
      // An image made in memory may hold fewer reserved values than the table has, or none; the
      // rest are written as zero to keep the later fields in place.
      coding::append32(out, i < image.reservedValues.size() ? image.reservedValues[i] : 0);
    } else {
      coding::append32(out, f.get(image.profile));
    }
  }

  // A copy, since it is changed below. An image with no recorded order gets every code in
  // ascending order.
  std::vector<int> order = image.fontOrder;
  if (order.empty()) {
    for (int c = kFirstFontCode; c <= kLastFontCode; ++c) order.push_back(c);
  }
  // The reader stops after 185, so it is always written, and written last.
  const auto last = std::find(order.begin(), order.end(), kLastFontCode);
  if (last == order.end()) {
    order.push_back(kLastFontCode);
  } else {
    // Entries after the last code would never be read back, so an order ending 185, 50 is cut to
    // end at 185.
    order.erase(last + 1, order.end());
  }
  // Indexed by the code itself, hence one element more than the highest code; the range test in
  // the loop must come before the lookup.
  std::array<bool, kLastFontCode + 1> written{};
  for (const int code : order) {
    if (code < kFirstFontCode || code > kLastFontCode) continue;  // never a refused entry
    // A code given twice in a file was read with its last entry; writing
    // that entry once gives the same font.
    if (written[static_cast<std::size_t>(code)]) continue;
    written[static_cast<std::size_t>(code)] = true;
    const StrokeGlyph& glyph = *image.profile.strokeFont.glyph(code);
    // decodeFont refuses a larger count, so the limit keeps the file readable. The count byte and
    // the number of points copied must both use this value, or the reader would lose its place in
    // the entries that follow.
    const std::uint8_t count = std::min<std::uint8_t>(glyph.count, kMaxStrokePoints);
    out.push_back(static_cast<std::uint8_t>(code));
    out.push_back(count);
    out.insert(out.end(), glyph.points.begin(), glyph.points.begin() + kStrokePointSize * count);
  }
  return out;
}

}  // namespace trellis
