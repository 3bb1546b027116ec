/*
 * Checks how axis numbers become characters and where those characters land on the page. The first
 * tests call numericLabel and exponentLabel directly and compare the returned text, leading blanks
 * included. The fixture tests send values through LBLPTS and PLTSCI into a recording channel and
 * read the calls back as marks with position, size and direction. With the preview active, the
 * caption arrives as coloured lines on the fake screen instead. The last test covers the rule that
 * decides whether labels are divided by a power of ten, and which power is used.
 */
#include "compose/labels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compose/pens.h"
#include "drawing_log.h"

namespace trellis {
namespace {

using testing::FakeSession;
using testing::Mark;
using testing::marksOf;
using testing::RecordingPlotChannel;

// With scaled set, the value is divided by ten to the scalePower before it is written, so 30000
// with power 4 gives "3.000".
struct NumericCase {
  float value;
  std::int32_t scalePower;
  // Zero keeps the point, as in "5.", while -1 drops both point and fraction, as in "42" for 42.7.
  std::int32_t decimals;
  bool scaled;
  const char* text;  // exactly the characters drawn
};

// Widths come from SPAN of the value; the texts from the F and I rules.
TEST(NumericLabel, TextAndWidthFollowTheValue) {
  // An unscaled width counts the digits before the point, the point, the decimals and a minus
  // sign: 123.45 with 2 decimals needs 3 + 1 + 2 = 6. The count is fixed before the text is
  // formed, so a short text gets a leading blank and one that does not fit becomes asterisks.
  const NumericCase cases[] = {
      {0.0f, 0, 2, false, " .00"},  // no digit before the point
      {0.0f, 0, 0, false, "0."},
      {0.5f, 0, 0, false, "*"},  // F1.0 cannot hold "1."
      {-0.5f, 0, 0, false, "**"},
      {99.5f, 0, 1, false, " 99.5"},  // SPAN rounds 99.5 up to 0.1E+03
      {123.45f, 0, 2, false, "123.45"},
      {0.5f, 0, 1, false, ".5"},
      {-0.5f, 0, 1, false, "-.5"},
      {5.0f, 0, 0, false, "5."},
      {-7.9f, 0, -1, false, "-7"},  // truncated toward zero
      {42.7f, 0, -1, false, "42"},
      {0.3f, 0, -1, false, "0"},
      {30000.0f, 4, 0, true, "3.000"},  // scaled: four digits in all
      {0.0f, 1, 4, true, ".0000"},
      {-25.0f, 1, 0, true, "-2.500"},
      {0.000001234f, 0, 12, false, ".000001234"},  // decimals held at 9
      {3.0e9f, 0, -1, false, "*********"},         // width held at 9
  };
  for (const NumericCase& c : cases) {
    const LabelText label = numericLabel(c.value, c.scalePower, c.decimals, c.scaled);
    EXPECT_EQ(std::string(label.drawn()), c.text)
        << "value " << c.value << " decimals " << c.decimals << " scaled " << c.scaled;
  }
}

// A width of zero means there is nothing to draw. kNoLabels gives it whether or not the label is
// scaled, and so does a value that is not finite.
TEST(NumericLabel, NoLabelsOrNoNumberDrawNothing) {
  EXPECT_EQ(numericLabel(5.0f, 0, kNoLabels, false).width, 0);
  EXPECT_EQ(numericLabel(5.0f, 2, kNoLabels, true).width, 0);
  EXPECT_EQ(numericLabel(NAN, 0, 2, false).width, 0);
  EXPECT_EQ(numericLabel(INFINITY, 0, -1, false).width, 0);
}

// 95 gets three characters because its width follows the value rounded to one digit, 0.1E+03,
// which leaves a blank in front.
TEST(ExponentLabel, WidthIsTheDigitsAndTheSign) {
  const struct {
    std::int32_t power;
    const char* text;
  } cases[] = {{-3, "-3"}, {0, "0"}, {12, "12"}, {1, "1"}, {-10, "-10"}, {95, " 95"}};
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(exponentLabel(c.power).drawn()), c.text) << c.power;
  }
}

// The leading colons are needed: inside trellis, plain testing names the project's own helper
// namespace, not GoogleTest's.
class LabelDrawing : public ::testing::Test {
 protected:
  FakeSession fake;
  RecordingPlotChannel channel;
  std::vector<Mark> marks() const { return marksOf(channel); }
};

// The value 0.0 plays no part in this mode; only the power is shown. The exponent starts two
// character sizes after the point, just past "10".
TEST_F(LabelDrawing, PowerOfTenRaisesTheExponent) {
  const DeviceProfile& d = fake->device;
  LBLPTS(*fake, {1.0f, 2.0f, 0.1f, 0}, 0.0f, -3, 0, false, true, channel, 1);
  LBLPTS(*fake, {3.0f, 4.0f, 0.1f, 1}, 0.0f, 12, 0, false, true, channel, 1);
  const auto m = marks();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].chars, "10");
  EXPECT_FLOAT_EQ(m[0].x1, 1.0f);
  EXPECT_FLOAT_EQ(m[0].size, 0.1f);
  EXPECT_EQ(m[1].chars, "-3");
  EXPECT_FLOAT_EQ(m[1].x1, 1.0f + 2.0f * 0.1f);
  EXPECT_FLOAT_EQ(m[1].y1, 2.0f + d.superscriptRaise);
  EXPECT_FLOAT_EQ(m[1].size, 0.1f + d.superscriptSizeChange);
  // Vertical text: the exponent follows along y, shifted across.
  EXPECT_EQ(m[2].chars, "10");
  EXPECT_EQ(m[2].direction, 1u);
  EXPECT_EQ(m[3].chars, "12");
  EXPECT_FLOAT_EQ(m[3].x1, 3.0f + d.superscriptShift);
  EXPECT_FLOAT_EQ(m[3].y1, 4.0f + 2.0f * 0.1f);
}

// The three calls ask for a power of ten, a scaled number and a plain number in turn.
TEST_F(LabelDrawing, NoLabelsSuppressesEveryMode) {
  LBLPTS(*fake, {1.0f, 2.0f, 0.1f, 0}, 5.0f, 2, kNoLabels, false, true, channel, 1);
  LBLPTS(*fake, {1.0f, 2.0f, 0.1f, 0}, 5.0f, 2, kNoLabels, true, false, channel, 1);
  LBLPTS(*fake, {1.0f, 2.0f, 0.1f, 0}, 5.0f, 0, kNoLabels, false, false, channel, 1);
  EXPECT_TRUE(channel.calls.empty());
}

TEST_F(LabelDrawing, DecimalLabelStartsAtItsPoint) {
  LBLPTS(*fake, {2.5f, 1.25f, 0.12f, 0}, 12.5f, 0, 2, false, false, channel, 1);
  const auto m = marks();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].chars, "12.50");
  EXPECT_FLOAT_EQ(m[0].x1, 2.5f);
  EXPECT_FLOAT_EQ(m[0].y1, 1.25f);
  EXPECT_FLOAT_EQ(m[0].size, 0.12f);
}

// The exponent is recorded before its caption, so each caption gives two marks: 0 and 1 for x, 2
// and 3 for left, 4 and 5 for right. The factor 14 is the length of "ALL VALUES x10", which puts
// the exponent right behind the text, along x or along y.
TEST_F(LabelDrawing, ScaleCaptionPlacesExponentAfterTheText) {
  const DeviceProfile& d = fake->device;
  PLTSCI(*fake, 12, AxisSide::x, channel);
  PLTSCI(*fake, -3, AxisSide::soleY, channel);  // left caption
  PLTSCI(*fake, 4, AxisSide::rightY, channel);  // right caption
  const auto m = marks();
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m[0].chars, "12");
  EXPECT_FLOAT_EQ(m[0].x1, d.xCaptionX + 14.0f * d.xCaptionSize);
  EXPECT_FLOAT_EQ(m[0].y1, d.xCaptionY + d.superscriptRaise);
  EXPECT_FLOAT_EQ(m[0].size, d.xCaptionSize + d.superscriptSizeChange);
  EXPECT_EQ(m[1].chars, "ALL VALUES x10");
  EXPECT_FLOAT_EQ(m[1].x1, d.xCaptionX);
  EXPECT_FLOAT_EQ(m[1].y1, d.xCaptionY);
  EXPECT_EQ(m[2].chars, "-3");
  EXPECT_FLOAT_EQ(m[2].x1, d.leftYCaptionX + d.superscriptShift);
  EXPECT_FLOAT_EQ(m[2].y1, d.leftYCaptionY + 14.0f * d.yCaptionSize);
  EXPECT_EQ(m[3].direction, static_cast<std::uint32_t>(d.yCaptionDirection));
  EXPECT_FLOAT_EQ(m[4].x1, d.rightYCaptionX + d.superscriptShift);
  EXPECT_FLOAT_EQ(m[5].x1, d.rightYCaptionX);
  EXPECT_FLOAT_EQ(m[5].y1, d.rightYCaptionY);
}

TEST_F(LabelDrawing, ScaleCaptionUsesPenSevenOnThePreview) {
  testing::giveFontStrokes(fake->device);
  fake->units.previewActive = true;
  PLTSCI(*fake, 3, AxisSide::x, channel);
  EXPECT_TRUE(channel.calls.empty());
  ASSERT_EQ(fake.screen.lines.size(), 15u);  // "3" and the 14 characters
  for (const auto& line : fake.screen.lines) EXPECT_EQ(line.colour, kCaptionPen);
}

// Labels are divided when decimals + SPAN of the larger limit + 1 exceeds 5, or when a limit is
// out of range. For 100000 with -1 decimals the sum is only -1 + 5 + 1 = 5, so the limit alone
// decides. For 5.0e-6 with 10 decimals it is 10 - 6 + 1 = 5, and for 5.0e-5 it is 6.
TEST(ScaleRule, DividesLabelsThatWouldNotFit) {
  const struct {
    float start, end;
    std::int32_t decimals;
    bool scaled;
  } cases[] = {
      {0.0f, 50.0f, 4, true},                                         // 4 + 1 + 1 exceeds 5
      {0.0f, 50.0f, 2, false},          {0.0f, 50000.0f, -1, false},  // -1 + 4 + 1 = 4
      {0.0f, 99999.0f, -1, false},  // SPAN(99999) = 5 gives exactly 5
      {0.0f, 100000.0f, -1, true},  // above 99999
      {-20000.0f, 10.0f, 0, true},  // |lo| beyond 9999
      {-9999.0f, 10.0f, 0, false},      {0.00005f, 1.0f, 2, true},  // |lo| below 0.0001
      {0.0001f, 1.0f, 2, false},        {50.0f, 0.0f, 4, true},  // a reversed axis: the same rule
      {0.0f, 1.0e6f, kNoLabels, false}, {0.0f, 5.0e-6f, 10, false},  // many decimals, tiny limits
      {0.0f, 5.0e-5f, 10, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(labelsScaled(c.start, c.end, c.decimals), c.scaled)
        << c.start << " to " << c.end << " decimals " << c.decimals;
  }
  // The power comes from half the distance between the limits, so the direction of the axis does
  // not matter: -20000 to 10 spans 20010, half of which is 10005.
  EXPECT_EQ(scalePowerOf(0.0f, 50.0f), 1);       // SPAN(25)
  EXPECT_EQ(scalePowerOf(200000.0f, 0.0f), 5);   // SPAN(100000)
  EXPECT_EQ(scalePowerOf(-20000.0f, 10.0f), 4);  // SPAN(10005)
}

}  // namespace
}  // namespace trellis
