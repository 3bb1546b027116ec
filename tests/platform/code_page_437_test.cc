#include "platform/code_page_437.h"

#include <gtest/gtest.h>

namespace trellis {
namespace {

TEST(CodePage437, SignsAndLettersShowAsTheirUnicodeCharacters) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"\xF2", "≥"}, {"\xF3", "≤"},      {"\x82", "é"},          {"\xE1", "ß"}, {"\xF8", "°"},
      {"\xC4", "─"}, {"\xFF", "\u00A0"}, {"A\x07 z", "A\x07 z"},  // ASCII and the bell pass as they
                                                                  // are
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUtf8(c.cp437), c.utf8) << c.utf8;
    EXPECT_EQ(utf8ToCp437(c.utf8), c.cp437) << c.utf8;
  }
}

TEST(CodePage437, EveryByteComesBackFromItsUtf8) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(byte)), byte) << b;
  }
}

TEST(CodePage437, TypedCharactersOutsideTheCodePage) {
  EXPECT_EQ(utf8ToCp437("5 €"), "5 ?");  // no euro sign in the code page
  EXPECT_EQ(utf8ToCp437("\xFF"
                        "A"),
            "?A");                        // not UTF-8 at all
  EXPECT_EQ(utf8ToCp437("\xC3"), "?");    // cut off inside a character
  EXPECT_EQ(utf8ToCp437("μm"), "\xE6m");  // Greek mu typed for the micro sign
  EXPECT_EQ(utf8ToCp437("😀"), "?");
}

}  // namespace
}  // namespace trellis
