/*
 * Passes format strings to parseFormat and inspects the parsed form. An accepted string gives a
 * spec with a list of items, where a group holds its own nested list, and a reversionIndex that
 * points into the top-level list. A refused string gives an empty result and can report a message
 * through the optional second argument. Tests that look inside a spec assert first that it exists,
 * since they dereference it afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "format/parsed_format.h"

namespace trellis {
namespace {

using Kind = FormatItem::Kind;

TEST(ParseFormat, BlanksAndCaseDoNotMatter) {
  // Blanks anywhere outside literals, inside numbers and names included.
  const auto spec = parseFormat("  ( 2 f 1 0 . 3 , b n , t l 4 , 1 p e12.4e 3 )  trailing text");
  ASSERT_TRUE(spec);
  ASSERT_EQ(spec->items.size(), 5u);
  EXPECT_EQ(spec->items[0].kind, Kind::F);
  EXPECT_EQ(spec->items[0].repeat, 2);
  EXPECT_EQ(spec->items[0].width, 10);
  EXPECT_EQ(spec->items[0].digits, 3);
  EXPECT_EQ(spec->items[1].kind, Kind::BN);
  EXPECT_EQ(spec->items[2].kind, Kind::TL);
  EXPECT_EQ(spec->items[2].width, 4);
  // The scale factor needs no comma after it: 1P and E12.4E3 become separate items, which makes
  // five in all. P keeps its factor in width.
  EXPECT_EQ(spec->items[3].kind, Kind::P);
  EXPECT_EQ(spec->items[3].width, 1);
  EXPECT_EQ(spec->items[4].kind, Kind::E);
  EXPECT_EQ(spec->items[4].exponentDigits, 3);
  // There is no inner group, which is reported as -1.
  EXPECT_EQ(spec->reversionIndex, -1);
}

TEST(ParseFormat, LiteralsKeepTheirBlanksAndQuotes) {
  const auto spec = parseFormat("('it''s ', 5H a b , -2P, :, \\, $, SP, SS, S, T3, TR2, 3X, 2/)");
  ASSERT_TRUE(spec);
  ASSERT_EQ(spec->items.size(), 13u);
  EXPECT_EQ(spec->items[0].literal, "it's ");
  // 5H takes exactly the five characters after the H, blanks included.
  EXPECT_EQ(spec->items[1].literal, " a b ");
  EXPECT_EQ(spec->items[2].width, -2);
  // The backslash and the dollar sign give the same kind.
  const Kind kinds[] = {Kind::Literal, Kind::Literal, Kind::P,    Kind::Colon, Kind::Dollar,
                        Kind::Dollar,  Kind::SP,      Kind::SS,   Kind::S,     Kind::T,
                        Kind::TR,      Kind::X,       Kind::Slash};
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(spec->items[i].kind, kinds[i]) << i;
  // A repeated slash stays one item with a count.
  EXPECT_EQ(spec->items[12].repeat, 2);
}

TEST(ParseFormat, ReversionPointIsTheLastTopLevelGroup) {
  const auto spec = parseFormat("('A',(I2),'B',2(I3,(F4.1)),'C')");
  ASSERT_TRUE(spec);
  // Counting from zero, the items are 'A', (I2), 'B', 2(I3,(F4.1)) and 'C'. The group (F4.1) is
  // nested inside item 3, so it is not a candidate.
  EXPECT_EQ(spec->reversionIndex, 3);
  EXPECT_EQ(spec->items[3].repeat, 2);
  ASSERT_EQ(spec->items[3].group.size(), 2u);
  EXPECT_EQ(spec->items[3].group[1].kind, Kind::Group);
}

TEST(ParseFormat, RefusesMalformedAndAbsurdFormats) {
  const std::string deep = std::string(40, '(') + "I2" + std::string(40, ')');
  // Held as std::string because one case contains a NUL: its explicit length of 8 keeps the
  // characters after it.
  const std::string cases[] = {
      "",
      "I5",                         // no parenthesis
      "x(I5)",                      // only blanks may precede it
      "(I5",                        // unbalanced
      "((I5)",                      //
      "(I5,'abc)",                  // unterminated literal
      "(Q5)",                       // unknown descriptor
      "(I)",                        // width missing
      "(F10)",                      // decimals missing
      "(I0)",                       // zero width
      "(0I5)",                      // zero repeat
      "(P)",                        // scale factor without number
      "(-5I2)",                     // sign on a repeat count
      "(3'ab')",                    // repeat on a literal
      "(10H abc)",                  // nH past the end
      "(999999999(F10.3))",         // absurd repeat count
      "(F99999.2)",                 // absurd width
      "(4000(4000(1X)))",           // expands without bound
      deep,                         // nested too deeply
      std::string("(I5,\0I2)", 8),  // NUL outside a literal
      "(I5,\x01I2)",                // control character
      "(I5\x7f)",
      "(BQ)",
      "(T)",
  };
  for (const std::string& text : cases) {
    std::string error;
    EXPECT_FALSE(parseFormat(text, &error)) << "[" << text << "]";
    // The empty string must be refused too, but no message is required for it.
    if (!text.empty()) {
      EXPECT_FALSE(error.empty()) << "[" << text << "]";
    }
  }
}

TEST(ParseFormat, AcceptsTheLargestAllowedValues) {
  EXPECT_TRUE(parseFormat("(4096(F4096.4096))"));
  // Sixteen levels are accepted; the seventeenth closing parenthesis comes after the format has
  // ended and counts as trailing text.
  EXPECT_TRUE(parseFormat(std::string(16, '(') + "I2" + std::string(17, ')')));
}

}  // namespace
}  // namespace trellis
