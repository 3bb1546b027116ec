/*
 * Runs GRAPH1, the whole dialogue that defines a graph, over a fake session and checks the
 * definition it fills in s->graph. A script follows its pages: graph type, titles, number of data
 * sets and legend, then each set with its file and drawing method, then the x axis and the y axes.
 * Scripts are joined from blocks of answers, and a block must have as many entries as its page has
 * questions, or the later answers slip to the wrong ones. Several tests let the answers run out on
 * purpose, which ends the run with a FatalStop.
 */
#include "dialogue/graph_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/fatal_stop.h"
#include "session/graph_types.h"
#include "support/session_fakes.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using testing::countOf;
using testing::FakeSession;

using Answers = std::vector<std::string>;

// Answers is only another name for a vector of strings, so this operator is found because it
// stands in the enclosing namespace. The left side is taken by value, which leaves the shared
// blank blocks unchanged.
Answers operator+(Answers a, const Answers& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Main title, subtitle and the titles of the x and y axes, in that order.
const Answers kBlankTitles = {"", "", "", ""};
// A linear axis: reversed question, then limits, grid, divisions, ticks, decimals.
const Answers kBlankLinearAxis = {"", "", "", "", "", "", ""};
// A linear y axis beside a right axis has no grid question.
const Answers kBlankSideAxis = {"", "", "", "", "", ""};
// A data set read in free form, drawn as a line only.
Answers lineSet(const std::string& file) { return {file, "", "", "2"}; }

// 25 answers: 7 for type, titles, set count and legend, 4 for the set and 7 for each axis. The
// blank set count takes the default of 1.
TEST(Graph1Test, OneDataSetFirstGraph) {
  FakeSession s(Answers{"", "Flow test", "", "Time", "Rate", "", ""} + lineSet("RUN1") +
                kBlankLinearAxis + kBlankLinearAxis);
  // x runs from 12 to 87 and gives the limits 10 and 90; y runs from 0 to 1234.5 and gives 0 and
  // 2000.
  s.files.put("RUN1.DAT", "12 0.5\n87 0\n50 1234.5\n");
  GRAPH1(*s);
  EXPECT_EQ(s.answersConsumed(), 25u);
  const GraphDefinition& g = s->graph;
  EXPECT_EQ(g.graphType, 1);
  EXPECT_FALSE(g.hasRightAxis);
  EXPECT_EQ(g.mainTitle.str(), Text127(std::string(26, ' ') + "Flow test").str());
  // The 26 blanks put before the title count towards its length: 26 + 9 = 35.
  EXPECT_EQ(g.mainTitleLength, 35);
  EXPECT_EQ(g.subtitleLength, 0);
  EXPECT_EQ(g.dataSetCount, 1);
  EXPECT_FALSE(g.legendWanted);
  EXPECT_EQ(g.dataSets[0].dataFileName.str(), Text127("RUN1.DAT").str());
  EXPECT_EQ(g.dataSets[0].method, 2);
  EXPECT_EQ(g.xAxis.endValue, 90.0f);
  EXPECT_EQ(g.xAxis.startValue, 10.0f);
  EXPECT_EQ(g.leftAxis.endValue, 2000.0f);
  EXPECT_EQ(g.leftAxis.startValue, 0.0f);

  const std::string& t = s.console.transcript();
  EXPECT_THAT(t,
              HasSubstr("\n Largest x value =   87.000000\n\n Smallest x value =   12.000000\n"));
  EXPECT_THAT(t,
              HasSubstr("\n Largest y value = 1234.500000\n\n Smallest y value =     .000000\n"));
  EXPECT_THAT(t, HasSubstr("<CLEAR>\n The data will now be dealt with.\n"
                           " How many groups of data are to be plotted on this graph (0-20) [ 1]:\n"
                           " Would you like a legend plotted for the data sets? [N]: <CLEAR>\n"
                           " Entering information for data set:  1\n"));
  EXPECT_THAT(t, HasSubstr("<CLEAR>\n Scaling of the x-axis will now be dealt with.\n\n\n"
                           " Would you like the scaling reversed on the x-axis? [N]: \n"));
  EXPECT_THAT(t, HasSubstr("<CLEAR>\n Scaling of the y-axis will now be dealt with.\n\n"
                           " Would you like the scaling reversed on the y-axis? [N]: \n"));
  // Pages: type, titles, data, the set's file, its method (and two more
  // inside LINTYP), x axis, y axis.
  EXPECT_EQ(s.console.clears(), 9);
}

// 13 draws a warning, the blank takes 13 as the default and draws a second, x is turned down
// without one, and 2 is accepted. The page is printed again each time, four times in all, and
// three of its prompts show 13.
TEST(Graph1Test, GraphTypeTablePageAndRejectedTypes) {
  FakeSession s(Answers{"13", "", "x", "2"});
  s->graph.dataSetCount = 0;
  // Stop the run after page 1 by running out of answers in the titles.
  EXPECT_THROW(GRAPH1(*s), FatalStop);
  const std::string& t = s.console.transcript();
  // A match at position 0 means that the transcript starts with this text, so nothing is printed
  // ahead of the page.
  EXPECT_EQ(t.rfind("<CLEAR>\n Types of graphs available:\n\n"
                    "                   LEFT    RIGHT\n"
                    "         X-AXIS   Y-AXIS   Y-AXIS\n"
                    "        -------- -------- --------\n"
                    "  \n"
                    "  1      Linear - Linear - None  \n"
                    "  2      Linear - Log    - None  \n",
                    0),
            0u);
  EXPECT_THAT(t, HasSubstr("  6      Linear - Linear - Log   \n"));
  EXPECT_THAT(t, HasSubstr(" 12      Log    - Log    - Log   \n\n Make selection [ 1]: "));
  // 13 is stored before it is refused, so the blank answer refuses it again.
  EXPECT_EQ(countOf(t, " WARNING (GRAPH1)- Invalid graph type!\a\n"), 2u);
  EXPECT_EQ(countOf(t, " Make selection [13]: "), 3u);
  // The accepted type is stored although the run stops later, as GRAPH1 fills in the definition
  // step by step.
  EXPECT_EQ(s->graph.graphType, 2);
  EXPECT_EQ(countOf(t, "Types of graphs available:"), 4u);
  EXPECT_EQ(s.answersConsumed(), 4u);
}

// 25 is stored before it is refused, so the blank that follows takes 25 again and brings the
// second warning; 0 is valid. With no sets there is no legend question and no file, and the axes
// are scaled from the starting extremes 2 and 1.
TEST(Graph1Test, NoDataSetsScalesTheStartingRanges) {
  FakeSession s(Answers{""} + kBlankTitles + Answers{"25", "", "0"} + kBlankLinearAxis +
                kBlankLinearAxis);
  GRAPH1(*s);
  const std::string& t = s.console.transcript();
  EXPECT_EQ(countOf(t, " WARNING (GRAPH1)- Invalid number of data groups!\a\n"), 2u);
  EXPECT_THAT(t, HasSubstr("(0-20) [25]:"));
  EXPECT_THAT(t, Not(HasSubstr("legend")));
  EXPECT_FALSE(s->graph.legendWanted);
  EXPECT_EQ(countOf(t, "Largest x value =    2.000000\n\n Smallest x value =    1.000000"), 1u);
  EXPECT_EQ(countOf(t, "Largest y value =    2.000000\n\n Smallest y value =    1.000000"), 1u);
  // 2 and 1 need no rounding, so they become the limits as they are.
  EXPECT_EQ(s->graph.xAxis.endValue, 2.0f);
  EXPECT_EQ(s->graph.xAxis.startValue, 1.0f);
}

// Without kept answers the default depends on the set count, N for one set and Y for two. With
// them it is the earlier choice: Y for a single set that had a legend, N for three sets that had
// none.
TEST(Graph1Test, LegendDefaults) {
  struct Case {
    std::int32_t sets;
    bool keep, wantedBefore;
    const char* shown;
  };
  const Case cases[] = {
      {2, false, false, "[Y]"},
      {1, false, true, "[N]"},
      {1, true, true, "[Y]"},
      {3, true, false, "[N]"},
  };
  for (const Case& c : cases) {
    // Six blanks lead through the type, the titles and the set count, which takes dataSetCount as
    // its default; x then reaches the legend question.
    FakeSession s(Answers{"", "", "", "", "", "", "x"});
    s->units.keepOldResponses = c.keep;
    s->graph.dataSetCount = c.sets;
    s->graph.legendWanted = c.wantedBefore;
    // Keeping old titles asks whether to keep each one: blank keeps.
    EXPECT_THROW(GRAPH1(*s), FatalStop);
    const std::string q =
        std::string(" Would you like a legend plotted for the data sets? ") + c.shown + ": ";
    // The invalid answer x asks again, with an empty line first.
    EXPECT_EQ(countOf(s.console.transcript(), "\n" + q), 2u) << c.sets << c.keep;
  }
}

TEST(Graph1Test, ElevenSetsWithALegendWarnAboutTheFirstTen) {
  Answers answers = Answers{""} + kBlankTitles + Answers{"11", "y"};
  // Seven answers for each set: name, format, order of x and y, method, two that go with method 1,
  // and the legend.
  for (int i = 0; i < 11; ++i) answers = answers + Answers{"RUN1", "", "", "1", "", "", "S"};
  FakeSession s(answers);
  s.files.put("RUN1.DAT", "1 2\n");
  EXPECT_THROW(GRAPH1(*s), FatalStop);  // answers run out at the x axis
  const std::string& t = s.console.transcript();
  EXPECT_THAT(
      t, HasSubstr("[Y]:  WARNING (GRAPH1)- Legends are only available for first 10 data sets!\n"));
  // Set 11 gets no legend question, so its "S" answers the reversed question.
  EXPECT_EQ(countOf(t, "Legend for this data set:"), 10u);
  // Index 9 is the tenth set, the last with a legend, and its length of 1 comes from "S"; index 10
  // is the eleventh.
  EXPECT_EQ(s->graph.dataSets[9].legendLength, 1);
  EXPECT_EQ(s->graph.dataSets[10].legendLength, 0);
}

TEST(Graph1Test, RangesAreMergedPerSide) {
  // Type 5: the right-axis sets leave the left range alone, and the first
  // of them replaces the right range's 2 and 1 entirely.
  FakeSession s(Answers{"5"} + kBlankTitles + Answers{"", "2", ""} +
                Answers{"A", "r", "", "", "2"} + Answers{"B", "r", "", "", "2"} + kBlankLinearAxis +
                kBlankSideAxis + kBlankSideAxis);
  // Over both files x goes from -3 to 12345 and the right y from 10 to 30. If the starting 2 and 1
  // were merged in, the smallest right y would be 1.
  s.files.put("A.DAT", "5 10\n6 20\n");
  s.files.put("B.DAT", "12345 30\n-3 15\n");
  GRAPH1(*s);
  const std::string& t = s.console.transcript();
  EXPECT_THAT(t,
              HasSubstr(" Largest x value =   .12345000E+05\n\n Smallest x value =   -3.000000\n"));
  EXPECT_THAT(
      t,
      HasSubstr(" Largest left y value =    2.000000\n\n Smallest left y value =    1.000000\n"));
  EXPECT_THAT(
      t,
      HasSubstr(" Largest right y value =   30.000000\n\n Smallest right y value =   10.000000\n"));
  EXPECT_THAT(t, HasSubstr("<CLEAR>\n Scaling of the right y-axis will now be dealt with.\n\n"
                           " Would you like the scaling reversed on the right y-axis? [N]: \n"));
  EXPECT_THAT(t, HasSubstr(" Upper right y-axis scale limit [   30.000000]:"));
  EXPECT_THAT(t, HasSubstr(" Would you like the scaling reversed on the left y-axis? [N]: "));
  EXPECT_EQ(countOf(t, "grid lines"), 1u);  // the x axis only
  EXPECT_FALSE(s->graph.dataSets[0].onLeftAxis);
  EXPECT_FALSE(s->graph.dataSets[1].onLeftAxis);
  // 1 + 4 + 3 + 5 + 5 + 7 + 6 + 6, the blocks of the script in order.
  EXPECT_EQ(s.answersConsumed(), 37u);
}

TEST(Graph1Test, RightAxisKindsChooseTheAxisDialogue) {
  // Types 5 to 12 with one set on each side; the log axes ask start power,
  // cycles (and grid where they may have one).
  for (std::int32_t type = 5; type <= 12; ++type) {
    Answers answers = Answers{std::to_string(type)} + kBlankTitles + Answers{"2", "n"} +
                      Answers{"A", "l", "", "", "2"} + Answers{"A", "r", "", "", "2"};
    // Tells which of the three axes are logarithmic for this type; both the axis part of the
    // script and the expected number of start power questions follow from it.
    const LogAxes logs = logAxesOf(type);
    // A log axis takes one answer more here than LOGAXS alone asks for, 4 instead of 3 for x, as
    // GRAPH1 adds a question of its own.
    answers = answers + (logs.x ? Answers{"", "", "", ""} : kBlankLinearAxis);
    answers = answers + (logs.leftY ? Answers{"", "", ""} : kBlankSideAxis);
    answers = answers + (logs.rightY ? Answers{"", "", ""} : kBlankSideAxis);
    FakeSession s(answers);
    s.files.put("A.DAT", "5 10\n60 200\n");
    GRAPH1(*s);
    EXPECT_EQ(s.answersConsumed(), answers.size()) << "type " << type;
    const std::string& t = s.console.transcript();
    // Each bool counts as 0 or 1, so the sum is the number of log axes.
    EXPECT_EQ(countOf(t, "Power of 10 to start plotting with"),
              static_cast<std::size_t>(logs.x + logs.leftY + logs.rightY))
        << "type " << type;
    EXPECT_TRUE(s->graph.hasRightAxis);
  }
}

// Both pairs are 4 and 7. The largest x is raised by 1 before the page shows it, giving 5 and 4.
// For y the page still shows 7 twice, and the raised value turns up only in the offered limit of
// 8.
TEST(Graph1Test, EqualXValuesArePartedBeforeTheyAreShown) {
  FakeSession s(Answers{""} + kBlankTitles + Answers{""} + Answers{"", "RUN1", "", "", "2"} +
                kBlankLinearAxis + kBlankLinearAxis);
  s.files.put("RUN1.DAT", "4 7\n4 7\n");
  GRAPH1(*s);
  const std::string& t = s.console.transcript();
  EXPECT_THAT(t, HasSubstr(" Largest x value =    5.000000\n\n Smallest x value =    4.000000\n"));
  // For a y axis the addition comes after the display.
  EXPECT_THAT(t, HasSubstr(" Largest y value =    7.000000\n\n Smallest y value =    7.000000\n"));
  EXPECT_THAT(t, HasSubstr(" Upper y-axis scale limit [    8.000000]:"));
}

// Both passes take 39 answers, as a kept title or legend costs one keep question in place of the
// typed text.
TEST(Graph1Test, KeepOldResponsesOnASecondPassChangesNothing) {
  const Answers first = Answers{"", "Main", "Sub", "X", "Y", "2", ""} +
                        Answers{"RUN1", "c", "3 1", "", "6", "2", "", "", "", "", "Set one"} +
                        Answers{"RUN2", "", "", "1", "9", "3", "Set two"} +
                        Answers{"y", "", "", "y", "", "", "3"} + kBlankLinearAxis;
  FakeSession s(first);
  s.files.put("RUN1.DAT", "1 5 10\n2 6 40\n");
  s.files.put("RUN2.DAT", "3 5\n4 6\n");
  GRAPH1(*s);
  ASSERT_EQ(s.answersConsumed(), first.size());
  // A copy is needed, since the second pass writes into the same s->graph.
  const GraphDefinition before = s->graph;

  // Second pass: keep every title and legend, blank to everything else.
  const Answers second = Answers{""} + Answers{"", "", "", ""} + Answers{"", ""} +
                         Answers{"", "", "", "", "", "", "", "", "", "", ""} +
                         Answers{"", "", "", "", "", "", ""} + kBlankLinearAxis + kBlankLinearAxis;
  // New answers start the count of used ones afresh, so the check below compares it with the
  // second script alone.
  s.setAnswers(second);
  s->units.keepOldResponses = true;
  // Cleared so that the prompts checked at the end can come only from the second pass.
  s.console.clearTranscript();
  GRAPH1(*s);
  EXPECT_EQ(s.answersConsumed(), second.size());
  const GraphDefinition& g = s->graph;
  EXPECT_EQ(g.mainTitle, before.mainTitle);
  EXPECT_EQ(g.mainTitleLength, before.mainTitleLength);
  EXPECT_TRUE(g.legendWanted);
  for (int i = 0; i < 2; ++i) {
    const DataSetSpec& a = before.dataSets[static_cast<std::size_t>(i)];
    const DataSetSpec& b = g.dataSets[static_cast<std::size_t>(i)];
    EXPECT_EQ(b.dataFileName, a.dataFileName);
    EXPECT_EQ(b.formatText, a.formatText);
    EXPECT_EQ(b.method, a.method);
    EXPECT_EQ(b.polynomialOrder, a.polynomialOrder);
    EXPECT_EQ(b.symbolCode, a.symbolCode);
    EXPECT_EQ(b.symbolEvery, a.symbolEvery);
    EXPECT_EQ(b.legend, a.legend);
  }
  // The loop variable is a pointer to a member, so both limits are checked on both axes. They must
  // come back exactly equal, with no drift from being offered and accepted again.
  for (float AxisSpec::*axis : {&AxisSpec::endValue, &AxisSpec::startValue}) {
    EXPECT_EQ(g.xAxis.*axis, before.xAxis.*axis);
    EXPECT_EQ(g.leftAxis.*axis, before.leftAxis.*axis);
  }
  // Answered with y in the first pass, so the blank of the second has to mean yes here and not the
  // usual no.
  EXPECT_TRUE(g.xAxis.reversed);
  EXPECT_EQ(g.xAxis.decimals, 3);
  // These three were suggested in the first pass, not typed, and are kept all the same.
  EXPECT_EQ(g.leftAxis.decimals, before.leftAxis.decimals);
  EXPECT_EQ(g.leftAxis.ticksPerDivision, before.leftAxis.ticksPerDivision);
  EXPECT_EQ(g.leftAxis.labeledDivisions, before.leftAxis.labeledDivisions);
  EXPECT_THAT(s.console.transcript(), HasSubstr(" Data file name [RUN1.DAT]: "));
  // The columns were typed as 3 1 in the first pass and are offered in rising order in the second.
  EXPECT_THAT(s.console.transcript(),
              HasSubstr("[C]: \n What two columns are your data values in? [ 1, 3]: "));
}

// In replay the questions still take their answers from the script but print nothing, so the
// transcript stays empty and no page clears the screen.
TEST(Graph1Test, ReplayedAnswersNeverClearTheScreen) {
  FakeSession s(Answers{""} + kBlankTitles + Answers{"", ""} + lineSet("RUN1") + kBlankLinearAxis +
                kBlankLinearAxis);
  s.replaying();
  s.files.put("RUN1.DAT", "1 2\n3 4\n");
  GRAPH1(*s);
  EXPECT_EQ(s.console.clears(), 0);
  EXPECT_EQ(s.console.transcript(), "");
}

TEST(Graph1Test, ReplayThatRunsOutStopsAtTheNextQuestion) {
  // The type, four titles and the set count are answered, six in all; the legend question is the
  // one that finds no answer.
  FakeSession s(Answers{""} + kBlankTitles + Answers{"1"});
  s.replaying();
  try {
    GRAPH1(*s);
    ADD_FAILURE() << "no stop";
  } catch (const FatalStop& stop) {
    // ASSERT and not EXPECT, because the next line reads element 0, which an empty list does not
    // have.
    ASSERT_FALSE(stop.lines().empty());
    EXPECT_THAT(stop.lines()[0], HasSubstr("TRELLIS.AUT"));
  }
  EXPECT_EQ(s.answersConsumed(), 6u);
}

}  // namespace
}  // namespace trellis
