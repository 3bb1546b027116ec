/*
 * Puts scripted answers to LINAXS, the dialogue for one linear axis, and checks both the exact
 * text it prints and what it leaves behind. A test builds an AxisRun from the answers and the
 * data's extremes, changes the axis or the keep flag if the case needs it, and only then calls
 * go(). The results are read from the axis, from the two limits that LINAXS writes back, from the
 * transcript and from the count of answers used. Surplus answers matter only to the tests that
 * check that count.
 */
#include "dialogue/ask_linear_axis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session_fakes.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using testing::countOf;
using testing::FakeSession;

// One LINAXS call over an axis with the starting values.
struct AxisRun {
  FakeSession s;
  AxisSpec axis;
  // Passed to LINAXS as the data's extremes and holding the accepted limits afterwards, so 87 and
  // 12 become 90 and 10.
  float upper, lower;
  AxisRun(std::vector<std::string> answers, float largest, float smallest)
      : s(std::move(answers)), upper(largest), lower(smallest) {
    // g lives just for the constructor; the axis is a copy, so each run begins with the same
    // untouched values.
    GraphDefinition g;
    applyStartingValues(g);
    axis = g.xAxis;
  }
  // The side picks the wording of the limit prompts (right and left hand for x, upper and lower
  // for y) and whether the grid question is put.
  void go(AxisSide side = AxisSide::x) {
    LINAXS(*s, upper, lower, axis, s->device.minLabeledDivisions, s->device.minTicksPerDivision,
           side);
  }
  const std::string& transcript() { return s.console.transcript(); }
};

// One blank more than the six questions of a run without refusals, so a test that uses it does not
// run out of answers.
const std::vector<std::string> kAllBlank(7, "");

// Blank answers accept the bracketed defaults. The extremes 87 and 12 go outward to 90 and 10, and
// the span of 80 in 8 divisions gives steps of 10, which need no decimals, hence -1.
TEST(LinaxsTest, WholeDialogueWithSuggestionsFromTheData) {
  AxisRun r(kAllBlank, 87.0f, 12.0f);
  r.go();
  EXPECT_EQ(r.transcript(),
            "\n Right hand x-axis scale limit [   90.000000]:"
            "\n Left hand x-axis scale limit [   10.000000]:"
            "\n Would you like grid lines drawn for this axis? [N]: "
            "\n Number of labeled divisions [ 8]:"
            "\n Number of tick marks between labeled divisions [ 5]:"
            "\n Number of places to print after the decimal point when labeling the axis?\n"
            " (-1 for integers, 999 for no labeling) [-1]:");
  EXPECT_EQ(r.axis.endValue, 90.0f);
  EXPECT_EQ(r.axis.startValue, 10.0f);
  EXPECT_EQ(r.upper, 90.0f);
  EXPECT_EQ(r.lower, 10.0f);
  EXPECT_EQ(r.axis.labeledDivisions, 8);
  EXPECT_EQ(r.axis.ticksPerDivision, 5);
  EXPECT_EQ(r.axis.decimals, -1);
  EXPECT_FALSE(r.axis.grid);
  // Two limits, grid, divisions, ticks and decimals make six; the seventh blank stays unused.
  EXPECT_EQ(r.s.answersConsumed(), 6u);
}

TEST(LinaxsTest, SuggestedDivisionsTicksAndDecimals) {
  struct Case {
    float largest, smallest;
    bool reversed;
    const char* firstPrompt;
    std::int32_t divisions, ticks, decimals;
  };
  // firstPrompt is the first limit offered, so the reversed case expects the rounded smallest
  // value, 10 for 12. For 12345 the limit is 20000, which is shown in exponent form.
  const Case cases[] = {
      // Range 100: 1, 2, 4, 8->10 divisions; step 10 gives 10, offered as 5.
      {100.0f, 0.0f, false, "[  100.000000]", 10, 5, -1},
      {87.0f, 12.0f, true, "[   10.000000]", 8, 5, -1},
      // Range 0.75: SCALMT scales once and suggests 2 decimals.
      {0.87f, 0.12f, false, "[     .900000]", 8, 5, 2},
      {12345.0f, 0.0f, false, "[    .2000000E+05]", 10, 5, -1},
      {250.0f, -250.0f, false, "[  300.000000]", 6, 5, -1},
  };
  for (const Case& c : cases) {
    AxisRun r(kAllBlank, c.largest, c.smallest);
    // The direction must be set before go(): LINAXS takes it from the axis and does not ask for
    // it.
    r.axis.reversed = c.reversed;
    r.go();
    EXPECT_THAT(r.transcript(),
                HasSubstr(std::string("Right hand x-axis scale limit ") + c.firstPrompt))
        << r.transcript();
    EXPECT_EQ(r.axis.labeledDivisions, c.divisions) << c.largest;
    EXPECT_EQ(r.axis.ticksPerDivision, c.ticks) << c.largest;
    EXPECT_EQ(r.axis.decimals, c.decimals) << c.largest;
  }
}

// A limit that cannot be read as a number is refused on the spot, and only that limit is asked
// again. A pair that is equal, in the wrong order or too far apart can be judged only when both
// are in, so both are asked again.
TEST(LinaxsTest, RejectedLimits) {
  const std::string kInvalid = " WARNING (LINAXS)- Invalid input!\a\n";
  struct Case {
    const char* name;
    bool reversed;
    bool isXAxis;
    std::vector<std::string> answers;
    // A fragment that must occur exactly once. Those that start with "]:" also pin the warning to
    // the line right after the prompt.
    std::string warning;
    std::size_t firstAsked, secondAsked;
    float end, start;
  };
  // A float reaches about 3.4e38. 1e39 cannot be held, so the first limit alone is asked again;
  // 3e38 and -3e38 fit, but their difference of 6e38 does not, so the pair is refused.
  const Case cases[] = {
      {"FirstNotANumber", false, true, {"abc", "", ""}, kInvalid, 2, 1, 90, 10},
      {"SecondNotANumber", false, true, {"", "1..", ""}, kInvalid, 1, 2, 90, 10},
      {"Equal",
       false,
       true,
       {"50", "50", "", ""},
       "]:\n WARNING (LINAXS)- Axis limits CANNOT be equal!\a\n",
       2,
       2,
       90,
       10},
      {"WrongOrderX",
       false,
       true,
       {"10", "90", "", ""},
       "]:\n WARNING (LINAXS)- Scaling of axis NOT reversed as previously specified,\n"
       "                   right axis limit must be GREATER than left axis limit!\a\n",
       2,
       2,
       90,
       10},
      {"WrongOrderY",
       false,
       false,
       {"10", "90", "", ""},
       " upper axis limit must be GREATER than lower axis limit!\a\n",
       2,
       2,
       90,
       10},
      {"ReversedWrongOrderX",
       true,
       true,
       {"90", "10", "", ""},
       "]:\n WARNING (LINAXS)- Scaling of axis IS reversed as previously specified,\n"
       "                   right axis limit must be LESS than left axis limit!\a\n",
       2,
       2,
       10,
       90},
      {"ReversedWrongOrderY",
       true,
       false,
       {"90", "10", "", ""},
       " upper axis limit must be LESS than lower axis limit!\a\n",
       2,
       2,
       10,
       90},
      // A span beyond the 32-bit range is refused like a bad number.
      {"SpanOverflows", false, true, {"3e38", "-3e38", "", ""}, kInvalid, 2, 2, 90, 10},
      {"BeyondRealRange", false, true, {"1e39", ""}, kInvalid, 2, 1, 90, 10},
  };
  for (const Case& c : cases) {
    std::vector<std::string> answers = c.answers;
    // Blanks for whatever the case leaves open. BeyondRealRange needs all five: its own two
    // answers settle the first limit, then come the second limit, grid, divisions, ticks and
    // decimals.
    answers.insert(answers.end(), 5, "");
    AxisRun r(answers, 87.0f, 12.0f);
    r.axis.reversed = c.reversed;
    r.go(c.isXAxis ? AxisSide::x : AxisSide::soleY);
    const std::string& t = r.transcript();
    EXPECT_EQ(countOf(t, c.warning), 1u) << c.name << "\n" << t;
    const char* first = c.isXAxis ? "Right hand x-axis" : "Upper y-axis";
    const char* second = c.isXAxis ? "Left hand x-axis" : "Lower y-axis";
    EXPECT_EQ(countOf(t, first), c.firstAsked) << c.name;
    EXPECT_EQ(countOf(t, second), c.secondAsked) << c.name;
    // A second pass offers the defaults of the first, not the rejected answers.
    EXPECT_EQ(
        countOf(t, c.reversed ? "scale limit [   10.000000]:" : "scale limit [   90.000000]:"),
        c.firstAsked)
        << c.name;
    EXPECT_EQ(r.axis.endValue, c.end) << c.name;
    EXPECT_EQ(r.axis.startValue, c.start) << c.name;
  }
}

// These answers contain a character, yet they count as neither a number nor an error, so there is
// no warning and no second prompt.
TEST(LinaxsTest, ANullValueForALimitKeepsItsDefault) {
  // "," and "/" read no value; the limit stays what the brackets showed.
  struct Case {
    std::vector<std::string> answers;  // first and second limit
    float end, start;
  };
  const Case cases[] = {
      {{",", "20"}, 90.0f, 20.0f},
      {{"50", "/"}, 50.0f, 10.0f},
  };
  for (const Case& c : cases) {
    std::vector<std::string> answers = c.answers;
    answers.insert(answers.end(), 5, "");
    AxisRun r(answers, 87.0f, 12.0f);
    r.go();
    EXPECT_EQ(r.axis.endValue, c.end) << c.answers[0] << " " << c.answers[1];
    EXPECT_EQ(r.axis.startValue, c.start) << c.answers[0] << " " << c.answers[1];
    EXPECT_EQ(countOf(r.transcript(), "WARNING"), 0u) << r.transcript();
  }
}

// Divisions and ticks are read from the first two characters, so "12abc" gives 12 and "100" gives
// 10. Decimals take at least three, or 999 could not be typed.
TEST(LinaxsTest, CountAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // divisions, ticks, decimals
    std::int32_t divisions, ticks, decimals;
    std::vector<std::string> warnings;
  };
  // In Refused, x and 0 fail before 4 is taken, -1 and q before 2, and -2 and 1.5 before 999: nine
  // answers, six warnings. The space after \xF2 is needed in the source, as a hex escape swallows
  // the hex digits that follow it and would take in the 1.
  const Case cases[] = {
      {"TwoCharactersOnly", {"12abc", "100", "3"}, 12, 10, 3, {}},
      {"Refused",
       {"x", "0", "4", "-1", "q", "2", "-2", "1.5", "999"},
       4,
       2,
       999,
       {" WARNING (LINAXS)- Invalid input!\a\n",
        " WARNING (LINAXS)- Number of labeled divisions must be \xF2 1\a\n",
        " WARNING (LINAXS)- There must be at least one tick mark!\a\n",
        " WARNING (LINAXS)- Cannot plot negative decimal places!\a\n"}},
      {"ManyDecimalsWarnedButTaken",
       {"", "", "6"},
       10,
       5,
       6,
       {" WARNING (LINAXS)- May not be able to print that many!\n"}},
  };
  for (const Case& c : cases) {
    // The two limits and the grid question come before the counts.
    std::vector<std::string> answers = {"", "", ""};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    AxisRun r(answers, 100.0f, 0.0f);
    r.go();
    // A question repeated too seldom would leave answers over, and one repeated too often would
    // run out of them.
    EXPECT_EQ(r.s.answersConsumed(), answers.size()) << c.name;
    EXPECT_EQ(r.axis.labeledDivisions, c.divisions) << c.name;
    EXPECT_EQ(r.axis.ticksPerDivision, c.ticks) << c.name;
    EXPECT_EQ(r.axis.decimals, c.decimals) << c.name;
    for (const std::string& w : c.warnings) {
      EXPECT_THAT(r.transcript(), HasSubstr(w)) << c.name << ": " << w;
    }
    // Refused has six warnings but four texts to look for, so its count is given by hand. The
    // std::string makes == compare characters; two const char* would compare addresses.
    EXPECT_EQ(countOf(r.transcript(), "WARNING"),
              c.name == std::string("Refused") ? 6u : c.warnings.size())
        << c.name;
  }
}

// The brackets are two characters wide, too narrow for 999, so asterisks fill them, while the
// stored value is still 999 and a blank answer keeps it.
TEST(LinaxsTest, NoLabelsSuggestionShowsAsAsterisks) {
  AxisRun r(kAllBlank, 100.0f, 0.0f);
  r.s->units.keepOldResponses = true;
  // A value other than the starting 999 makes the axis count as set, so that its stored values are
  // offered and not those suggested by the data.
  r.axis.ticksPerDivision = 4;
  r.axis.labeledDivisions = 5;
  r.axis.decimals = 999;
  r.axis.endValue = 100.0f;
  r.axis.startValue = 0.0f;
  r.go();
  EXPECT_THAT(r.transcript(), HasSubstr("(-1 for integers, 999 for no labeling) [**]:"));
  EXPECT_EQ(r.axis.decimals, 999);
}

TEST(LinaxsTest, KeptResponsesOfferTheStoredValues) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::int32_t divisions, ticks, decimals;
  };
  const Case cases[] = {
      // Blank limits: every default is what was stored.
      {"Blank", kAllBlank, 3, 7, 4},
      // A typed limit recomputes divisions and ticks; the decimals are
      // suggested afresh from the new limits (0.75 and 0.5: two places).
      {"NewLimit", {"", "0.5", "", "", "", "", ""}, 10, 5, 2},
      {"NewWholeLimits", {"200", "", "", "", "", "", ""}, 10, 5, -1},
  };
  for (const Case& c : cases) {
    // The data's 87 and 12 must not show up, as the defaults come from the stored 0.75 and 0. With
    // 200 typed, the axis runs from 0 to 200 in ten steps of 20.
    AxisRun r(c.answers, 87.0f, 12.0f);
    r.s->units.keepOldResponses = true;
    r.axis.endValue = 0.0f;  // stored the wrong way round: swapped first
    r.axis.startValue = 0.75f;
    r.axis.labeledDivisions = 3;
    r.axis.ticksPerDivision = 7;
    r.axis.decimals = 4;
    r.go();
    EXPECT_THAT(r.transcript(), HasSubstr("Right hand x-axis scale limit [     .750000]:"))
        << c.name;
    EXPECT_EQ(r.axis.labeledDivisions, c.divisions) << c.name;
    EXPECT_EQ(r.axis.ticksPerDivision, c.ticks) << c.name;
    EXPECT_EQ(r.axis.decimals, c.decimals) << c.name;
  }
}

// The keep flag alone is not enough: with nothing stored to offer, 87 leads to 90 just as it does
// without the flag.
TEST(LinaxsTest, AxisNeverSetIsSuggestedFromTheDataEvenWhenKeeping) {
  AxisRun r(kAllBlank, 87.0f, 12.0f);
  r.s->units.keepOldResponses = true;  // ticksPerDivision is still 999
  r.go();
  EXPECT_EQ(r.axis.endValue, 90.0f);
  EXPECT_EQ(r.axis.ticksPerDivision, 5);
}

TEST(LinaxsTest, YAxisOfAGraphWithARightAxisHasNoGridQuestion) {
  for (const AxisSide side : {AxisSide::leftY, AxisSide::rightY}) {
    const bool isLeft = side == AxisSide::leftY;
    AxisRun r({"", "", "", "", ""}, 87.0f, 12.0f);
    // Set to true beforehand, so the later false shows that LINAXS clears it without asking.
    r.axis.grid = true;
    r.go(side);
    EXPECT_THAT(r.transcript(), Not(HasSubstr("grid lines")));
    EXPECT_FALSE(r.axis.grid);
    EXPECT_THAT(r.transcript(),
                HasSubstr(isLeft ? "Upper left y-axis scale limit [   90.000000]:"
                                 : "Upper right y-axis scale limit [   90.000000]:"));
    EXPECT_EQ(r.s.answersConsumed(), 5u);
  }
}

// Near 1.5e8 neighbouring floats are 16 apart, so adding 1 would change nothing and the limits
// would stay equal. Zero serves as the other limit instead, below a positive value and above a
// negative one.
TEST(LinaxsTest, EqualLargeExtremesGetLimitsThatTakeInZero) {
  struct Case {
    float value;
    const char* first;
    const char* second;
  };
  // To one digit, 1.5e8 goes up to 2e8 and -1.5e8 down to -2e8. For 3.3e38 the same step would
  // give 4e38, past the largest float.
  const Case cases[] = {
      {1.5e8f, "[    .2000000E+09]", "[     .000000]"},
      {-1.5e8f, "[     .000000]", "[   -.2000000E+09]"},
      // Rounding up would overflow: the value itself and zero.
      {3.3e38f, "[    .3300000E+39]", "[     .000000]"},
  };
  for (const Case& c : cases) {
    AxisRun r(kAllBlank, c.value, c.value);
    r.go(AxisSide::soleY);
    const std::string& t = r.transcript();
    EXPECT_THAT(t, HasSubstr(std::string("Upper y-axis scale limit ") + c.first)) << t;
    EXPECT_THAT(t, HasSubstr(std::string("Lower y-axis scale limit ") + c.second)) << t;
    EXPECT_EQ(countOf(t, "WARNING"), 0u) << t;
    // Equal limits are refused, so the offered pair must have a span if blank answers are to be
    // accepted.
    EXPECT_GT(r.axis.endValue, r.axis.startValue);
  }
}

}  // namespace
}  // namespace trellis
