/*
 * Puts scripted answers to LOGAXS, the dialogue for one logarithmic axis. A LogRun is built from
 * the answers, its stored axis or keep flag is changed if needed, and go() hands over the data's
 * extremes and the device's limit on cycles. The tests then compare the start power, the number of
 * cycles, the grid flags, the warnings and the count of answers used. Extremes at or below zero
 * end in a FatalStop instead.
 */
#include "dialogue/ask_log_axis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/fatal_stop.h"
#include "support/session_fakes.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;

using testing::countOf;
using testing::FakeSession;

struct LogRun {
  FakeSession s;
  AxisSpec axis;
  explicit LogRun(std::vector<std::string> answers) : s(std::move(answers)) {
    GraphDefinition g;
    applyStartingValues(g);
    axis = g.xAxis;
  }
  void go(float smallest, float largest, AxisSide side = AxisSide::x) {
    LOGAXS(*s, side, smallest, largest, axis, s->device.maxDecades);
  }
  const std::string& transcript() { return s.console.transcript(); }
};

TEST(LogaxsTest, DefaultsFromTheData) {
  LogRun r({"", "", ""});
  // 0.05 lies between 10^-2 and 10^-1 and 870 between 10^2 and 10^3, so the axis runs from -2 to
  // 3, which is five cycles.
  r.go(0.05f, 870.0f);
  EXPECT_EQ(r.transcript(),
            "\n Power of 10 to start plotting with [ -2]:"
            "\n Number of cycles to plot [ 5]:"
            "\n Would you like grid lines drawn for this axis? [N]: ");
  EXPECT_EQ(r.axis.firstPower, -2);
  EXPECT_EQ(r.axis.decades, 5);
}

TEST(LogaxsTest, StartAndCycleDefaults) {
  struct Case {
    float smallest, largest;
    std::int32_t firstPower, decades;
  };
  // An extreme that rounds up to a power of ten counts as that power. 50 has power 1, so the axis
  // ends at 2, and from -1 that is 3 cycles. 9.6 counts as 10, also with power 1, and ends at 2,
  // while 9.4 stays at power 0 and ends at 1.
  const Case cases[] = {
      {0.096f, 50.0f, -1, 3},  // 0.096 rounds to 0.1: the axis starts above it
      {1.0f, 9.6f, 0, 2},      // 9.6 rounds to 10
      {1.0f, 9.4f, 0, 1},
      {5.0f, 5.0f, 0, 1},  // a single value: one cycle
  };
  for (const Case& c : cases) {
    LogRun r({"", "", ""});
    r.go(c.smallest, c.largest);
    EXPECT_EQ(r.axis.firstPower, c.firstPower) << c.smallest << " " << c.largest;
    EXPECT_EQ(r.axis.decades, c.decades) << c.smallest << " " << c.largest;
    EXPECT_EQ(countOf(r.transcript(), "WARNING"), 0u);
  }
}

TEST(LogaxsTest, TypedStartPowerAndCycles) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::int32_t firstPower, decades;
    std::vector<std::string> warnings;
  };
  const std::string kNoValues =
      " WARNING (LOGAXS)- No values will be plotted at this power of 10!\a\n";
  const std::string kCycles = " WARNING (LOGAXS)- 1 \xF3 # of cycles \xF3 10 \a\n";
  // The start is read from three characters, so "-1 xyz" gives -1 and "-1xyz" is refused. The
  // cycles default to 3 minus the start: -3 gives 6 and 2 gives 1, while a start of 3 would give 0
  // and is raised to 1.
  const Case cases[] = {
      // e is 3 for 870: a start at 3 warns but stands, with one cycle.
      {"StartAtEnd", {"3", "", ""}, 3, 1, {kNoValues}},
      {"StartBelow", {" -3", "", ""}, -3, 6, {}},
      {"StartNotANumber", {"ab", "1", "", ""}, 1, 2, {}},
      {"StartThreeCharacters", {"-1 xyz", "", ""}, -1, 4, {}},
      {"StartThreeCharactersBad", {"-1xyz", "2", "", ""}, 2, 1, {}},
      // 123 reads as 12 and is above the maximum of 10.
      {"CyclesTwoCharacters", {"", "123", "0", "x", "4", ""}, -2, 4, {kCycles}},
  };
  for (const Case& c : cases) {
    LogRun r(c.answers);
    r.go(0.05f, 870.0f);
    EXPECT_EQ(r.s.answersConsumed(), c.answers.size()) << c.name;
    EXPECT_EQ(r.axis.firstPower, c.firstPower) << c.name;
    EXPECT_EQ(r.axis.decades, c.decades) << c.name;
    std::size_t expected = 0;
    for (const std::string& w : c.warnings) {
      EXPECT_THAT(r.transcript(), HasSubstr(w)) << c.name;
      ++expected;
    }
    // 123 and 0 bring the same text twice, and x is refused without a warning.
    if (c.name == std::string("CyclesTwoCharacters")) expected = 2;
    EXPECT_EQ(countOf(r.transcript(), "WARNING"), expected) << c.name;
  }
}

TEST(LogaxsTest, KeptResponsesKeepStartAndCycles) {
  LogRun r({"", "", ""});
  // Blank answers now take the stored 1 and 7, not the -2 and 5 that the data suggest.
  r.s->units.keepOldResponses = true;
  r.axis.firstPower = 1;
  r.axis.decades = 7;
  r.go(0.05f, 870.0f);
  EXPECT_EQ(r.axis.firstPower, 1);
  EXPECT_EQ(r.axis.decades, 7);

  // A typed start power computes the cycles again.
  LogRun typed({"0", "", ""});
  typed.s->units.keepOldResponses = true;
  typed.axis.firstPower = 1;
  typed.axis.decades = 7;
  typed.go(0.05f, 870.0f);
  // From 0 to 3; the stored 7 is dropped.
  EXPECT_EQ(typed.axis.decades, 3);

  // An axis never set is worked out from the data even when keeping.
  LogRun fresh({"", "", ""});
  fresh.s->units.keepOldResponses = true;
  // A stored cycle count alone does not make the axis count as set; firstPower still has its
  // starting value.
  fresh.axis.decades = 7;
  fresh.go(0.05f, 870.0f);
  EXPECT_EQ(fresh.axis.firstPower, -2);
  EXPECT_EQ(fresh.axis.decades, 5);
}

TEST(LogaxsTest, GridQuestions) {
  struct Case {
    AxisSide side;
    std::vector<std::string> answers;
    bool grid, powersOnly;
  };
  // A second question, whether lines go at the powers only, follows just a yes to the first, and a
  // blank means yes to it. An answer it cannot use, such as ?, makes it ask again.
  const Case cases[] = {
      {AxisSide::x, {"", "", "y", "n"}, true, false},
      {AxisSide::x, {"", "", "Y", "?", ""}, true, true},
      {AxisSide::soleY, {"", "", "n"}, false, true},
      {AxisSide::leftY, {"", ""}, false, true},  // y axis beside a right axis: no question
      {AxisSide::rightY, {"", ""}, false, true},
  };
  for (const Case& c : cases) {
    LogRun r(c.answers);
    // Starts as true, so a false result must have been written by the dialogue.
    r.axis.grid = true;
    r.go(0.05f, 870.0f, c.side);
    EXPECT_EQ(r.s.answersConsumed(), c.answers.size());
    EXPECT_EQ(r.axis.grid, c.grid);
    EXPECT_EQ(r.axis.gridAtPowersOnly, c.powersOnly);
  }
}

TEST(LogaxsTest, DataAtOrBelowZeroStopsTheProgram) {
  for (const auto& [smallest, largest] :
       {std::pair{0.0f, 10.0f}, std::pair{-1.0f, 10.0f}, std::pair{1.0f, -1.0f}}) {
    // No answers are supplied, so the check has to come before the first question. A stop for lack
    // of answers would carry other lines and fail the comparison below.
    LogRun r({});
    try {
      r.go(smallest, largest);
      ADD_FAILURE() << "no stop for " << smallest << " " << largest;
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.lines(),
                (std::vector<std::string>{
                    "FATAL ERROR (LOGAXS)- Minimum or maximum scale limit \xF3 0 !\a"}));
    }
    EXPECT_EQ(r.transcript(),
              "\n FATAL ERROR (LOGAXS)- Minimum or maximum scale limit \xF3 0 !\a\n");
  }
}

}  // namespace
}  // namespace trellis
