#include "fitting/smoothing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace trellis {
namespace {

// The rule, in double: interior points take the mean of the unsmoothed
// values within h places, cut off at the ends of the set.
std::vector<double> reference(const std::vector<float>& y, int w) {
  const int n = static_cast<int>(y.size()), h = w / 2;
  std::vector<double> out(y.begin(), y.end());
  if (n <= w) return out;
  for (int j = 1; j < n - 1; ++j) {
    double sum = 0.0;
    const int lo = std::max(0, j - h), hi = std::min(n - 1, j + h);
    for (int k = lo; k <= hi; ++k) sum += y[static_cast<std::size_t>(k)];
    out[static_cast<std::size_t>(j)] = sum / (hi - lo + 1);
  }
  return out;
}

struct SmoothCase {
  int w;
  std::vector<float> y, expected;
};

TEST(SlidTest, WorkedExamples) {
  const std::vector<SmoothCase> cases = {
      {3, {1, 4, 1, 4, 1}, {1, 2, 3, 2, 1}},
      {5, {1, 2, 3, 4, 5, 6, 7}, {1, 2.5f, 3, 4, 5, 5.5f, 7}},
      {5, {9, 1, 7, 3, 5}, {9, 1, 7, 3, 5}},  // no more points than the window
      {3, {2, 8, 4}, {2, 8, 4}},
      {5, {6, 0, 0, 0, 0, 12}, {6, 1.5f, 1.2f, 2.4f, 3, 12}},
      {9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 90}, {0, 0, 0, 0, 0, 10, 90 / 8.0f, 90 / 7.0f, 15, 90}},
      // Widths the dialogue never passes leave the set alone.
      {0, {1, 4, 1, 4, 1}, {1, 4, 1, 4, 1}},
      {4, {1, 4, 1, 4, 1, 4}, {1, 4, 1, 4, 1, 4}},
      {11, std::vector<float>(12, 1.0f), std::vector<float>(12, 1.0f)},
  };
  for (const SmoothCase& c : cases) {
    std::vector<float> y = c.y;
    SLID(y, static_cast<std::int32_t>(y.size()), c.w);
    for (std::size_t k = 0; k < y.size(); ++k) {
      EXPECT_FLOAT_EQ(y[k], c.expected[k]) << "w " << c.w << " n " << y.size() << " point " << k;
    }
  }
}

TEST(SlidTest, MatchesTheCutOffMeansForEveryWindowAndLength) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> value(-50.0f, 50.0f);
  for (int w : {3, 5, 7, 9}) {
    for (int n : {0, 1, 2, w, w + 1, w + 2, 2 * w, 2 * w + 1, 37, 1000}) {
      std::vector<float> y(static_cast<std::size_t>(n));
      for (float& v : y) v = value(rng);
      const std::vector<double> expected = reference(y, w);
      SLID(y, n, w);
      for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(y[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)], 1e-4)
            << "w " << w << " n " << n << " point " << k;
      }
    }
  }
}

TEST(SlidTest, NumberOfValuesPerMeanFollowsTheWindowTable) {
  // With a single 1 at position p and zeros elsewhere, point j's result is
  // 1/count when p is inside its window: reading off the counts.
  const int counts[4][5] = {{3, 3, 3, 3, 3}, {4, 5, 5, 5, 5}, {5, 6, 7, 7, 7}, {6, 7, 8, 9, 9}};
  for (int row = 0; row < 4; ++row) {
    const int w = 3 + 2 * row, n = 30;
    for (int j = 1; j <= 5; ++j) {
      std::vector<float> y(n, 0.0f);
      y[static_cast<std::size_t>(j)] = 1.0f;  // always inside point j's own window
      std::vector<float> mirrored(y.rbegin(), y.rend());
      SLID(y, n, w);
      SLID(mirrored, n, w);
      EXPECT_FLOAT_EQ(y[static_cast<std::size_t>(j)], 1.0f / counts[row][j - 1])
          << "w " << w << " point " << j + 1;
      EXPECT_FLOAT_EQ(mirrored[static_cast<std::size_t>(n - 1 - j)], 1.0f / counts[row][j - 1])
          << "w " << w << " point " << j + 1 << " from the end";
    }
  }
}

}  // namespace
}  // namespace trellis
