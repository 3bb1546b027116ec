#include "dialogue/titles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session_fakes.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;

using testing::FakeSession;

TEST(TitlesTest, CentresTitlesWithinTheMaximum) {
  struct Case {
    std::int32_t maximum;
    std::string typed;
    bool centre;
    std::int32_t lead;
    std::int32_t length;
  };
  const Case cases[] = {
      {60, "Test Run 12", true, 25, 36},        // (60/2) - (11/2)
      {60, std::string(60, 'A'), true, 0, 60},  // no room: as typed
      {61, "Q", true, 30, 31},
      {60, "Pressure", false, 0, 8},                      // legends are not centred
      {30, "Velocity  ", false, 0, 8},                    // trailing blanks do not count
      {10, "This line is longer than ten", true, 1, 10},  // cut, then centred
      {60, "", true, 0, 0},                               // an empty answer: no title
  };
  for (const Case& c : cases) {
    FakeSession s({c.typed});
    Text127 text("old text");
    std::int32_t length = 8;
    TITLES(*s, "Enter the main title for the graph: ", 36, text, length, c.centre, c.maximum);
    const std::string kept = c.typed.substr(0, static_cast<std::size_t>(c.maximum));
    const std::string trimmed = kept.substr(0, kept.find_last_not_of(' ') + 1);
    EXPECT_EQ(text.str(), Text127(std::string(static_cast<std::size_t>(c.lead), ' ') +
                                  (c.typed.empty() ? "" : trimmed))
                              .str())
        << c.typed;
    EXPECT_EQ(length, c.length) << c.typed;
  }
}

TEST(TitlesTest, ShowsThePromptTheMaximumAndARulerOfThatLength) {
  FakeSession s({"Flow"});
  Text127 text;
  std::int32_t length = 0;
  TITLES(*s, "Legend for this data set:  ", 26, text, length, false, 12);
  EXPECT_EQ(s.console.transcript(),
            "\n"
            " Legend for this data set: \n"
            "\n"
            " Maximum of 12 characters.\n"
            " 123456789012\n");
}

TEST(TitlesTest, KeepOldResponsesOffersTheOldTextWithoutItsCentringBlanks) {
  struct Case {
    std::vector<std::string> answers;
    std::string text;
    std::int32_t length;
  };
  const std::string centred = std::string(25, ' ') + "Test Run 12";
  const Case cases[] = {
      {{""}, centred, 36},   // blank keeps it exactly
      {{"x"}, centred, 36},  // only N and n decline
      {{"n", ""}, "", 0},    // declined, then removed
      {{"N", "Run 13"}, std::string(27, ' ') + "Run 13", 33},
  };
  for (const Case& c : cases) {
    FakeSession s(c.answers);
    s->units.keepOldResponses = true;
    Text127 text(centred);
    std::int32_t length = 36;
    TITLES(*s, "Enter the main title for the graph: ", 36, text, length, true, 60);
    EXPECT_EQ(text.str(), Text127(c.text).str()) << c.answers[0];
    EXPECT_EQ(length, c.length) << c.answers[0];
    EXPECT_EQ(s.answersConsumed(), c.answers.size());
    const std::string& t = s.console.transcript();
    EXPECT_THAT(t, HasSubstr("\n Test Run 12" + std::string(49, ' ') +
                             "\n\n Keep old title or legend? [Y]: "))
        << t;
    // Declining shows the maximum and the ruler again.
    const bool declined = c.answers[0] == "n" || c.answers[0] == "N";
    std::size_t rulers = 0;
    for (std::size_t at = t.find(" 1234567890"); at != std::string::npos;
         at = t.find(" 1234567890", at + 1)) {
      ++rulers;
    }
    EXPECT_EQ(rulers, declined ? 2u : 1u);
  }
}

}  // namespace
}  // namespace trellis
