#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/editing.h"
#include "format/fixed_text.h"

namespace trellis {
namespace {

TEST(FormatRead, AnswerTextReadAgainUnderBlankModes) {
  // An answer read as a whole line into a 127-character text, then read
  // again from that text: the blanks after the answer count under BZ.
  Text127 answer;
  StringRecordSource keyboard({"5"});
  ASSERT_EQ(formatRead("(A127)", {textRef(answer)}, keyboard), ReadStatus::ok);
  std::int32_t n = -1;
  TextVariableSource text1(answer.view());
  ASSERT_EQ(formatRead("(BN,I2)", {&n}, text1), ReadStatus::ok);
  EXPECT_EQ(n, 5);
  TextVariableSource text2(answer.view());
  ASSERT_EQ(formatRead("(I2)", {&n}, text2), ReadStatus::ok);
  EXPECT_EQ(n, 50);

  const Text127 column("COL 1 2");
  std::int32_t a = -1, b = -1;
  TextVariableSource text3(column.view());
  ASSERT_EQ(formatRead("(3X,2I2)", {&a, &b}, text3), ReadStatus::ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST(FormatRead, ShortRecordAndTabs) {
  // Past the end of a record nothing counts, even under BZ; a tab inside
  // the record is a blank.
  float x = -1, y = -1;
  StringRecordSource shortRecord({"15"});
  ASSERT_EQ(formatRead("(BZ,F5.0,F5.0)", {&x, &y}, shortRecord), ReadStatus::ok);
  EXPECT_EQ(x, 15.0f);
  EXPECT_EQ(y, 0.0f);
  StringRecordSource tabs({"1\t5\t"});
  ASSERT_EQ(formatRead("(F4.0)", {&x}, tabs), ReadStatus::ok);
  EXPECT_EQ(x, 1050.0f);
}

TEST(FormatRead, ReadsPairsRecordByRecordUnderOneSpec) {
  // The data-file reader parses a user format once and reads a pair per call.
  const auto spec = parseFormat("( 2f10.3 )");
  ASSERT_TRUE(spec);
  StringRecordSource file({"     1.500     2.500", "1.5,2.5", "    12345", "abc"});
  float x = 0, y = 0;
  ASSERT_EQ(formatRead(*spec, {&x, &y}, file), ReadStatus::ok);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, 2.5f);
  ASSERT_EQ(formatRead(*spec, {&x, &y}, file), ReadStatus::ok);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, 2.5f);
  ASSERT_EQ(formatRead(*spec, {&x, &y}, file), ReadStatus::ok);
  EXPECT_EQ(x, 12.345f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(formatRead(*spec, {&x, &y}, file), ReadStatus::error);
  EXPECT_EQ(formatRead(*spec, {&x, &y}, file), ReadStatus::endOfFile);
}

TEST(FormatRead, ItemsOfTheWrongKindAreReadErrors) {
  float x = 0;
  std::int32_t i = 0;
  char t[3];
  struct Case {
    const char* format;
    ReadItem item;
  };
  const Case cases[] = {
      {"(I5)", &x}, {"(F5.0)", &i}, {"(A3)", &x}, {"(E5.0)", TextRef{t, 3}}, {"(L2)", &x},
  };
  for (const Case& c : cases) {
    StringRecordSource src({"12345"});
    EXPECT_EQ(formatRead(c.format, {c.item}, src), ReadStatus::error) << c.format;
  }
}

TEST(FormatRead, FieldContentsThatAreReadErrorsALoneSignOrPointIncluded) {
  struct Case {
    const char* format;
    std::string record;
  };
  const Case cases[] = {
      {"(F10.0)", "1.5.5"},
      {"(F10.0)", "+"},
      {"(F10.0)", "."},
      {"(F10.0)", "1.5Q2"},
      {"(F10.0)", "NaN"},
      {"(F10.0)", "-Inf"},
      {"(F10.0)", "1e"},
      {"(F10.0)", "1e+"},
      {"(F10.0)", "3.5e38"},
      {"(F10.0)", "1.0e1000000"},
      {"(F10.0)", std::string("1\0", 2)},
      {"(I12)", "2147483648"},
      {"(I12)", "-2147483649"},
      {"(I20)", "99999999999999999999"},
      {"(BN,I5)", "1 2 x"},
      {"(F10.0)", "1\x01"},
  };
  for (const Case& c : cases) {
    float x = 7;
    std::int32_t i = 7;
    StringRecordSource src({c.record});
    const bool integer = c.format[1] == 'I' || c.format[4] == 'I';
    const ReadStatus s =
        integer ? formatRead(c.format, {&i}, src) : formatRead(c.format, {&x}, src);
    EXPECT_EQ(s, ReadStatus::error) << c.format << " [" << c.record << "]";
  }
  // A field with a NUL inside the record, not at its end.
  float x = 7;
  StringRecordSource nul(
      {std::string("1\0"
                   "2",
                   3)});
  EXPECT_EQ(formatRead("(F5.0)", {&x}, nul), ReadStatus::error);
}

TEST(FormatRead, RealRangeEdgesWithUnderflowReadingAsZero) {
  struct Case {
    const char* record;
    float expected;
  };
  const Case cases[] = {
      {"3.4028235E38", 3.4028235e38f},
      {"1.17549435E-38", 1.17549435e-38f},
      {"1E-50", 0.0f},  // below the smallest subnormal: zero, not an error
      {"00000000000000000000000000000000000000000000000001.5", 1.5f},
      {"0.000000000000000000000000000000000000000000000000015E50", 1.5f},
  };
  for (const Case& c : cases) {
    float x = 7;
    StringRecordSource src({c.record});
    ASSERT_EQ(formatRead("(F60.0)", {&x}, src), ReadStatus::ok) << c.record;
    EXPECT_EQ(x, c.expected) << c.record;
  }
}

TEST(FormatRead, RunOutOfFormatOrRecords) {
  float x = 7, y = 7;
  // No data descriptor to revert to while items remain: a read error, not
  // an endless reversion.
  for (const char* format : {"('abc')", "(1X)", "()", "(I2,(1X))", "(10X,2(/))"}) {
    StringRecordSource src({"1", "2", "3"});
    EXPECT_EQ(formatRead(format, {&x}, src), ReadStatus::error) << format;
  }
  // Without items such a format reads (skips) its records.
  StringRecordSource skip({"a", "b", "c"});
  EXPECT_EQ(formatRead("(//)", std::initializer_list<ReadItem>{}, skip), ReadStatus::ok);
  EXPECT_EQ(skip.consumed(), 3u);
  // Reversion and slashes take further records; running out is end of file.
  StringRecordSource two({"1", "2"});
  EXPECT_EQ(formatRead("(F5.0)", {&x, &y}, two), ReadStatus::ok);
  EXPECT_EQ(y, 2.0f);
  StringRecordSource none;
  EXPECT_EQ(formatRead("(F5.0)", {&x}, none), ReadStatus::endOfFile);
  StringRecordSource one({"1"});
  EXPECT_EQ(formatRead("(F5.0,/,F5.0)", {&x, &y}, one), ReadStatus::endOfFile);
}

TEST(FormatRead, SlashAfterTheLastItemStillTakesARecord) {
  // Format control goes on to the next data descriptor after the last item,
  // so a trailing slash reads (skips) a record, and finds none at the end.
  float x = 7;
  StringRecordSource two({"1", "2", "3"});
  EXPECT_EQ(formatRead("(F5.0/)", {&x}, two), ReadStatus::ok);
  EXPECT_EQ(two.consumed(), 2u);
  EXPECT_EQ(formatRead("(F5.0/)", {&x}, two), ReadStatus::endOfFile);
  EXPECT_EQ(x, 3.0f);
}

TEST(FormatRead, AbsurdFormatsAreReadErrorsAndFinish) {
  float x = 7;
  const std::string deep = std::string(100000, '(') + "F5.0" + std::string(100000, ')');
  for (const std::string& format :
       {std::string("(999999999(F10.3))"), std::string("(F99999.2)"), deep,
        std::string("(4096(4096(1X)),F5.0)"), std::string("(F5.0"), std::string("(K5)")}) {
    StringRecordSource src({"1"});
    EXPECT_EQ(formatRead(format, {&x}, src), ReadStatus::error) << format.substr(0, 40);
  }
  // The largest allowed format still ends: every position far past the
  // record reads as ignored blanks.
  std::vector<float> many(3, 7.0f);
  StringRecordSource src({"1"});
  EXPECT_EQ(formatRead("(4096(4096X,F4096.0))", {&many[0], &many[1], &many[2]}, src),
            ReadStatus::ok);
  EXPECT_EQ(many[2], 0.0f);
}

TEST(FormatRead, LogicalFieldsAndLiteralsSkippedOnInput) {
  std::int32_t a = 7, b = 7, c = 7;
  StringRecordSource src({"  .TRUE.  fxyz t"});
  ASSERT_EQ(formatRead("(L8,L3,'abc',1X,L2)", {&a, &b, &c}, src), ReadStatus::ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 1);
  StringRecordSource bad({"  x"});
  EXPECT_EQ(formatRead("(L3)", {&a}, bad), ReadStatus::error);
}

TEST(FormatRead, TextSourceIsOneRecord) {
  // A text variable holds exactly one record; a second one is end of file.
  const Text40 text("12");
  std::int32_t a = 0, b = 0;
  TextVariableSource src(text.view());
  EXPECT_EQ(formatRead("(I2/I2)", {&a, &b}, src), ReadStatus::endOfFile);
  EXPECT_EQ(a, 12);
}

}  // namespace
}  // namespace trellis
