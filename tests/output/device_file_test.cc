/*
 * Checks the decoding and encoding of driver files, which consist of a 533-byte fixed part and
 * then stroke font entries up to the one for code 185. Most tests build a file from a zeroed fixed
 * part and a few raw font bytes, decode it, and look at the profile, the order of the entries or
 * the reported errors. Others start from an image in memory or encode a decoded one again, which
 * ties the two directions together. An entry is a code, a point count and three bytes for each
 * point.
 */
#include "output/device_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace trellis {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the value low byte first, so 0x11223344 becomes 44 33 22 11. The vector must already hold
// the four bytes from `at` on, as nothing is appended.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A zero fixed part followed by `font` (raw entry bytes).
Bytes fileWith(const Bytes& font) {
  Bytes b(kDeviceFixedPartSize, 0);
  b.insert(b.end(), font.begin(), font.end());
  return b;
}
// The shortest font that decodes: the entry for code 185, which has to be there, with no points.
const Bytes kEmptyFont = {185, 0};

TEST(DeviceFileTest, FixedPartFieldsComeFromTheirOffsets) {
  struct Case {
    std::size_t offset;
    std::uint32_t bits;
    // Every field is returned as 32 bits, integers and floats alike, so one comparison serves all
    // cases.
    std::function<std::uint32_t(const DeviceProfile&)> field;
  };
  // Floats are compared by their bits, so the check is exact and needs no tolerance.
  auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  // Each offset is 49 plus a multiple of 4. The legend slots store x and y in turn, 8 bytes a
  // slot, so legendSlotY[9] lies at 393 + 9 * 8 = 465.
  const std::vector<Case> cases = {
      {49, 3, [](const DeviceProfile& d) { return std::uint32_t(d.monitorType); }},
      {57, 0x11223344, [](const DeviceProfile& d) { return d.drawCode; }},
      {61, 0xFFFFFFFE, [](const DeviceProfile& d) { return d.moveCode; }},
      {65, 7, [](const DeviceProfile& d) { return d.textCode; }},
      {77, bits(0.1f), [&](const DeviceProfile& d) { return bits(d.symbolSize); }},
      {93, bits(1.5f), [&](const DeviceProfile& d) { return bits(d.frameLeftX()); }},
      {97, bits(2.5f), [&](const DeviceProfile& d) { return bits(d.frameBottomY()); }},
      {101, bits(7.5f), [&](const DeviceProfile& d) { return bits(d.frameRightX()); }},
      {121, bits(8.5f), [&](const DeviceProfile& d) { return bits(d.frameTopY()); }},
      {153, 1, [](const DeviceProfile& d) { return std::uint32_t(d.subtitleDirection); }},
      {157, bits(0.6f), [&](const DeviceProfile& d) { return bits(d.leftYTitleX); }},
      {253, bits(7.6f), [&](const DeviceProfile& d) { return bits(d.rightMajorTickEndX); }},
      {257, bits(3.0f), [&](const DeviceProfile& d) { return bits(d.xTitleX); }},
      {325, bits(8.4f), [&](const DeviceProfile& d) { return bits(d.topMajorTickEndY); }},
      {369, 30, [](const DeviceProfile& d) { return std::uint32_t(d.legendMaxLength); }},
      {381, bits(0.12f), [&](const DeviceProfile& d) { return bits(d.legendTextSize); }},
      {389, bits(1.0f), [&](const DeviceProfile& d) { return bits(d.legendSlotX[0]); }},
      {393, bits(2.0f), [&](const DeviceProfile& d) { return bits(d.legendSlotY[0]); }},
      {465, bits(0.5f), [&](const DeviceProfile& d) { return bits(d.legendSlotY[9]); }},
      {469, 60, [](const DeviceProfile& d) { return std::uint32_t(d.mainTitleMaxLength); }},
      {481, 50, [](const DeviceProfile& d) { return std::uint32_t(d.yTitleMaxLength); }},
      {485, 12, [](const DeviceProfile& d) { return std::uint32_t(d.graphTypeMax); }},
      {497, 0, [](const DeviceProfile& d) { return std::uint32_t(d.dataSetMin); }},
      {509, 10, [](const DeviceProfile& d) { return std::uint32_t(d.maxDecades); }},
      {513, bits(0.7f), [&](const DeviceProfile& d) { return bits(d.superscriptSizeChange); }},
      {521, bits(0.05f), [&](const DeviceProfile& d) { return bits(d.superscriptRaise); }},
      {525, bits(0.02f), [&](const DeviceProfile& d) { return bits(d.superscriptShift); }},
  };
  for (const Case& c : cases) {
    // Each case starts from a file of zeros with one value set, so a field read from a wrong
    // offset gives 0 instead of the expected bits.
    Bytes b = fileWith(kEmptyFont);
    put32(b, c.offset, c.bits);
    const DeviceFileDecoded d = decodeDeviceFile(b);
    ASSERT_TRUE(d.image) << "offset " << c.offset;
    EXPECT_EQ(c.field(d.image->profile), c.bits) << "offset " << c.offset;
  }
}

TEST(DeviceFileTest, ValuesAreLittleEndianAndTheDescriptionIsFortyBytes) {
  DeviceFileImage image;
  image.profile.description.assign("Letter plotter");
  image.profile.symbolSize = 1.0f;
  image.profile.monitorType = 258;
  const Bytes b = encodeDeviceFile(image);
  // The 14 characters of the text are padded with blanks, not zeros, up to 40.
  EXPECT_EQ(std::string(b.begin(), b.begin() + 40), "Letter plotter                          ");
  // 1.0f has the bits 0x3F800000, and 258 is 0x102, so both show the low byte coming first.
  EXPECT_EQ((Bytes{b[77], b[78], b[79], b[80]}), (Bytes{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ((Bytes{b[49], b[50], b[51], b[52]}), (Bytes{0x02, 0x01, 0x00, 0x00}));
}

TEST(DeviceFileTest, FieldTableCoversEveryValueOfTheFixedPart) {
  const auto fields = deviceFileFields();
  // The offsets below are worked out from this start, so the test stops here if it is wrong.
  ASSERT_EQ(fields.front().offset, 49u);
  // The last value ends exactly with the fixed part. From 49 to 533 in steps of 4 that makes 121
  // values, and the loop rules out gaps and overlaps.
  EXPECT_EQ(fields.back().offset + 4, kDeviceFixedPartSize);
  std::size_t reserved = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].offset, 49 + 4 * i);
    if (fields[i].kind == DeviceFieldKind::kReserved) ++reserved;
  }
  EXPECT_EQ(reserved, kDeviceReservedValueCount);
}

TEST(DeviceFileTest, FontEntriesInAnyOrderFillTheirGlyphs) {
  // 'B' before 'A'; the glyph of 'A' has a move, a draw and a negative coordinate (175 = -81).
  const Bytes b = fileWith({66,  1, 1, 2, 3,                          //
                            65,  3, 0, 0, 3, 15, 30, 2, 175, 174, 2,  //
                            40,  0,                                   //
                            185, 1, 0, 0, 3});
  const DeviceFileDecoded d = decodeDeviceFile(b);
  ASSERT_TRUE(d.image);
  const StrokeFont& font = d.image->profile.strokeFont;
  // The glyph is looked up by its character code, 65, and not by its place in the file, where it
  // comes second.
  const StrokeGlyph& a = *font.glyph(65);
  EXPECT_EQ(a.count, 3);
  // Point j sits at [3(j-1)] .. [3(j-1)+2].
  EXPECT_EQ((Bytes(a.points.begin(), a.points.begin() + 10)),
            (Bytes{0, 0, 3, 15, 30, 2, 175, 174, 2, 0}));
  EXPECT_EQ(font.glyph(66)->count, 1);
  EXPECT_EQ(font.glyph(40)->count, 0);
  EXPECT_EQ(font.glyph(67)->count, 0);  // no entry: nothing to draw
  // The order of the file is kept apart from the glyphs, because encoding needs it to write the
  // entries back in the same sequence.
  EXPECT_EQ(d.image->fontOrder, (std::vector<int>{66, 65, 40, 185}));
}

TEST(DeviceFileTest, EntryFor185EndsTheFont) {
  // Entries after 185 are never read, even a malformed one.
  const Bytes b = fileWith({185, 1, 5, 5, 3, 65, 2, 1, 1, 3, 2, 2, 2, 250, 99});
  // The bytes after the first entry include the code 250, which would be an error if the decoder
  // went on reading.
  const DeviceFileDecoded d = decodeDeviceFile(b);
  ASSERT_TRUE(d.image);
  EXPECT_EQ(d.image->profile.strokeFont.glyph(185)->count, 1);
  // The skipped entry gives code 65 two points, so a count of 0 shows that it was not read.
  EXPECT_EQ(d.image->profile.strokeFont.glyph(65)->count, 0);
  EXPECT_EQ(d.image->fontOrder, (std::vector<int>{185}));
}

TEST(DeviceFileTest, RefusedFilesNameTheOffsetAndTheProblem) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::size_t offset;
    std::string message;
  };
  auto fixed = [](std::size_t n) { return Bytes(n, 0); };
  // All 159 point bytes and a proper end are present, so the count itself is the only thing wrong
  // with this file.
  Bytes count53 = {70, 53};
  count53.insert(count53.end(), 3 * 53, 0);
  count53.insert(count53.end(), {185, 0});
  // A file that ends too early is reported at its length: 533 + 6 = 539 for the entry with 4 of
  // its 6 point bytes. A bad code or count is reported at its own byte, so code 31 after the entry
  // 65, 0 is at 535, and the count 53 is at 534, one after its code.
  const std::vector<Case> cases = {
      {"empty", fixed(0), 0, "file ends inside the 533-byte fixed part (description)"},
      {"in group 1", fixed(45), 45,
       "file ends inside the 533-byte fixed part (reserved bytes 40 to 48 of group 1)"},
      {"in group 2", fixed(60), 60,
       "file ends inside the 533-byte fixed part (group 2, drawCode at byte 57)"},
      {"in group 6", fixed(470), 470,
       "file ends inside the 533-byte fixed part (group 6, titleMaxLength[1] at byte 469)"},
      {"last byte", fixed(532), 532,
       "file ends inside the 533-byte fixed part (group 7, reserved at byte 529)"},
      {"no font", fileWith({}), 533, "file ends before the stroke font entry for code 185"},
      {"no 185", fileWith({65, 0}), 535, "file ends before the stroke font entry for code 185"},
      {"no count", fileWith({65}), 534,
       "file ends inside the stroke font entry for code 65 (no point count)"},
      {"short points", fileWith({65, 2, 1, 1, 3, 2}), 539,
       "file ends inside the stroke font entry for code 65 (4 of 6 point bytes)"},
      {"code 31", fileWith({65, 0, 31, 0, 185, 0}), 535, "stroke font code 31 outside 32 to 185"},
      {"code 186", fileWith({186, 0, 185, 0}), 533, "stroke font code 186 outside 32 to 185"},
      {"count 53", fileWith(count53), 534, "stroke count 53 exceeds 52"},
  };
  for (const Case& c : cases) {
    const DeviceFileDecoded d = decodeDeviceFile(c.bytes);
    EXPECT_FALSE(d.image) << c.what;
    // This has to stop the test, as front() must not be called on an empty list.
    ASSERT_FALSE(d.errors.empty()) << c.what;
    // Only the first error is compared, since a file may report more than one.
    EXPECT_EQ(d.errors.front().offset, c.offset) << c.what;
    EXPECT_EQ(d.errors.front().message, c.message) << c.what;
  }
}

TEST(DeviceFileTest, EveryBadEntryIsReportedNotOnlyTheFirst) {
  // The bad code 20 is at 533, but its count of 1 is still used to step over three point bytes to
  // the code 66 at 538. Its count 60 at 539 is the second error, and the missing points are the
  // third.
  const Bytes b = fileWith({20, 1, 0, 0, 3, 66, 60});
  const DeviceFileDecoded d = decodeDeviceFile(b);
  EXPECT_FALSE(d.image);
  ASSERT_EQ(d.errors.size(), 3u);
  EXPECT_EQ(d.errors[0].offset, 533u);
  EXPECT_EQ(d.errors[1].message, "stroke count 60 exceeds 52");
  EXPECT_EQ(d.errors[1].offset, 539u);
  EXPECT_EQ(d.errors[2].offset, b.size());  // then the file ends inside that entry
}

TEST(DeviceFileTest, DecodeThenEncodeIsByteIdentical) {
  Bytes b(kDeviceFixedPartSize);
  // The pattern gives the reserved places varied bytes too, so they have to survive the round trip
  // like the named fields.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
  // The entries are 90 with two points, 33 with none, 185 with one, and 32 with one. The codes are
  // out of order on purpose, as the encoder has to repeat the sequence it was given.
  const Bytes font = {90, 2, 1, 2, 3, 4, 5, 2, 33, 0, 185, 1, 255, 175, 3, 32, 1, 9, 9, 9};
  b.insert(b.end(), font.begin(), font.end());
  const DeviceFileDecoded d = decodeDeviceFile(b);
  ASSERT_TRUE(d.image);
  // Five bytes are a code, a count and the three bytes of one point.
  const Bytes expected(b.begin(), b.end() - 5);  // the entry after 185 is dropped
  EXPECT_EQ(encodeDeviceFile(*d.image), expected);
}

// An image that was not decoded from a file has an empty fontOrder, and then the codes 32 to 185
// are all written, even those without points.
TEST(DeviceFileTest, EncodeWithoutOrderWritesEveryCodeEndingWith185) {
  DeviceFileImage image;
  // The glyph array starts at code 32, so code 65 is at index 33.
  image.profile.strokeFont.glyphs[65 - 32].count = 1;
  image.profile.strokeFont.glyphs[65 - 32].points[0] = 7;
  const Bytes b = encodeDeviceFile(image);
  // 154 codes with two bytes each make 308, and the single point of code 65 adds 3, so the file
  // has 533 + 311 = 844 bytes.
  EXPECT_EQ(b.size(), kDeviceFixedPartSize + 2 * 154 + 3);
  EXPECT_EQ(b[533], 32);
  // The entry for 185 has no points, so its code is the last byte but one.
  EXPECT_EQ(b[b.size() - 2], 185);
  const DeviceFileDecoded d = decodeDeviceFile(b);
  ASSERT_TRUE(d.image);
  EXPECT_EQ(d.image->profile.strokeFont.glyph(65)->points[0], 7);
  EXPECT_EQ(d.image->fontOrder.size(), 154u);
}

}  // namespace
}  // namespace trellis
