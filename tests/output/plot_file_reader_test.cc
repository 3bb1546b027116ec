#include "output/plot_file_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "output/coding.h"
#include "output/plot_file_writer.h"

namespace trellis {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr PlotRecordCodes kCodes{3, 2, 4};  // move, draw, text as in testDeviceProfile()

Bytes written(const std::function<void(PlotFileWriter&)>& body) {
  MemoryByteSink sink;
  PlotFileWriter writer(sink, "test.plt");
  body(writer);
  return sink.bytes();
}

void put32(Bytes& out, std::uint32_t v) { coding::append32(out, v); }
void putF(Bytes& out, float v) { coding::appendReal(out, v); }

Bytes pointRecord(float x, float y, std::uint32_t code) {
  Bytes b;
  putF(b, x);
  putF(b, y);
  put32(b, code);
  return b;
}

Bytes textHeader(float x, float y, float size, std::uint32_t direction, std::int32_t n) {
  Bytes b = pointRecord(x, y, kCodes.text);
  putF(b, size);
  put32(b, direction);
  put32(b, static_cast<std::uint32_t>(n));
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes prefix(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

const Bytes kEnd = pointRecord(1.0f, 1.0f, 0);

DecodedPlotFile decode(const Bytes& bytes, PlotRecordCodes codes = kCodes) {
  MemoryByteSource source(bytes);
  return decodePlotFile(source, codes);
}

// Hands out its bytes a few at a time, as a pipe does, so every record
// crosses read boundaries.
class TrickleSource final : public ByteSource {
 public:
  TrickleSource(Bytes bytes, std::size_t step) : bytes_(std::move(bytes)), step_(step) {}
  std::size_t read(std::span<std::uint8_t> out) override {
    std::size_t n = 0;
    while (n < out.size() && n < step_ && pos_ < bytes_.size()) out[n++] = bytes_[pos_++];
    return n;
  }

 private:
  Bytes bytes_;
  std::size_t step_;
  std::size_t pos_ = 0;
};

TEST(PlotFileReader, AbcTextRecordHasTheDocumentedBytes) {
  const Bytes abc = written([](PlotFileWriter& w) { w.writeText(1.0f, 2.0f, 4, 0.15f, 0, "ABC"); });
  const Bytes expected = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x04,
                          0x00, 0x00, 0x00, 0x9A, 0x99, 0x19, 0x3E, 0x00, 0x00,
                          0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 'A',  'B',  'C'};
  EXPECT_EQ(abc, expected);
}

struct RoundTrip {
  const char* name;
  std::function<void(PlotFileWriter&)> write;
  std::vector<PlotRecord> expected;  // the end record included
};

TEST(PlotFileReader, DecodesWhatTheWriterWrote) {
  const RoundTrip cases[] = {
      {"end record only",
       [](PlotFileWriter& w) { w.writeEnd(); },
       {{PlotRecordKind::end, 0, 1.0f, 1.0f, 0, 0, 0, ""}}},
      {"ABC text",
       [](PlotFileWriter& w) {
         w.writeText(1.0f, 2.0f, 4, 0.15f, 0, "ABC");
         w.writeEnd();
       },
       {{PlotRecordKind::text, 0, 1.0f, 2.0f, 4, 0.15f, 0, "ABC"},
        {PlotRecordKind::end, 27, 1.0f, 1.0f, 0, 0, 0, ""}}},
      {"polyline and a vertical symbol",
       [](PlotFileWriter& w) {
         w.writePoint(1.5f, 2.5f, 3);
         w.writePoint(7.5f, 2.5f, 2);
         w.writePoint(7.5f, 8.5f, 2);
         w.writeText(0.6f, 3.0f, 4, 0.14f, 1, std::string("\xAF\x00 z", 4));
         w.writePoint(-0.25f, 11.0f, 3);
         w.writeEnd();
       },
       {{PlotRecordKind::move, 0, 1.5f, 2.5f, 3, 0, 0, ""},
        {PlotRecordKind::draw, 12, 7.5f, 2.5f, 2, 0, 0, ""},
        {PlotRecordKind::draw, 24, 7.5f, 8.5f, 2, 0, 0, ""},
        {PlotRecordKind::text, 36, 0.6f, 3.0f, 4, 0.14f, 1, std::string("\xAF\x00 z", 4)},
        {PlotRecordKind::move, 64, -0.25f, 11.0f, 3, 0, 0, ""},
        {PlotRecordKind::end, 76, 1.0f, 1.0f, 0, 0, 0, ""}}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = written(c.write);
    const DecodedPlotFile got = decode(bytes);
    EXPECT_FALSE(got.error.has_value()) << got.error->message;
    EXPECT_TRUE(got.ended);
    EXPECT_TRUE(got.warnings.empty());
    ASSERT_EQ(got.records.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const PlotRecord& e = c.expected[i];
      const PlotRecord& r = got.records[i];
      EXPECT_EQ(r.kind, e.kind) << i;
      EXPECT_EQ(r.offset, e.offset) << i;
      EXPECT_EQ(r.x, e.x) << i;
      EXPECT_EQ(r.y, e.y) << i;
      EXPECT_EQ(r.code, e.code) << i;
      EXPECT_EQ(r.size, e.size) << i;
      EXPECT_EQ(r.direction, e.direction) << i;
      EXPECT_EQ(r.chars, e.chars) << i;
    }
    // And back: writing the decoded records gives the same bytes.
    const Bytes again = written([&](PlotFileWriter& w) {
      for (const PlotRecord& r : got.records) {
        if (r.kind == PlotRecordKind::text) {
          w.writeText(r.x, r.y, r.code, r.size, r.direction, r.chars);
        } else {
          w.writePoint(r.x, r.y, r.code);
        }
      }
    });
    EXPECT_EQ(again, bytes);
  }
}

TEST(PlotFileReader, DirectionIsHorizontalOnlyWhenAllFourBytesAreZero) {
  const std::uint32_t minusZero = std::bit_cast<std::uint32_t>(-0.0f);
  const Bytes bytes =
      cat({textHeader(1, 1, 0.1f, 0, 1), {'x'}, textHeader(1, 1, 0.1f, minusZero, 1), {'y'}, kEnd});
  const DecodedPlotFile got = decode(bytes);
  ASSERT_EQ(got.records.size(), 3u);
  EXPECT_TRUE(got.records[0].horizontal());
  EXPECT_FALSE(got.records[1].horizontal());
}

struct BadFile {
  const char* name;
  Bytes bytes;
  std::size_t goodRecords;  // decoded before the error
  std::uint64_t offset;
  const char* message;
};

TEST(PlotFileReader, ReportsDamageWithTheOffsetOfTheRecord) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Bytes move = pointRecord(1, 2, kCodes.move);
  const BadFile cases[] = {
      {"unknown code", cat({move, pointRecord(1, 1, 7), kEnd}), 1, 12,
       "unknown record code 7 (move 3, draw 2, text 4)"},
      {"text count zero", cat({textHeader(1, 1, 0.1f, 0, 0), kEnd}), 0, 0,
       "text record: count 0 is below 1"},
      {"text count negative", cat({move, textHeader(1, 1, 0.1f, 0, -3), {'a', 'b', 'c'}}), 1, 12,
       "text record: count -3 is below 1"},
      {"nan x", cat({move, pointRecord(nan, 1, kCodes.draw), kEnd}), 1, 12,
       "draw record: x is nan"},
      {"infinite y", cat({pointRecord(1, -inf, kCodes.move), kEnd}), 0, 0,
       "move record: y is -inf"},
      {"infinite text size", cat({textHeader(1, 1, inf, 0, 1), {'a'}, kEnd}), 0, 0,
       "text record: size is inf"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedPlotFile got = decode(c.bytes);
    ASSERT_TRUE(got.error.has_value());
    EXPECT_EQ(got.error->offset, c.offset);
    EXPECT_EQ(got.error->message, c.message);
    EXPECT_EQ(got.records.size(), c.goodRecords);
    EXPECT_FALSE(got.ended);
  }
}

TEST(PlotFileReader, FileCutShortKeepsItsRecordsAndWarns) {
  const Bytes bytes = cat({pointRecord(1, 2, kCodes.move), pointRecord(3, 4, kCodes.draw)});
  const DecodedPlotFile got = decode(bytes);
  EXPECT_FALSE(got.error.has_value());
  EXPECT_FALSE(got.ended);
  ASSERT_EQ(got.records.size(), 2u);
  ASSERT_EQ(got.warnings.size(), 1u);
  EXPECT_EQ(got.warnings[0].offset, 24u);
  EXPECT_EQ(got.warnings[0].message,
            "no end record after 2 records: the file was cut short (by a fatal stop?)");

  const DecodedPlotFile empty = decode({});
  EXPECT_TRUE(empty.records.empty());
  ASSERT_EQ(empty.warnings.size(), 1u);
  EXPECT_EQ(empty.warnings[0].offset, 0u);
}

struct CutFile {
  const char* name;
  Bytes bytes;
  std::size_t goodRecords;  // decoded before the cut
  std::uint64_t offset;
  const char* message;
};

// A disk that fills up cuts the file anywhere, also inside a record.
TEST(PlotFileReader, FileCutInsideARecordKeepsTheRecordsBeforeItAndWarns) {
  const Bytes move = pointRecord(1, 2, kCodes.move);
  const CutFile cases[] = {
      {"five stray bytes",
       {1, 2, 3, 4, 5},
       0,
       0,
       "the file ends inside a record: 5 of 12 bytes, after 0 whole records: it was cut short (a "
       "full disk?)"},
      {"record cut after a good one", cat({move, Bytes(11, 0)}), 1, 12,
       "the file ends inside a record: 11 of 12 bytes, after 1 whole records: it was cut short (a "
       "full disk?)"},
      {"text header cut", cat({move, prefix(textHeader(1, 1, 0.1f, 0, 3), 20)}), 1, 12,
       "the file ends inside a text record: 20 of at least 25 bytes, after 1 whole records: it "
       "was cut short (a full disk?)"},
      {"text characters cut", cat({move, move, textHeader(1, 1, 0.1f, 0, 40), {'a', 'b'}}), 2, 24,
       "the file ends inside a text record: 26 of 64 bytes, after 2 whole records: it was cut "
       "short (a full disk?)"},
      {"huge text count", cat({textHeader(1, 1, 0.1f, 0, 0x7FFFFFFF), kEnd}), 0, 0,
       "the file ends inside a text record: 36 of 2147483671 bytes, after 0 whole records: it was "
       "cut short (a full disk?)"},
  };
  for (const CutFile& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t step : {std::size_t{1}, std::size_t{5}, c.bytes.size()}) {
      TrickleSource source(c.bytes, step);
      const DecodedPlotFile got = decodePlotFile(source, kCodes);
      EXPECT_FALSE(got.error.has_value());
      EXPECT_TRUE(got.cut);
      EXPECT_FALSE(got.ended);
      EXPECT_EQ(got.records.size(), c.goodRecords);
      ASSERT_EQ(got.warnings.size(), 1u);
      EXPECT_EQ(got.warnings[0].offset, c.offset);
      EXPECT_EQ(got.warnings[0].message, c.message);
    }
  }
}

// Zeros for ever, as /dev/zero gives them.
class EndlessZeros final : public ByteSource {
 public:
  explicit EndlessZeros(Bytes first = {}) : first_(std::move(first)) {}
  std::size_t read(std::span<std::uint8_t> out) override {
    for (std::uint8_t& b : out) b = pos_ < first_.size() ? first_[pos_++] : 0;
    return out.size();
  }

 private:
  Bytes first_;
  std::size_t pos_ = 0;
};

TEST(PlotFileReader, BytesAfterTheEndRecordAreCountedNotDecoded) {
  const Bytes bytes = cat({pointRecord(1, 1, kCodes.move), kEnd, pointRecord(1, 1, 99), {1, 2}});
  const DecodedPlotFile got = decode(bytes);
  EXPECT_FALSE(got.error.has_value());
  EXPECT_TRUE(got.ended);
  ASSERT_EQ(got.records.size(), 2u);
  ASSERT_EQ(got.warnings.size(), 1u);
  EXPECT_EQ(got.warnings[0].offset, 24u);
  EXPECT_EQ(got.warnings[0].message, "14 bytes after the end record were not read");

  // An endless tail is counted only so far.
  EndlessZeros endless(cat({pointRecord(1, 1, kCodes.move), kEnd}));
  const DecodedPlotFile tail = decodePlotFile(endless, kCodes);
  EXPECT_TRUE(tail.ended);
  ASSERT_EQ(tail.warnings.size(), 1u);
  EXPECT_EQ(tail.warnings[0].message, "more than 1048576 bytes after the end record were not read");
}

// Zeros for ever (a device given as the plot file) read as an end record
// and a tail that is counted only so far.
TEST(PlotFileReader, EndlessZerosEndAfterACountedTail) {
  EndlessZeros zeros;
  const DecodedPlotFile got = decodePlotFile(zeros, kCodes);
  EXPECT_FALSE(got.error.has_value());
  EXPECT_TRUE(got.ended);
  ASSERT_EQ(got.records.size(), 1u);
  ASSERT_EQ(got.warnings.size(), 1u);
  EXPECT_EQ(got.warnings[0].message, "more than 1048576 bytes after the end record were not read");
}

// No text the program writes is longer than a title field; longer records
// keep that much, and their other characters are passed over unread.
TEST(PlotFileReader, TextLongerThanTheProgramWritesIsCutWithOneWarning) {
  std::string longText(1000, 'x');
  longText[126] = 'L';
  const Bytes bytes = written([&](PlotFileWriter& w) {
    w.writePoint(1, 1, 3);
    w.writeText(1, 2, 4, 0.1f, 0, longText);
    w.writeText(1, 3, 4, 0.1f, 0, std::string(128, 'y'));
    w.writeText(1, 4, 4, 0.1f, 0, std::string(127, 'z'));
    w.writePoint(2, 2, 2);
    w.writeEnd();
  });
  for (std::size_t step : {std::size_t{3}, bytes.size()}) {
    TrickleSource source(bytes, step);
    const DecodedPlotFile got = decodePlotFile(source, kCodes);
    EXPECT_FALSE(got.error.has_value());
    EXPECT_TRUE(got.ended);
    ASSERT_EQ(got.records.size(), 6u);
    EXPECT_EQ(got.records[1].chars, longText.substr(0, 127));
    EXPECT_EQ(got.records[1].storedCount(), 1000u);
    EXPECT_EQ(got.records[1].byteLength(), 1024u);
    EXPECT_EQ(got.records[2].chars, std::string(127, 'y'));
    EXPECT_EQ(got.records[3].chars, std::string(127, 'z'));
    EXPECT_EQ(got.records[4].offset, 12u + 1024u + 152u + 151u);
    EXPECT_EQ(got.records[4].x, 2.0f);
    ASSERT_EQ(got.warnings.size(), 1u);
    EXPECT_EQ(got.warnings[0].offset, 12u);
    EXPECT_EQ(got.warnings[0].message,
              "text record of 1000 characters cut to 127, the longest the program writes (2 "
              "records cut in all)");
  }
}

struct Coinciding {
  const char* name;
  PlotRecordCodes codes;
  Bytes bytes;
  std::vector<PlotRecordKind> kinds;
};

Bytes textWithCode(std::uint32_t code) {
  Bytes b = textHeader(1, 1, 0.1f, 0, 1);
  Bytes c;
  put32(c, code);
  std::copy(c.begin(), c.end(), b.begin() + 8);
  b.push_back('q');
  return b;
}

TEST(PlotFileReader, CoincidingCodesResolveTextThenDrawThenMove) {
  const Coinciding cases[] = {
      {"draw and move share",
       {5, 5, 4},
       cat({pointRecord(1, 1, 5), kEnd}),
       {PlotRecordKind::draw, PlotRecordKind::end}},
      {"text and move share",
       {5, 2, 5},
       cat({textWithCode(5), kEnd}),
       {PlotRecordKind::text, PlotRecordKind::end}},
      {"all three share",
       {5, 5, 5},
       cat({textWithCode(5), kEnd}),
       {PlotRecordKind::text, PlotRecordKind::end}},
  };
  for (const Coinciding& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedPlotFile got = decode(c.bytes, c.codes);
    EXPECT_FALSE(got.error.has_value());
    ASSERT_EQ(got.records.size(), c.kinds.size());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(got.records[i].kind, c.kinds[i]);
  }
  EXPECT_EQ((PlotRecordCodes{5, 5, 4}.coincidence()), "draw and move share code 5");
  EXPECT_EQ((PlotRecordCodes{5, 5, 5}.coincidence()),
            "text and draw share code 5; text and move share code 5; draw and move share code 5");
  EXPECT_EQ(kCodes.coincidence(), "");
}

TEST(PlotFileReader, DriverThatUsesCodeZeroEndsOnlyOnTheFinalEndRecord) {
  const PlotRecordCodes zeroMove{0, 2, 4};
  const Bytes bytes = cat({pointRecord(1, 1, 0), pointRecord(2, 2, 2), pointRecord(1, 1, 0),
                           pointRecord(3, 3, 2), kEnd});
  const DecodedPlotFile got = decode(bytes, zeroMove);
  EXPECT_FALSE(got.error.has_value());
  EXPECT_TRUE(got.ended);
  ASSERT_EQ(got.records.size(), 5u);
  EXPECT_EQ(got.records[0].kind, PlotRecordKind::move);
  EXPECT_EQ(got.records[2].kind, PlotRecordKind::move);
  EXPECT_EQ(got.records[4].kind, PlotRecordKind::end);

  // A last code-0 record that is not (1.0, 1.0) is an ordinary move, and the
  // file then has no end record.
  const DecodedPlotFile cut = decode(cat({pointRecord(2, 2, 2), pointRecord(1, 5, 0)}), zeroMove);
  EXPECT_FALSE(cut.ended);
  ASSERT_EQ(cut.records.size(), 2u);
  EXPECT_EQ(cut.records[1].kind, PlotRecordKind::move);
}

TEST(PlotFileReader, LargeFileArrivingInSmallPiecesDecodesWhole) {
  // Enough records to pass the reader's 64 KiB buffer several times, with
  // text records of odd length so records straddle every refill.
  std::vector<PlotRecord> expected;
  const Bytes bytes = written([&](PlotFileWriter& w) {
    for (int i = 0; i < 12000; ++i) {
      const float v = static_cast<float>(i) * 0.001f;
      if (i % 3 == 2) {
        const std::string chars(static_cast<std::size_t>(1 + i % 7),
                                static_cast<char>(175 + i % 11));
        w.writeText(v, v, 4, 0.1f, 0, chars);
      } else {
        w.writePoint(v, -v, i % 3 == 0 ? 3u : 2u);
      }
    }
    w.writeEnd();
  });
  TrickleSource source(bytes, 7);
  const DecodedPlotFile got = decodePlotFile(source, kCodes);
  EXPECT_FALSE(got.error.has_value());
  EXPECT_TRUE(got.ended);
  ASSERT_EQ(got.records.size(), 12001u);
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < 12000; ++i) {
    const PlotRecord& r = got.records[i];
    ASSERT_EQ(r.offset, offset) << i;
    EXPECT_EQ(r.x, static_cast<float>(i) * 0.001f) << i;
    if (i % 3 == 2) {
      EXPECT_EQ(r.chars.size(), 1 + i % 7) << i;
      EXPECT_EQ(static_cast<unsigned char>(r.chars.back()), 175 + i % 11) << i;
    }
    offset += r.byteLength();
  }
  EXPECT_EQ(offset + kPointRecordSize, bytes.size());
}

}  // namespace
}  // namespace trellis
