/*
 * Looks through a decoded driver file for values that load but would stop or spoil a plot, and
 * returns one message for each finding. Separate checks cover the numeric limits, the record
 * codes, the frame corners and the font, all adding to one list in that order. None of them stops
 * at a finding or changes the image, so one bad value can give several warnings. Offsets come from
 * the field table for the fixed part and are added up entry by entry for the font.
 */
#include "driver_check.h"

#include <map>
#include <string_view>

#include "driver_text.h"

namespace trellis::drv {
namespace {

// An index of -1 stands for a field that is not an element of an array. Name and index must both
// match the field table exactly, otherwise the result is 0.
std::size_t offsetOf(std::string_view name, int index = -1) {
  for (const DeviceFieldInfo& f : deviceFileFields()) {
    if (name == f.name && f.index == index) return f.offset;
  }
  return 0;
}

// Only codes 33 to 126 are shown as characters, so a space stays a bare number. Code 65 gives
// "code 65 ('A')", and 175 gives "code 175 (plot symbol 1)".
std::string characterName(int code) {
  std::string s = "code " + std::to_string(code);
  if (code > 32 && code < 127) s += std::string(" ('") + static_cast<char>(code) + "')";
  if (code >= 175) s += " (plot symbol " + std::to_string(code - 174) + ")";
  return s;
}

void checkCodes(const DeviceProfile& p, std::vector<DriverWarning>& out) {
  struct Code {
    const char* name;
    std::uint32_t value;
  };
  const Code codes[] = {
      {"drawCode", p.drawCode}, {"moveCode", p.moveCode}, {"textCode", p.textCode}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Code& c = codes[i];
    if (c.value == 0) {
      out.push_back({offsetOf(c.name), std::string(c.name) +
                                           " is 0, the code of the end record: the plotting step "
                                           "takes such a record for the end of the file"});
    }
    // Comparing with earlier codes only reports each equal pair once, at the later field. If all
    // three codes are 5, there are three warnings: move against draw, then text against draw and
    // against move.
    for (std::size_t j = 0; j < i; ++j) {
      if (codes[j].value == c.value) {
        out.push_back({offsetOf(c.name), std::string(c.name) + " " + std::to_string(c.value) +
                                             " equals " + codes[j].name +
                                             ": the plotting step cannot tell the records apart"});
      }
    }
  }
}

void checkFrame(const DeviceProfile& p, std::vector<DriverWarning>& out) {
  const PagePoint corners[] = {p.frameCorner1, p.frameCorner2, p.frameCorner3, p.frameCorner4};
  for (int i = 0; i < 4; ++i) {
    const PagePoint c = corners[i];
    // The test is written as a negated "inside" so that a NaN coordinate, for which every
    // comparison is false, is reported too. The page edges themselves count as inside.
    if (!(c.x >= 0 && c.x <= 8.5f && c.y >= 0 && c.y <= 11.0f)) {
      // Corners are numbered from 1 in the field names, while index 0 picks the first element of
      // that corner for the offset.
      const std::string name = "frameCorner" + std::to_string(i + 1);
      out.push_back({offsetOf(name, 0), name + " (" + realText(c.x) + ", " + realText(c.y) +
                                            ") lies outside the 8.5 x 11 inch page"});
    }
  }
}

void checkLimits(const DeviceProfile& p, std::vector<DriverWarning>& out) {
  if (p.monitorType < 1 || p.monitorType > 6) {
    out.push_back(
        {offsetOf("monitorType"), "monitorType " + std::to_string(p.monitorType) +
                                      " is outside 1 to 6: the program stops at start-up"});
  }
  struct Limit {
    const char* name;
    int index;
    std::int32_t value, lo, hi;
    const char* why;
  };
  // Both bounds are inclusive. The four title lengths share one field name and differ by index,
  // which is why the table carries both.
  const Limit limits[] = {
      {"dataSetMax", -1, p.dataSetMax, 0, kMaxDataSets, "the program holds 20 data sets"},
      {"dataSetMin", -1, p.dataSetMin, 0, kMaxDataSets, "the program holds 20 data sets"},
      {"graphTypeMin", -1, p.graphTypeMin, 1, 12, "there are 12 graph types"},
      {"graphTypeMax", -1, p.graphTypeMax, 1, 12, "there are 12 graph types"},
      {"maxDecades", -1, p.maxDecades, 1, kMaxDecades, "an axis holds 10 decades"},
      {"legendMaxLength", -1, p.legendMaxLength, 1, 127, "texts hold 127 characters"},
      {"titleMaxLength", 0, p.mainTitleMaxLength, 1, 127, "texts hold 127 characters"},
      {"titleMaxLength", 1, p.subtitleMaxLength, 1, 127, "texts hold 127 characters"},
      {"titleMaxLength", 2, p.xTitleMaxLength, 1, 127, "texts hold 127 characters"},
      {"titleMaxLength", 3, p.yTitleMaxLength, 1, 127, "texts hold 127 characters"},
  };
  for (const Limit& l : limits) {
    if (l.value >= l.lo && l.value <= l.hi) continue;
    std::string name = l.name;
    // Messages count array elements from 1, the offset lookup from 0: index 2 is shown as
    // titleMaxLength[3].
    if (l.index >= 0) name += "[" + std::to_string(l.index + 1) + "]";
    out.push_back({offsetOf(l.name, l.index), name + " " + std::to_string(l.value) +
                                                  " is outside " + std::to_string(l.lo) + " to " +
                                                  std::to_string(l.hi) + ": " + l.why});
  }
  // Needed besides the range checks, since 8 and 3 are both valid graph types but leave an empty
  // range as minimum and maximum. Equal values pass and accept exactly one type.
  if (p.graphTypeMin > p.graphTypeMax) {
    out.push_back({offsetOf("graphTypeMin"),
                   "graphTypeMin is above graphTypeMax: no graph type is accepted"});
  }
  if (p.dataSetMin > p.dataSetMax) {
    out.push_back({offsetOf("dataSetMin"),
                   "dataSetMin is above dataSetMax: no number of data sets is accepted"});
  }
}

void checkFont(const DeviceFileImage& image, std::vector<DriverWarning>& out) {
  // Offsets of the entries, the last one of a code counting.
  std::map<int, std::size_t> entryAt;
  std::size_t pos = kDeviceFixedPartSize;
  const StrokeFont& font = image.profile.strokeFont;
  if (image.fontOrder.empty()) {
    for (int c = kFirstFontCode; c <= kLastFontCode; ++c) {
      entryAt[c] = pos;
      // An entry takes 2 bytes plus 3 for each point, so a glyph of 52 points moves the next entry
      // on by 158 bytes.
      pos += 2 + 3 * std::size_t{font.glyph(c)->count};
    }
  }
  for (const int c : image.fontOrder) {
    entryAt[c] = pos;
    pos += 2 + 3 * std::size_t{font.glyph(c)->count};
  }
  for (int c = kFirstFontCode + 1; c <= kLastFontCode; ++c) {
    // A stroke needs two points, so a glyph with a single point counts as empty. Codes 127 to 174
    // and the first font code may be empty without a warning.
    if ((c > 126 && c < 175) || font.glyph(c)->count > 1) continue;
    const auto at = entryAt.find(c);
    if (at == entryAt.end()) {
      // Without an entry there is no place in the file to point to, so the warning carries no
      // offset.
      out.push_back(
          {std::nullopt, characterName(c) + " has no font entry: it draws nothing on the preview"});
    } else {
      out.push_back(
          {at->second, characterName(c) + " has no strokes: it draws nothing on the preview"});
    }
  }
}

}  // namespace

std::vector<DriverWarning> driverWarnings(const DeviceFileImage& image) {
  std::vector<DriverWarning> out;
  checkLimits(image.profile, out);
  checkCodes(image.profile, out);
  checkFrame(image.profile, out);
  checkFont(image, out);
  return out;
}

}  // namespace trellis::drv
