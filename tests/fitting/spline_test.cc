/*
 * Checks sorting of points by x, computing spline coefficients and evaluating the curve. SORTRA is
 * compared with std::stable_sort; SPLINE and SEVAL are compared with polynomials whose values are
 * known. The Spline helper computes its coefficients on construction and evaluates with a new
 * cursor each time, which gives the reference for the tests that carry one cursor from call to
 * call.
 */
#include "fitting/spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace trellis {
namespace {

struct SortCase {
  std::vector<float> x, y;
  // Where a sort takes place, this is set to the opposite of the expected flag, so a flag that was
  // never written shows up.
  bool uniqueBefore;
  std::vector<float> sortedX, sortedY;
  bool uniqueAfter;
};

// Stable means that points with equal x keep their order: x 2, 1, 2 with y 5, 6, 7 must give y 6,
// 5, 7, with 5 still ahead of 7.
TEST(SortraTest, SortsPairsStablyAndFlagsEqualX) {
  const std::vector<SortCase> cases = {
      {{3, 1, 2}, {30, 10, 20}, false, {1, 2, 3}, {10, 20, 30}, true},
      {{2, 1, 2}, {5, 6, 7}, true, {1, 2, 2}, {6, 5, 7}, false},
      {{1, 3, 1, 2}, {1, 2, 3, 4}, true, {1, 1, 2, 3}, {1, 3, 4, 2}, false},
      {{4, 3, 2, 1}, {1, 2, 3, 4}, false, {1, 2, 3, 4}, {4, 3, 2, 1}, true},
      {{5, 5}, {1, 2}, true, {5, 5}, {1, 2}, false},
      {{1, 2, 3}, {3, 2, 1}, false, {1, 2, 3}, {3, 2, 1}, true},
      // Fewer than two points: nothing is touched, not even the flag.
      {{7}, {8}, false, {7}, {8}, false},
      {{7}, {8}, true, {7}, {8}, true},
      {{}, {}, false, {}, {}, false},
  };
  for (const SortCase& c : cases) {
    std::vector<float> x = c.x, y = c.y;
    bool unique = c.uniqueBefore;
    SORTRA(x, y, static_cast<std::int32_t>(x.size()), unique);
    EXPECT_EQ(x, c.sortedX) << "case starting with " << (c.x.empty() ? 0.0f : c.x[0]);
    EXPECT_EQ(y, c.sortedY);
    EXPECT_EQ(unique, c.uniqueAfter);
  }
}

// Each y is the point's original position, so a swap of two points with equal x is visible. The
// sizes run from 2 to 41; smaller sets leave the flag alone and are covered above.
TEST(SortraTest, AgreesWithStableSortOnRandomSets) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 2 + trial % 40;
    // Small value ranges make equal x likely, large ones rare.
    std::uniform_int_distribution<int> value(0, trial % 2 == 0 ? 10 : 100000);
    std::vector<std::pair<float, float>> pairs;
    for (int k = 0; k < n; ++k)
      pairs.emplace_back(static_cast<float>(value(rng)), static_cast<float>(k));
    std::vector<float> x, y;
    for (auto [px, py] : pairs) x.push_back(px), y.push_back(py);

    bool unique = false;
    SORTRA(x, y, n, unique);

    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bool expectUnique = true;
    // After sorting, equal x are neighbours, so comparing adjacent pairs is enough.
    for (int k = 1; k < n; ++k) expectUnique = expectUnique && pairs[k].first != pairs[k - 1].first;
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(x[k], pairs[k].first) << "trial " << trial;
      ASSERT_EQ(y[k], pairs[k].second) << "trial " << trial;
    }
    EXPECT_EQ(unique, expectUnique) << "trial " << trial;
  }
}

// Holds the knots and the coefficients of one spline. The members are initialised in the order
// they are declared, so x must stay ahead of b, c and d, which take their size from it; xs has
// already been moved from by then.
struct Spline {
  std::vector<float> x, y, b, c, d;
  explicit Spline(std::vector<float> xs, std::vector<float> ys)
      : x(std::move(xs)), y(std::move(ys)), b(x.size()), c(x.size()), d(x.size()) {
    SPLINE(n(), x, y, b, c, d);
  }
  [[nodiscard]] std::int32_t n() const { return static_cast<std::int32_t>(x.size()); }
  // Starts from a new cursor, so the result does not depend on earlier calls.
  [[nodiscard]] float at(float u) {
    SplineCursor fresh;
    return SEVAL(fresh, n(), u, x, y, b, c, d);
  }
};

// Knots with uneven spacing between lo and hi.
std::vector<float> unevenKnots(int n, double lo, double hi) {
  std::vector<float> x;
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / (n - 1);
    // The added term is zero at t = 0 and t = 1, so the end knots stay at lo and hi. Its slope
    // stays below 1 in size, so the knots still increase. n must be at least 2, since t divides by
    // n - 1.
    x.push_back(static_cast<float>(lo + (hi - lo) * (t + 0.15 * std::sin(3.0 * t) * t * (1 - t))));
  }
  return x;
}

// With four or more points the spline must give back a cubic exactly, apart from rounding,
// whatever the spacing of the knots.
TEST(SplineTest, ReproducesAnyCubicFromFourPointsOn) {
  // p(t) = 2 - 0.5 t + 0.3 t^2 - 0.05 t^3 and its derivatives, in double.
  auto p = [](double t) { return 2.0 - 0.5 * t + 0.3 * t * t - 0.05 * t * t * t; };
  auto p1 = [](double t) { return -0.5 + 0.6 * t - 0.15 * t * t; };
  auto p2 = [](double t) { return 0.6 - 0.3 * t; };
  for (int n : {4, 5, 7, 12, 40, 1000}) {
    std::vector<float> x = unevenKnots(n, -3.0, 7.0), y;
    for (float t : x) y.push_back(static_cast<float>(p(t)));
    Spline s(x, y);
    // With dense knots the third derivative is a difference of nearly equal
    // single-precision values; only the curve itself is compared there.
    for (int k = 0; k < (n <= 40 ? n : 0); ++k) {
      EXPECT_NEAR(s.b[k], p1(x[k]), 2e-3) << "n " << n << " knot " << k;
      // c is half the second derivative and d a sixth of the third, as they multiply the square
      // and the cube of the distance from the knot. The third derivative of p is -0.3, which gives
      // d = -0.05.
      EXPECT_NEAR(s.c[k], p2(x[k]) / 2.0, 2e-3) << "n " << n << " knot " << k;
      EXPECT_NEAR(s.d[k], -0.05, 2e-3) << "n " << n << " knot " << k;
    }
    for (int j = 0; j <= 300; ++j) {
      const double u = -3.0 + 10.0 * j / 300.0;
      EXPECT_NEAR(s.at(static_cast<float>(u)), p(u), 2e-5 * 13.0) << "n " << n << " u " << u;
    }
  }
}

TEST(SplineTest, ThreePointsGiveTheirParabola) {
  // Each row holds x0, x1, x2 and then y0, y1, y2. The last row has equal y values, so its
  // parabola is a constant.
  const std::vector<std::array<float, 6>> cases = {
      {0.0f, 1.0f, 3.0f, 5.0f, -2.0f, 4.0f},
      {-10.0f, -2.5f, 1.0f, 0.1f, 0.3f, -0.2f},
      {100.0f, 100.5f, 104.0f, 7.0f, 7.0f, 7.0f},
  };
  for (const auto& k : cases) {
    const double x0 = k[0], x1 = k[1], x2 = k[2], y0 = k[3], y1 = k[4], y2 = k[5];
    auto lagrange = [&](double u) {
      return y0 * (u - x1) * (u - x2) / ((x0 - x1) * (x0 - x2)) +
             y1 * (u - x0) * (u - x2) / ((x1 - x0) * (x1 - x2)) +
             y2 * (u - x0) * (u - x1) / ((x2 - x0) * (x2 - x1));
    };
    Spline s({k[0], k[1], k[2]}, {k[3], k[4], k[5]});
    double scale = std::max({std::fabs(y0), std::fabs(y1), std::fabs(y2), 1.0});
    for (int j = 0; j <= 100; ++j) {
      const double u = x0 + (x2 - x0) * j / 100.0;
      EXPECT_NEAR(s.at(static_cast<float>(u)), lagrange(u), 1e-4 * scale) << "u " << u;
    }
    // A parabola has no cubic term, so d vanishes in both intervals.
    EXPECT_NEAR(s.d[0], 0.0f, 1e-5 * scale);
    EXPECT_NEAR(s.d[1], 0.0f, 1e-5 * scale);
  }
}

// The slope is (6 - 2) / (3 - 1) = 2. The points -5 and 10 lie outside the knots, where the line
// must simply go on: at -5 it gives 2 + 2 x (-6) = -10.
TEST(SplineTest, TwoPointsGiveTheStraightLineEverywhere) {
  Spline s({1.0f, 3.0f}, {2.0f, 6.0f});
  EXPECT_EQ(s.b[0], 2.0f);
  EXPECT_EQ(s.b[1], 2.0f);
  for (float u : {-5.0f, 1.0f, 2.25f, 3.0f, 10.0f}) {
    EXPECT_FLOAT_EQ(s.at(u), 2.0f + 2.0f * (u - 1.0f)) << "u " << u;
  }
}

// The 9s are markers: any write to the coefficients would change them.
TEST(SplineTest, FewerThanTwoPointsLeaveTheCoefficientsAlone) {
  std::vector<float> x{1.0f}, y{5.0f}, b{9.0f}, c{9.0f}, d{9.0f};
  SPLINE(1, x, y, b, c, d);
  EXPECT_EQ(b[0], 9.0f);
  EXPECT_EQ(c[0], 9.0f);
  EXPECT_EQ(d[0], 9.0f);
}

// An inner knot belongs to two intervals, and the polynomials of both pass through its ordinate.
// The new cursor and the one carried upwards may therefore pick different intervals, and both must
// come out near y.
TEST(SevalTest, ReturnsTheOrdinateAtEveryKnot) {
  std::vector<float> x = unevenKnots(15, 0.0, 30.0), y;
  for (float t : x) y.push_back(std::sin(t / 3.0f) * 10.0f + t);
  Spline s(x, y);
  SplineCursor ascending;
  for (int k = 0; k < s.n(); ++k) {
    EXPECT_NEAR(s.at(x[k]), y[k], 1e-5f * 40.0f) << "knot " << k;
    EXPECT_NEAR(SEVAL(ascending, s.n(), x[k], x, y, s.b, s.c, s.d), y[k], 1e-5f * 40.0f);
  }
}

TEST(SevalTest, RememberedIntervalDoesNotChangeValuesBetweenKnots) {
  std::vector<float> x = unevenKnots(25, -1.0, 1.0), y;
  for (float t : x) y.push_back(std::exp(t));
  Spline s(x, y);
  std::vector<float> us;
  for (int j = 0; j < 500; ++j) us.push_back(-1.2f + 2.4f * static_cast<float>(j) / 499.0f);
  // The shuffle makes the remembered interval wrong for many of the lookups. The values reach from
  // -1.2 to 1.2, past the knots at both ends, so extrapolation is covered as well.
  std::shuffle(us.begin(), us.end(), std::mt19937(3));
  SplineCursor shared;
  for (float u : us) {
    // Away from knots exactly one interval holds u, so hint and search agree.
    if (std::find(x.begin(), x.end(), u) != x.end()) continue;
    // Compared exactly, not within a tolerance: the same interval means the same arithmetic and so
    // the same bits.
    EXPECT_EQ(SEVAL(shared, s.n(), u, x, y, s.b, s.c, s.d), s.at(u)) << "u " << u;
  }
  // A stale hint from a longer spline is reset, not read past the end.
  SplineCursor stale{40};
  // With 25 knots there is no interval 40, so the cursor's value must be discarded before it is
  // used as an index.
  EXPECT_EQ(SEVAL(stale, s.n(), 0.3f, x, y, s.b, s.c, s.d), s.at(0.3f));
}

}  // namespace
}  // namespace trellis
