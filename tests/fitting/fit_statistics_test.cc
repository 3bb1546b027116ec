/*
 * Checks the statistics of polynomial fits against values worked out by hand, and the text written
 * from them line by line. fitAndMeasure fits the points and measures the fit in one go; the tests
 * then read its numbers directly or pass them to writeFitStatistics and compare what the string
 * sink collected.
 */
#include "fitting/fit_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "format/record_io.h"

namespace trellis {
namespace {

struct Points {
  std::vector<float> x, y;
};

struct Fitted {
  FittedPolynomial p;
  FitStatistics s;
};

// Fits over the exact span of the x values, then measures that fit. fitStatistics takes the fitted
// polynomial and the same work object, so it has to come second, with no other fit in between. The
// points must not be empty, because the minimum and maximum are dereferenced.
Fitted fitAndMeasure(const Points& pts, int order) {
  static LeastSquaresWork work;
  const auto [lo, hi] = std::minmax_element(pts.x.begin(), pts.x.end());
  const auto n = static_cast<std::int32_t>(pts.x.size());
  Fitted f;
  f.p = fitPolynomial(pts.x, pts.y, n, order, *lo, *hi - *lo, work);
  f.s = fitStatistics(pts.x, pts.y, n, f.p, work);
  return f;
}

TEST(FitStatisticsTest, AStraightLineMatchesTheClosedFormOfSimpleRegression) {
  // y = 0.9 + 1.9 x leaves the residuals 0.1, 0.2, -0.7, 0.4: RSS 0.7,
  // s² = 0.35, Sxx = 5, mean x 1.5, sum of squares about the mean 18.75.
  const Fitted f = fitAndMeasure({{0, 1, 2, 3}, {1, 3, 4, 7}}, 1);
  EXPECT_EQ(f.s.points, 4);
  EXPECT_EQ(f.s.degreesOfFreedom(), 2);
  EXPECT_NEAR(f.s.rss, 0.7, 1e-12);
  // The mean here divides by n = 4, while the standard errors below use s², which divides by the n
  // - m = 2 degrees of freedom.
  EXPECT_NEAR(f.s.rms, std::sqrt(0.7 / 4), 1e-12);
  EXPECT_NEAR(f.s.r2, 1 - 0.7 / 18.75, 1e-12);
  // s² (1/n + mean² / Sxx) = 0.35 x (0.25 + 0.45) = 0.245, whose root is the .494975 in the
  // transcript below.
  EXPECT_NEAR(f.s.standardErrors[0], std::sqrt(0.35 * (0.25 + 1.5 * 1.5 / 5)), 1e-7);
  EXPECT_NEAR(f.s.standardErrors[1], std::sqrt(0.35 / 5), 1e-7);
  // A straight line has only C[0] and C[1]; entries past the last coefficient are NaN.
  EXPECT_TRUE(std::isnan(f.s.standardErrors[2]));
  EXPECT_FALSE(f.s.rankDeficient);

  StringRecordSink console;
  writeFitStatistics(console, 7, plainCoefficients(f.p), f.s, {});
  EXPECT_EQ(console.transcript(),
            " Statistics of the fit for data set  7:\n"
            " Points n =    4, degrees of freedom n - m =    2\n"
            " RSS =  .700000E+00   RMS of residuals =  .418330E+00\n"
            " R2 =   .962667\n"
            " C[0] =  .900000E+00   SE[0] =  .494975E+00\n"
            " C[1] =  .190000E+01   SE[1] =  .264575E+00\n"
            "\n");
}

TEST(FitStatisticsTest, RankDeficientFitsNameTheCoefficientsTheDataDoNotDetermine) {
  struct Case {
    const char* name;
    Points points;
    int order;
    std::vector<bool> undetermined;
  };
  // A coefficient is undetermined when some polynomial that is zero at all the given x has a term
  // of that power. x(x - 1)(x - 2) is x³ - 3x² + 2x, with no constant term; (x - 1)(x - 3) is x² -
  // 4x + 3, with all three. For x = 1 and 2, x² - 3x + 2 and x times it together reach all four
  // powers.
  const Case cases[] = {
      // x(x - 1)(x - 2) can be added freely; it leaves C[0] alone.
      {"three x values, cubic",
       {{0, 1, 2, 0, 1, 2}, {1, 2, 5, 1.1f, 2.1f, 4.9f}},
       3,
       {false, true, true, true}},
      // (x - 1)(x - 3) moves every coefficient.
      {"two x values, quadratic",
       {{1, 3, 1, 3, 1, 3}, {7, 11, 7.1f, 10.9f, 7, 11}},
       2,
       {true, true, true}},
      {"two points, cubic", {{1, 2}, {3, 5}}, 3, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fitted f = fitAndMeasure(c.points, c.order);
    ASSERT_TRUE(f.s.rankDeficient);
    for (std::size_t j = 0; j < c.undetermined.size(); ++j) {
      EXPECT_EQ(f.s.undetermined[j], c.undetermined[j]) << "C[" << j << "]";
    }
  }
  // The counterpart: four distinct x for three coefficients determine them all.
  const Fitted full = fitAndMeasure({{1, 2, 3, 4}, {1, 4, 9, 16.5f}}, 2);
  EXPECT_FALSE(full.s.rankDeficient);
}

TEST(FitStatisticsTest, NotesForLogarithmsSmoothingRankExactFitsAndNoSpread) {
  struct Case {
    const char* name;
    Points points;
    int order;
    FitCircumstances circumstances;
    std::string lastLines;  // the lines after the n line
  };
  // The circumstances are, in order, log x, log y, smoothed, and the number of points smoothed
  // over. The cases have n = m = 3, then n = 2 below m = 4, then equal y values, where R2 would
  // divide by a zero sum of squares.
  const Case cases[] = {
      {"exact, log y",
       {{1, 2, 4}, {2, 3, 9}},
       2,
       {false, true, false, 0},
       " The figures are those of log10 of the y values: the fit is made in log space.\n"
       " Exact fit (n = m): no residual statistics.\n\n"},
      {"fewer points than coefficients, log x and y, smoothed",
       {{1, 2}, {3, 5}},
       3,
       {true, true, true, 5},
       " The figures are those of log10 of the x and y values: the fit is made in log space.\n"
       " The figures refer to the points after smoothing over 5 points.\n"
       " Rank-deficient fit: the data do not determine C[0], C[1], C[2], C[3].\n"
       " Fewer points than coefficients (n < m): no residual statistics.\n\n"},
      {"no spread, log x",
       {{1, 2, 3, 4}, {0, 0, 0, 0}},
       1,
       {true, false, false, 0},
       " RSS =  .000000E+00   RMS of residuals =  .000000E+00\n"
       " R2 is not defined: all y values are equal.\n"
       " C[0] =  .000000E+00   SE[0] =  .000000E+00\n"
       " C[1] =  .000000E+00   SE[1] =  .000000E+00\n"
       " The figures are those of log10 of the x values: the fit is made in log space.\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fitted f = fitAndMeasure(c.points, c.order);
    StringRecordSink console;
    writeFitStatistics(console, 1, plainCoefficients(f.p), f.s, c.circumstances);
    const std::string& t = console.transcript();
    // Skips the title and the line with n, so each case lists only the lines that follow.
    const std::size_t second = t.find('\n') + 1;
    const std::size_t third = t.find('\n', second) + 1;
    EXPECT_EQ(t.substr(third), c.lastLines);
    // Holds for the first two cases, where no degrees of freedom are left; the figures must then
    // be NaN and not a misleading zero.
    if (!f.s.hasResiduals()) {
      EXPECT_TRUE(std::isnan(f.s.rss) && std::isnan(f.s.rms) && std::isnan(f.s.r2));
      EXPECT_TRUE(std::isnan(f.s.standardErrors[0]));
    }
  }
}

}  // namespace
}  // namespace trellis
