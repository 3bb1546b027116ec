#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "format/editing.h"
#include "format/fixed_text.h"

namespace trellis {
namespace {

std::string written(std::string_view format, std::initializer_list<WriteItem> items) {
  StringRecordSink sink;
  formatWrite(format, items, sink);
  return sink.transcript();
}

// Records as the sink receives them, with whether each was left open.
class LoggingSink final : public RecordSink {
 public:
  void writeRecord(std::string_view record, bool open) override {
    log += "[" + std::string(record) + (open ? "]open " : "] ");
  }
  std::string log;
};

TEST(FormatWrite, PromptsLeaveTheRecordOpen) {
  LoggingSink sink;
  formatWrite("('Keep old FORMAT? [Y]: ',\\)", {}, sink);
  formatWrite("('Make selection [',I2,']: ',$)", {std::int32_t{3}}, sink);
  // A slash ends its record whatever follows.
  formatWrite("('a',\\,/,'b')", {}, sink);
  EXPECT_EQ(sink.log, "[Keep old FORMAT? [Y]: ]open [Make selection [ 3]: ]open [a] [b] ");
}

TEST(FormatWrite, FormatControl) {
  struct Case {
    const char* format;
    std::initializer_list<WriteItem> items;
    const char* expected;
  };
  const Case cases[] = {
      // Output stops at the first data descriptor without an item...
      {"('x=',I2,' y=',I2)", {std::int32_t{1}}, "x= 1 y=\n"},
      // ...so a format without data descriptors runs whole, once, even when
      // items are left over.
      {"('abc')", {std::int32_t{1}, std::int32_t{2}}, "abc\n"},
      {"(I2,(1X))", {std::int32_t{1}, std::int32_t{2}}, " 1\n"},
      // Positions: X only moves; T and TL move back and overwrite.
      {"(A,5X)", {std::string_view("ab")}, "ab\n"},
      {"(A,5X,A)", {std::string_view("ab"), std::string_view("c")}, "ab     c\n"},
      {"('abcdef',T3,'XY',TR1,'Z')", {}, "abXYeZ\n"},
      {"(3(I1,:,','))", {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}, "1,2,3\n"},
      {"(2(I1,1X),'|')", {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}, "1 2 |\n3\n"},
      // The sign and scale modes persist through reversion; BN/BZ do nothing.
      {"(BN,SP,1PE10.3)", {1.0f, 2.0f}, "+1.000E+00\n+2.000E+00\n"},
      // Items of the wrong kind fill the field with asterisks.
      {"(I3,F4.1,A2)", {1.5f, std::int32_t{1}, 2.0f}, "*********\n"},
      {"(L3,G5.0)", {std::int32_t{0}, std::int32_t{42}}, "  F   42\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.format, c.items), c.expected) << c.format;
}

TEST(FormatWrite, IntoATextVariable) {
  // The first record fills the text from the left and blanks pad the rest;
  // a longer record is cut at the text's length.
  FixedText<8> text("########");
  TextVariableSink sink(TextRef{text.data(), text.size()});
  formatWrite("('(I',I3,')')", {std::int32_t{12}}, sink);
  EXPECT_EQ(text.view(), "(I 12)  ");
  TextVariableSink longSink(TextRef{text.data(), text.size()});
  formatWrite("(F12.6)", {1.0f}, longSink);
  EXPECT_EQ(text.view(), "    1.00");
}

TEST(FormatWrite, InvalidProgramFormatThrows) {
  StringRecordSink sink;
  EXPECT_THROW(formatWrite("(I5", {std::int32_t{1}}, sink), std::invalid_argument);
  EXPECT_EQ(sink.transcript(), "");
}

TEST(FormatWrite, HugePositionsDoNotGrowTheRecordWithoutBound) {
  StringRecordSink sink;
  formatWrite("(15(4096X),4095X,'abc',T1,'b',16(4096X),'c')", {}, sink);
  const std::string& out = sink.transcript();
  ASSERT_EQ(out.size(), 65536u + 1u);
  EXPECT_EQ(out.front(), 'b');
  EXPECT_EQ(out.substr(65535), "a\n");
}

}  // namespace
}  // namespace trellis
