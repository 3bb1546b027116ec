#include "format/fixed_text.h"

#include <gtest/gtest.h>

#include "format/editing.h"

namespace trellis {
namespace {

TEST(FixedText, AlwaysHoldsExactlyItsLengthBlankPadded) {
  FixedText<5> t("abcdefg");
  EXPECT_EQ(t.view(), "abcde");
  t.assign("x ");
  EXPECT_EQ(t.view(), "x    ");
  EXPECT_EQ(t.lastNonBlank(), 1u);
  EXPECT_EQ(t.trimmed(), "x");
  t.assign("");
  EXPECT_TRUE(t.isBlank());
  EXPECT_EQ(t.lastNonBlank(), 0u);
  EXPECT_EQ(t.trimmed(), "");
}

TEST(FixedText, RoundTripsThroughEditingAsOneRecord) {
  // Written as a text variable, then read back from it: the shape TITLES and
  // LBLPTS use for their run-time formats.
  FixedText<10> format;
  TextVariableSink sink(textRef(format));
  formatWrite("( '(F', I2, '.', I1, ')' )", {std::int32_t{6}, std::int32_t{2}}, sink);
  EXPECT_EQ(format.view(), "(F 6.2)   ");
  Text127 label;
  TextVariableSink labelSink(textRef(label));
  formatWrite(format.view(), {-1.5f}, labelSink);
  EXPECT_EQ(label.trimmed(), " -1.50");
  TextVariableSource source(label.view());
  float back = 0;
  ASSERT_EQ(formatRead(format.view(), {&back}, source), ReadStatus::ok);
  EXPECT_EQ(back, -1.5f);
}

}  // namespace
}  // namespace trellis
