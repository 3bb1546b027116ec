/*
 * Fits splines (methods 4 and 5) and polynomials (methods 6 and 7) to small data sets and checks
 * the curve at two stages: the samples returned by sampleFitCurve, and what FIT draws from them.
 * FIT draws into the plot channel, or onto the screen while previewActive is set, and the preview
 * keeps the coefficient report and the logarithmic-axis warning off the console. Splines give 251
 * samples and polynomials 201, which identifies the path taken. Sampling can reorder and smooth
 * the caller's points in place, so cases that need the original data again build or copy a fresh
 * set. Data that cannot be fitted usually leave no curve, but equal x values stop a spline with
 * FatalStop.
 */
#include "compose/fitted_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "session/fatal_stop.h"
#include "support/session_fakes.h"

namespace trellis {
namespace {

using testing::FakeSession;
using testing::RecordingPlotChannel;

// The default y range, -50 to 50, is also written into the page formula of the reference-curve
// test, so both have to change together.
AxisMapping linearAxes(float xLeft, float xRight, float yBottom = -50.0f, float yTop = 50.0f) {
  AxisMapping a;
  a.xLeft = xLeft, a.xRight = xRight, a.yBottom = yBottom, a.yTop = yTop;
  return a;
}

AxisMapping logAxes(std::int32_t xFirst, std::int32_t xDecades, std::int32_t yFirst,
                    std::int32_t yDecades) {
  AxisMapping a;
  a.xLog = a.yLog = true;
  a.xFirstPower = xFirst, a.xDecades = xDecades;
  a.yFirstPower = yFirst, a.yDecades = yDecades;
  return a;
}

// The function sees the unrounded x, and its result is rounded to 32 bits separately. The list
// must fit the fixed arrays of PointSet, as nothing here checks its length.
PointSet pointSet(const std::vector<double>& x, const std::function<double(double)>& f) {
  PointSet p;
  for (std::size_t k = 0; k < x.size(); ++k) {
    p.x[k] = static_cast<float>(x[k]);
    p.y[k] = static_cast<float>(f(x[k]));
  }
  p.count = static_cast<std::int32_t>(x.size());
  return p;
}

// The cases fill this by position, so {7, 1, true} means method 7, order 1, extended. Reordering
// the fields would silently change them.
struct Request {
  std::int32_t method = 5;
  std::int32_t order = 3;
  bool extend = false;
  bool smooth = false;
  std::int32_t slidingPoints = 3;
};

class FitTest : public ::testing::Test {
 protected:
  std::int32_t sample(PointSet& points, const AxisMapping& axes, const Request& r,
                      PointSet& curve) {
    return sampleFitCurve(*fs, 1, points, points.count, r.method, axes, r.order, r.extend, r.smooth,
                          r.slidingPoints, curve);
  }
  // Points are taken by reference, as in sample, so the set may come back changed. The final
  // argument, 4, is the colour the preview test expects on its screen lines.
  void draw(PointSet& points, const AxisMapping& axes, const Request& r, std::int32_t set = 1) {
    FIT(*fs, set, points, points.count, r.method, axes, r.order, r.extend, channel, r.smooth,
        r.slidingPoints, 4);
  }
  FakeSession fs;
  RecordingPlotChannel channel;
};

TEST_F(FitTest, FitRangeFollowsTheDataOnTheAxis) {
  const std::vector<double> oneToTen = {4, 1, 7, 2, 9, 3, 10, 5, 8, 6};
  auto line = [](double x) { return 0.5 * x; };
  struct Case {
    std::string name;
    AxisMapping axes;
    Request request;
    std::int32_t samples;
    double first, last;  // x of the first and the last sample
  };
  // Without extension the range is the overlap of data and axis: data 1 to 10 on an axis 3 to 8
  // gives 3 to 8. Extension takes the whole axis for a polynomial. A reversed axis still yields
  // samples in ascending x.
  const std::vector<Case> cases = {
      {"spline on 0..20", linearAxes(0, 20), {5}, 251, 1, 10},
      {"polynomial on 0..20", linearAxes(0, 20), {7, 1}, 201, 1, 10},
      {"polynomial extended on 0..20", linearAxes(0, 20), {7, 1, true}, 201, 0, 20},
      {"spline on 3..8", linearAxes(3, 8), {4}, 251, 3, 8},
      {"polynomial on 3..8", linearAxes(3, 8), {6, 2}, 201, 3, 8},
      {"spline on reversed 20..0", linearAxes(20, 0), {5}, 251, 1, 10},
      {"polynomial extended on reversed 20..0", linearAxes(20, 0), {7, 1, true}, 201, 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointSet points = pointSet(oneToTen, line);
    PointSet curve;
    ASSERT_EQ(sample(points, c.axes, c.request, curve), c.samples);
    EXPECT_EQ(curve.count, c.samples);
    EXPECT_FLOAT_EQ(curve.x[0], static_cast<float>(c.first));
    // The last x gets a relative tolerance, since a polynomial's abscissas are summed step by step
    // and gather rounding errors.
    EXPECT_NEAR(curve.x[static_cast<std::size_t>(c.samples - 1)], c.last, 1e-4 * c.last);
  }

  // Logarithmic x from 10^0 over 2 decades, data from 0.5 to 50: the range
  // is 0 to log10 50 in log10 x, the samples uniform there.
  PointSet points = pointSet({0.5, 2, 5, 20, 50}, [](double x) { return 3.0 * x; });
  AxisMapping axes = logAxes(0, 2, 0, 3);
  PointSet curve;
  ASSERT_EQ(sample(points, axes, {5}, curve), 251);
  for (int j = 0; j < 251; ++j) {
    // The point 0.5 lies left of the axis, so the range starts at 10^0. Sample 125 is halfway in
    // log10 x and so stands at the square root of 50, about 7.07.
    const double expected = std::pow(10.0, std::log10(50.0) * j / 250.0);
    ASSERT_NEAR(curve.x[static_cast<std::size_t>(j)], expected, 2e-6 * expected) << "sample " << j;
  }
}

// Data on a cubic (in the axes' linear terms) give a curve on that cubic
// for every fitted method; drawn, the samples land on the page where the
// mapping of the axes puts the reference.
TEST_F(FitTest, CurvesOfMethodsFourToSevenFollowTheReferenceOnThePage) {
  // A cubic is reproduced exactly by a polynomial of order 3, but by a spline only if its end
  // conditions allow it. One forced to zero curvature at the ends would leave the reference there,
  // as the second derivative at x = 1 is -1.3.
  auto cubic = [](double s) { return 0.05 * s * s * s - 0.8 * s * s + 2.0 * s + 3.0; };
  auto logCubic = [](double s) { return 0.2 + 0.5 * s - 0.3 * s * s + 0.1 * s * s * s; };
  struct Case {
    std::string name;
    AxisMapping axes;
    std::vector<double> x;
    std::function<double(double)> reference;  // y of the curve at x, in data values
  };
  const std::vector<Case> cases = {
      {"linear",
       linearAxes(0, 20),
       {7, 1, 10, 2.5, 4, 3.25, 9, 6, 5.5, 8},
       [&](double x) { return cubic(x); }},
      {"logarithmic",
       logAxes(0, 2, -1, 4),
       {80, 1.5, 3, 7, 12, 20, 33, 50, 5, 2.2},
       [&](double x) { return std::pow(10.0, logCubic(std::log10(x))); }},
  };
  const DeviceProfile& d = fs->device;
  for (const Case& c : cases) {
    for (std::int32_t method = 4; method <= 7; ++method) {
      SCOPED_TRACE(c.name + " method " + std::to_string(method));
      // Both page formulas hold only for the axes listed above: 20 is the linear x width, and the
      // logarithmic x axis starts at power 0 and needs no offset.
      auto pageX = [&](double x) {
        return c.axes.xLog ? d.frameLeftX() + std::log10(x) * d.xAxisLength / c.axes.xDecades
                           : d.frameLeftX() + x * d.xAxisLength / 20.0;
      };
      // Adding 1 removes the first power, -1, of the logarithmic y axis; 50 and 100 are the offset
      // and width of the default linear range.
      auto pageY = [&](double y) {
        return c.axes.yLog
                   ? d.frameBottomY() + (std::log10(y) + 1.0) * d.yAxisLength / c.axes.yDecades
                   : d.frameBottomY() + (y + 50.0) * d.yAxisLength / 100.0;
      };
      PointSet points = pointSet(c.x, c.reference);
      // Sampling works on this copy so that FIT below still receives the points in their original,
      // unsorted order.
      PointSet again = points;
      PointSet curve;
      const std::int32_t n = sample(again, c.axes, {method, 3}, curve);
      ASSERT_EQ(n, method <= 5 ? 251 : 201);
      channel.calls.clear();
      draw(points, c.axes, {method, 3});
      ASSERT_EQ(channel.calls.size(), static_cast<std::size_t>(n)) << "one move, then draws";
      for (int j = 0; j < n; ++j) {
        const double x = curve.x[static_cast<std::size_t>(j)];
        // The reference is evaluated at the sampled x, so rounding in the abscissa does not count
        // as an error of the curve.
        const double y = c.reference(x);
        ASSERT_NEAR(curve.y[static_cast<std::size_t>(j)], y, 1e-4 * std::fabs(y) + 1e-4)
            << "sample " << j;
        const auto& call = channel.calls[static_cast<std::size_t>(j)];
        EXPECT_EQ(call.code, j == 0 ? d.moveCode : d.drawCode);
        EXPECT_NEAR(call.x, pageX(x), 1e-4) << "sample " << j;
        EXPECT_NEAR(call.y, pageY(y), 2e-4) << "sample " << j;
      }
    }
  }
}

TEST_F(FitTest, SmoothsTheSortedPointsBeforeTheSpline) {
  PointSet points =
      pointSet({5, 1, 3, 2, 4}, [](double x) { return x == 2 || x == 4 ? 4.0 : 1.0; });
  PointSet curve;
  ASSERT_EQ(sample(points, linearAxes(0, 10), {5, 3, false, true, 3}, curve), 251);
  // Sorted by x, the y values are 1, 4, 1, 4, 1. The three-point means are 6 / 3 = 2, 9 / 3 = 3
  // and 6 / 3 = 2, and the end points keep their value. Smoothing in input order would give other
  // numbers.
  const float smoothed[] = {1, 2, 3, 2, 1};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(points.x[static_cast<std::size_t>(k)], static_cast<float>(k + 1));
    EXPECT_FLOAT_EQ(points.y[static_cast<std::size_t>(k)], smoothed[k]);
  }
  // Sample 125 of 0 to 250 is the middle of the range 1 to 5, which is the third knot.
  EXPECT_FLOAT_EQ(curve.x[125], 3.0f);
  EXPECT_NEAR(curve.y[125], 3.0f, 1e-5f);  // the spline runs through the smoothed knot
}

TEST_F(FitTest, CoefficientReportGoesToTheConsoleInThePlotFilePassOnly) {
  fs.replaying();  // consoleOut is the null device; the report still shows
  auto run = [&](bool preview) {
    fs->units.previewActive = preview;
    PointSet points = pointSet({0, 1, 2, 5}, [](double x) { return 2.0 * x + 1.0; });
    draw(points, linearAxes(0, 10), {6, 1}, 3);
  };
  run(true);
  EXPECT_EQ(fs.console.transcript(), "");
  EXPECT_TRUE(fs->fits.empty());  // a preview's fit goes into no file either
  // The preview draws the same curve on the screen, in the set's colour.
  ASSERT_EQ(fs.screen.lines.size(), 200u);
  for (const auto& line : fs.screen.lines) EXPECT_EQ(line.colour, 4);
  run(false);
  // The report as it always was, then the statistics lines.
  const std::string report =
      "\n Equation coefficients for data set  3:\n\n C[0] =  .100000E+01\n"
      " C[1] =  .200000E+01\n\n\n";
  EXPECT_EQ(fs.console.transcript().substr(0, report.size()), report);
  // Only the heading of the statistics is compared, 38 characters long; the figures after it are
  // left open.
  EXPECT_EQ(fs.console.transcript().substr(report.size(), 38),
            " Statistics of the fit for data set  3");
  // One entry after both passes: only the plot file pass recorded the fit.
  ASSERT_EQ(fs->fits.size(), 1);
  EXPECT_EQ(fs->fits[0].set, 3);
}

TEST_F(FitTest, NothingToFitDrawsNoCurveAndDoesNotStop) {
  struct Case {
    std::string name;
    std::vector<double> x;
    AxisMapping axes;
    Request request;
  };
  // The cases fail for different reasons: too few points, no spread in x, or no width left where
  // data and axis overlap. Extension does not help equal x values, although the range is then
  // wide. The width 1E-39 lies below the smallest normal 32-bit real, and its reciprocal would
  // exceed the largest one.
  const std::vector<Case> cases = {
      {"spline, no points", {}, linearAxes(0, 10), {5}},
      {"spline, one point", {4}, linearAxes(0, 10), {4}},
      {"polynomial, no points", {}, linearAxes(0, 10), {7, 2}},
      {"polynomial, one point", {4}, linearAxes(0, 10), {6, 1}},
      {"polynomial, all x equal", {2, 2, 2}, linearAxes(0, 10), {7, 3}},
      {"spline, data right of the axis", {21, 24, 28}, linearAxes(0, 10), {5}},
      {"spline, data on the axis end only", {10, 12, 15}, linearAxes(0, 10), {5}},
      {"polynomial extended, all x equal", {3, 3, 3}, linearAxes(0, 10), {7, 1, true}},
      {"polynomial, width too small to normalise", {0, 1e-39}, linearAxes(0, 10), {6, 1}},
      {"polynomial, data below a log axis", {0.01, 0.02, 0.05}, logAxes(0, 2, 0, 2), {7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointSet points = pointSet(c.x, [](double x) { return 1.0 + x; });
    channel.calls.clear();
    fs.console.clearTranscript();
    EXPECT_NO_THROW(draw(points, c.axes, c.request));
    EXPECT_TRUE(channel.calls.empty());
    EXPECT_EQ(fs.console.transcript(), "");
  }
  // Two points are enough for a spline: the straight line.
  PointSet points = pointSet({2, 6}, [](double x) { return x; });
  // The channel is still empty after the loop, so the count belongs to this curve alone.
  draw(points, linearAxes(0, 10), {5});
  EXPECT_EQ(channel.calls.size(), 251u);
}

TEST_F(FitTest, EqualXStopsASplineButNotAPolynomial) {
  // The equal values are mostly not neighbours in the input, so the stop must not depend on the
  // order of the points.
  for (const std::vector<double>& x : {std::vector<double>{3, 1, 3}, std::vector<double>{1, 1},
                                       std::vector<double>{9, 2, 5, 7, 2}}) {
    PointSet points = pointSet(x, [](double v) { return v * v; });
    fs.console.clearTranscript();
    channel.calls.clear();
    try {
      draw(points, linearAxes(0, 10), {5});
      ADD_FAILURE() << "no stop";
    } catch (const FatalStop& stop) {
      ASSERT_EQ(stop.lines().size(), 1u);
      EXPECT_EQ(stop.lines()[0],
                "FATAL ERROR - (FIT) X data values must be unique for cubic spline fit.");
    }
    EXPECT_EQ(fs.console.transcript(),
              " FATAL ERROR - (FIT) X data values must be unique for cubic spline fit.\n");
    EXPECT_TRUE(channel.calls.empty());
    // A fresh set, because the stopped call may already have rearranged the first one.
    PointSet again = pointSet(x, [](double v) { return v * v; });
    EXPECT_NO_THROW(draw(again, linearAxes(0, 10), {7, 1}));
  }
  // Checked after the loop, where the channel holds only the polynomial of the last set. The set
  // {1, 1} has no spread in x and rightly draws nothing.
  EXPECT_FALSE(channel.calls.empty());
}

TEST_F(FitTest, ValuesNotPositiveOnALogAxisLeaveTheSetWithoutACurve) {
  fs.replaying();
  // Data sets are numbered from 1, so set 2 in the calls below is element 1 here.
  fs->graph.dataSets[1].dataFileName.assign("PRESS.DAT");
  struct Case {
    std::vector<double> x;
    std::function<double(double)> y;
    std::int32_t method;
  };
  // One bad value is enough: in the second case y is -1, 0 and 8, and the positive 8 does not save
  // the curve.
  const std::vector<Case> cases = {
      {{0, 1, 10}, [](double x) { return x + 1; }, 5},  // x = 0
      {{1, 2, 10}, [](double x) { return x - 2; }, 7},  // y <= 0
      {{1, 2, 3}, [](double x) { return -x; }, 4},      // all y negative, equal-x test not reached
  };
  for (const Case& c : cases) {
    PointSet points = pointSet(c.x, c.y);
    fs.console.clearTranscript();
    // The preview pass comes first and must stay silent; the same points then go through the plot
    // file pass, which gives the warning once.
    fs->units.previewActive = true;
    EXPECT_NO_THROW(draw(points, logAxes(0, 2, 0, 2), {c.method, 1}, 2));
    EXPECT_EQ(fs.console.transcript(), "");
    fs->units.previewActive = false;
    EXPECT_NO_THROW(draw(points, logAxes(0, 2, 0, 2), {c.method, 1}, 2));
    EXPECT_EQ(fs.console.transcript(),
              " WARNING (FIT)- Data set  2 (PRESS.DAT): zero or negative value on a logarithmic "
              "axis; no fitted curve.\n");
    EXPECT_TRUE(channel.calls.empty());
  }
}

TEST_F(FitTest, OverflowingSamplesBreakTheLineInsteadOfReachingThePage) {
  // Extended far beyond the data, 10 to the power of the polynomial leaves
  // the 32-bit range.
  PointSet points = pointSet({0, 0.5, 1}, [](double x) { return std::pow(10.0, -5.0 + 9.0 * x); });
  AxisMapping axes = linearAxes(0, 100);
  axes.yLog = true, axes.yFirstPower = -10, axes.yDecades = 10;
  PointSet copy = points;
  PointSet curve;
  ASSERT_EQ(sample(copy, axes, {7, 1, true}, curve), 201);
  // Infinity is the accepted mark of an overflow in the samples; a NaN is not.
  for (int j = 0; j < 201; ++j) EXPECT_FALSE(std::isnan(curve.y[static_cast<std::size_t>(j)]));
  EXPECT_TRUE(std::isinf(curve.y[200]));
  draw(points, axes, {7, 1, true});
  ASSERT_FALSE(channel.calls.empty());
  for (const auto& call : channel.calls) {
    EXPECT_TRUE(std::isfinite(call.x) && std::isfinite(call.y));
  }
}

TEST_F(FitTest, ADecompositionThatFailsIsReportedAndDrawsNothing) {
  // A point far off the fit range overflows the design matrix (u^2 = 1E+60).
  PointSet points = pointSet({0, 0.5, 1, 1e30}, [](double x) { return x < 2 ? x : 1.0; });
  // The failure message appears even in the preview, unlike the coefficient report.
  fs->units.previewActive = true;
  draw(points, linearAxes(0, 1), {7, 2});
  EXPECT_EQ(fs.console.transcript(), " TROUBLE IERR=   3\n");
  EXPECT_TRUE(channel.calls.empty());
}

// The abscissas of the samples, bit for bit: the spline's are the real
// quotient (j - 1) / 250 times the width plus the start; the polynomial's
// are the start plus the step width / 200, added once per sample.
TEST_F(FitTest, SampleAbscissasFollowTheirRoundingRule) {
  const std::vector<double> x = {0.3, 0.7, 1.1, 1.3, 1.7};
  auto f = [](double v) { return v * v; };
  {
    PointSet points = pointSet(x, f), curve;
    ASSERT_EQ(sample(points, linearAxes(0.0f, 2.0f), {.method = 5}, curve), 251);
    // The width is the difference of the two rounded 32-bit values, not the rounded 1.4, which can
    // differ in the last bits.
    const float start = 0.3f, width = 1.7f - 0.3f;
    for (int j = 1; j <= 251; ++j) {
      // The order of operations matters: dividing first, then scaling, then adding the start fixes
      // how each step rounds.
      EXPECT_EQ(curve.x[j - 1], static_cast<float>(j - 1) / 250.0f * width + start) << j;
    }
  }
  for (const bool extend : {false, true}) {
    PointSet points = pointSet(x, f), curve;
    // The axis is reversed, yet the extended range starts at its smaller end, 0.1, and the samples
    // ascend from there.
    ASSERT_EQ(
        sample(points, linearAxes(1.9f, 0.1f), {.method = 7, .order = 2, .extend = extend}, curve),
        201);
    const float start = extend ? 0.1f : 0.3f;
    const float width = extend ? 1.9f - 0.1f : 1.7f - 0.3f;
    const float step = width / 200.0f;
    float xs = start;
    // The running sum carries its rounding error along; start + (j - 1) * step would differ in the
    // last bits for some samples and fail the exact comparison.
    for (int j = 1; j <= 201; ++j, xs = xs + step) EXPECT_EQ(curve.x[j - 1], xs) << j;
  }
}

}  // namespace
}  // namespace trellis
