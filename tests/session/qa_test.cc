/*
 * Checks the question-and-answer layer in both directions: how lines, prompts, warnings and fatal
 * stops reach the console, and how answers are read, cut to width and converted. A FakeSession
 * supplies the answers given to its constructor and records the transcript and the page clears;
 * `*s` passes the session to the functions under test. Calling replaying() switches it to replayed
 * answers, so it comes before the calls whose behaviour should differ. The conversion, editing and
 * yes/no tests need no session and mostly run over tables of cases.
 */
#include "session/qa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "session/fatal_stop.h"
#include "support/session_fakes.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;

using testing::FakeSession;

TEST(QaOutput, RecordsBeginWithABlankAndPromptsStayOpen) {
  FakeSession s;
  say(*s, "Configured for: X");
  sayEmpty(*s);
  prompt(*s, "Make selection [ 1]: ");
  // The prompt left its line open, so this warning continues it: the prompt's own trailing blank
  // and the record's leading one make two. The last argument decides whether the bell (\a) ends
  // the text.
  warn(*s, "GRAPH1", "Invalid graph type!", true);
  warn(*s, "LINAXS", "May not be able to print that many!", false);
  EXPECT_EQ(s.console.transcript(),
            " Configured for: X\n"
            "\n"
            " Make selection [ 1]:  WARNING (GRAPH1)- Invalid graph type!\a\n"
            " WARNING (LINAXS)- May not be able to print that many!\n");
}

TEST(QaOutput, PagesAreClearedOnlyWhileAnswersComeFromTheKeyboard) {
  FakeSession typed;
  clearPage(*typed);
  EXPECT_EQ(typed.console.clears(), 1);

  FakeSession replayed;
  replayed.replaying();
  clearPage(*replayed);
  say(*replayed, "goes nowhere");
  EXPECT_EQ(replayed.console.clears(), 0);
  EXPECT_EQ(replayed.console.transcript(), "");
}

TEST(QaFatal, CarriesItsLinesAndSaysWhetherTheConsoleShowedThem) {
  FakeSession typed;
  try {
    fatal(*typed, "FATAL ERROR (PLOT)- Too many points!");
    FAIL() << "fatal returned";
  } catch (const FatalStop& stop) {
    // The stop carries the bare text; the leading blank belongs to the console record alone.
    EXPECT_EQ(stop.lines(), std::vector<std::string>{"FATAL ERROR (PLOT)- Too many points!"});
    EXPECT_TRUE(stop.shownOnConsole());
  }
  EXPECT_EQ(typed.console.transcript(), " FATAL ERROR (PLOT)- Too many points!\n");

  FakeSession replayed;
  replayed.replaying();
  try {
    fatal(*replayed, std::vector<std::string>{"first", "second"});
    FAIL() << "fatal returned";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.lines().size(), 2u);
    EXPECT_FALSE(stop.shownOnConsole());  // main must put them on standard error
  }
}

TEST(QaRead, AnswersAreCutOrPaddedToTheirWidth) {
  FakeSession s({"ABCDEFG", "", "y", "  "});
  // Each read uses up one whole answer: the cut-off "DEFG" is dropped, and the next read gets the
  // empty answer as four blanks.
  EXPECT_EQ(readAnswer(*s, 3), "ABC");
  EXPECT_EQ(readAnswer(*s, 4), "    ");
  EXPECT_EQ(readCharAnswer(*s), 'y');
  EXPECT_EQ(readCharAnswer(*s), ' ');
  EXPECT_EQ(s.answersConsumed(), 4u);
}

TEST(QaRead, RunningOutOfReplayedAnswersStopsNamingTheReplayFile) {
  FakeSession s({"only"});
  // The first read takes the only answer, so the second one meets the end.
  s.replaying();
  (void)readAnswer(*s, 127);
  try {
    (void)readAnswer(*s, 127);
    FAIL() << "no stop";
  } catch (const FatalStop& stop) {
    ASSERT_EQ(stop.lines().size(), 1u);
    EXPECT_THAT(stop.lines()[0], HasSubstr("TRELLIS.AUT")) << stop.lines()[0];
    EXPECT_THAT(stop.lines()[0], HasSubstr("End of file")) << stop.lines()[0];
  }
}

TEST(QaConvert, IntegersReadWithBlanksIgnoredFromTheFirstDigits) {
  struct Case {
    const char* answer;
    int digits;
    std::optional<std::int32_t> expected;
  };
  // Only the first `digits` characters count, sign included. With a width of 2, "12x" gives 12
  // because the x lies outside, while "1x" is refused.
  const Case cases[] = {
      {"12", 2, 12},  {"123", 2, 12},  {" 7", 2, 7},  {"5", 2, 5},
      {"-3", 2, -3},  {"7.", 2, {}},   {"a", 2, {}},  {"123", 3, 123},
      {"1 2", 3, 12}, {"999", 3, 999}, {"1x", 2, {}}, {"12x", 2, 12},
  };
  for (const Case& c : cases) {
    std::string answer(c.answer);
    // Padded to full width as a read answer would be; "5" must stay 5, so trailing blanks cannot
    // count as zeros.
    answer.resize(127, ' ');
    EXPECT_EQ(convertInteger(answer, c.digits), c.expected)
        << '"' << c.answer << "\" with " << c.digits << " digits";
  }
}

TEST(QaConvert, RealsInFreeForm) {
  struct Case {
    const char* answer;
    bool ok;
    std::array<float, 2> expected;  // starting values are {-1, -2}
  };
  // "2*7" repeats 7 for both values. Too few values is a failure that leaves both untouched, even
  // the readable 1.5.
  const Case cases[] = {
      {"1.5 2.5", true, {1.5f, 2.5f}},
      {"  3,4E1  ", true, {3.0f, 40.0f}},
      {"2*7", true, {7.0f, 7.0f}},
      {"5 /", true, {5.0f, -2.0f}},  // a slash leaves the rest unread
      {",9", true, {-1.0f, 9.0f}},   // a null value keeps the first
      {"1.5", false, {-1.0f, -2.0f}},
      {"1.5 abc", false, {-1.0f, -2.0f}},
      {"", false, {-1.0f, -2.0f}},
  };
  for (const Case& c : cases) {
    std::array<float, 2> values{-1.0f, -2.0f};
    std::string answer(c.answer);
    answer.resize(127, ' ');
    EXPECT_EQ(convertReals(answer, values), c.ok) << '"' << c.answer << '"';
    EXPECT_EQ(values, c.expected) << '"' << c.answer << '"';
  }
}

TEST(QaConvert, IntegersInFreeFormRefuseAPoint) {
  std::array<std::int32_t, 2> columns{0, 0};
  EXPECT_TRUE(convertIntegers("3 12", columns));
  EXPECT_EQ(columns, (std::array<std::int32_t, 2>{3, 12}));
  // The same array is used again to show that a refusal keeps the earlier 3 and 12.
  EXPECT_FALSE(convertIntegers("1.0 2", columns));
  EXPECT_EQ(columns, (std::array<std::int32_t, 2>{3, 12}));
}

TEST(QaEdit, DefaultsAsTheyStandInTheBrackets) {
  EXPECT_EQ(editInteger(1, 2), " 1");
  // A number too wide for its field becomes asterisks rather than losing digits.
  EXPECT_EQ(editInteger(100, 2), "**");
  EXPECT_EQ(editInteger(-5, 3), " -5");
  EXPECT_EQ(editYesNo(true), "Y");
  EXPECT_EQ(editYesNo(false), "N");

  struct Case {
    float value;
    const char* expected;
  };
  // Fixed form is twelve characters wide with six decimals and no zero before the point. 9999
  // still fits it; 10000 changes to exponent form, sixteen wide, with the fraction starting at .1.
  const Case limits[] = {
      {100.0f, "  100.000000"},         {0.0f, "     .000000"},
      {-0.25f, "    -.250000"},         {9999.0f, " 9999.000000"},
      {1.0e-5f, "    .1000000E-04"},    {12345.0f, "    .1234500E+05"},
      {-0.000001f, "   -.1000000E-05"}, {10000.0f, "    .1000000E+05"},
  };
  for (const Case& c : limits) EXPECT_EQ(editLimit(c.value), c.expected) << c.value;
}

TEST(QaYesNo, ThreeFamilies) {
  struct Case {
    char answer;
    YesNoAnswer dialogue;
    bool sessionYes;
    bool keepOldNo;
  };
  // A blank or an unknown letter is neither a yes nor a no to the two predicates; only
  // classifyYesNo tells these two apart, as keep and other.
  const Case cases[] = {
      {' ', YesNoAnswer::keep, false, false},  {'Y', YesNoAnswer::yes, true, false},
      {'y', YesNoAnswer::yes, true, false},    {'N', YesNoAnswer::no, false, true},
      {'n', YesNoAnswer::no, false, true},     {'x', YesNoAnswer::other, false, false},
      {'1', YesNoAnswer::other, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classifyYesNo(c.answer), c.dialogue) << c.answer;
    EXPECT_EQ(isSessionYes(c.answer), c.sessionYes) << c.answer;
    EXPECT_EQ(isKeepOldNo(c.answer), c.keepOldNo) << c.answer;
  }
}

}  // namespace
}  // namespace trellis
