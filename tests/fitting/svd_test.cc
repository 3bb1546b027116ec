/*
 * Runs SVD on small matrices and judges the outcome mostly by properties that any correct
 * decomposition must have, not by stored factors. Tests build a Matrix from a formula, pass it
 * through decompose, and then hand both to expectValidDecomposition or compare the singular values
 * alone. Input, U and V are all stored by columns with the same leading dimension nm, so the
 * element in row i of column k is at i + k * nm throughout. Where a check depends on the position
 * of a singular value, the values are sorted first, so the order SVD returns them in does not
 * matter.
 */
#include "fitting/svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace trellis {
namespace {

// A matrix by columns with leading dimension nm, as SVD takes it.
struct Matrix {
  // V has n rows in the same leading dimension, so nm must be at least the larger of m and n; the
  // wide 2x4 case therefore takes nm = 4.
  std::int32_t nm, m, n;
  std::vector<float> data;
  Matrix(std::int32_t nm_, std::int32_t m_, std::int32_t n_,
         const std::function<double(int, int)>& f)
      : nm(nm_), m(m_), n(n_), data(static_cast<std::size_t>(nm_ * n_), -7.0f) {
    // Rows m to nm - 1 keep the -7 fill, so using them as data would spoil the result. With nm = 6
    // and m = 4, rows 4 and 5 of each column stay -7, and element (1, 2) is at 1 + 2 * 6 = 13.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < m; ++i)
        data[static_cast<std::size_t>(i + j * nm)] = static_cast<float>(f(i, j));
  }
  [[nodiscard]] float operator()(int i, int j) const {
    return data[static_cast<std::size_t>(i + j * nm)];
  }
};

struct Decomposition {
  std::vector<float> w, u, v;
  // Starts at a value other than 0, so a call that never sets it cannot pass for success.
  std::int32_t ierr = -1;
};

Decomposition decompose(const Matrix& a, bool matu = true, bool matv = true) {
  Decomposition d;
  // Starting from -1 makes a singular value that was never written fail the w >= 0 check.
  d.w.assign(static_cast<std::size_t>(a.n), -1.0f);
  d.u.assign(a.data.size(), 0.0f);
  d.v.assign(static_cast<std::size_t>(a.nm * a.n), 0.0f);
  std::vector<float> rv1(static_cast<std::size_t>(a.n));
  SVD(a.nm, a.m, a.n, a.data, d.w, matu, d.u, matv, d.v, d.ierr, rv1);
  return d;
}

// Checks, in double precision, that U diag(w) V^T rebuilds A, that V is
// orthogonal, that the columns of U belonging to non-zero singular values
// are orthonormal (all of them when m >= n), and that w >= 0.
void expectValidDecomposition(const Matrix& a, const Decomposition& d, double tolerance) {
  ASSERT_EQ(d.ierr, 0);
  const double wmax = *std::max_element(d.w.begin(), d.w.end());
  for (float wk : d.w) EXPECT_GE(wk, 0.0f);
  auto U = [&](int i, int k) {
    return static_cast<double>(d.u[static_cast<std::size_t>(i + k * a.nm)]);
  };
  auto V = [&](int j, int k) {
    return static_cast<double>(d.v[static_cast<std::size_t>(j + k * a.nm)]);
  };
  for (int i = 0; i < a.m; ++i) {
    for (int j = 0; j < a.n; ++j) {
      double sum = 0.0;
      for (int k = 0; k < a.n; ++k) sum += U(i, k) * d.w[static_cast<std::size_t>(k)] * V(j, k);
      // The allowance grows with the largest singular value but never drops below the tolerance
      // itself: wmax = 100 with 2e-6 allows 2e-4, wmax = 0.5 still allows 2e-6.
      EXPECT_NEAR(sum, a(i, j), tolerance * std::max(wmax, 1.0)) << "element " << i << "," << j;
    }
  }
  for (int p = 0; p < a.n; ++p) {
    for (int q = 0; q < a.n; ++q) {
      double vv = 0.0, uu = 0.0;
      for (int j = 0; j < a.n; ++j) vv += V(j, p) * V(j, q);
      for (int i = 0; i < a.m; ++i) uu += U(i, p) * U(i, q);
      EXPECT_NEAR(vv, p == q ? 1.0 : 0.0, tolerance) << "V columns " << p << "," << q;
      // With m < n, U has n columns of only m entries, so at most m of them can be orthonormal;
      // the single-row case has four columns of length one.
      const bool counted = a.m >= a.n || (d.w[static_cast<std::size_t>(p)] > 0.0f &&
                                          d.w[static_cast<std::size_t>(q)] > 0.0f);
      if (counted) {
        EXPECT_NEAR(uu, p == q ? 1.0 : 0.0, tolerance) << "U columns " << p << "," << q;
      }
    }
  }
}

std::vector<float> sorted(std::vector<float> w) {
  std::sort(w.begin(), w.end(), std::greater<>());
  return w;
}

TEST(SvdTest, IdentityHasUnitSingularValues) {
  const Matrix a(6, 4, 4, [](int i, int j) { return i == j ? 1.0 : 0.0; });
  const Decomposition d = decompose(a);
  expectValidDecomposition(a, d, 1e-6);
  for (float wk : d.w) EXPECT_FLOAT_EQ(wk, 1.0f);
}

TEST(SvdTest, KnownMatricesDecomposeIntoOrthogonalFactors) {
  // The fixed seed repeats the same matrix on every run with a given standard library.
  std::mt19937 rng(11);
  std::normal_distribution<double> normal(0.0, 3.0);
  std::vector<double> random(4000);
  for (double& r : random) r = normal(rng);
  struct Case {
    std::string name;
    Matrix a;
    int zeroValues;  // singular values expected at rounding level
    double tolerance;
  };
  const std::vector<Case> cases = {
      {"tall Hilbert 12x4", Matrix(12, 12, 4, [](int i, int j) { return 1.0 / (i + j + 1); }), 0,
       2e-6},
      {"rank 2 of 4",
       Matrix(8, 6, 4,
              [](int i, int j) {
                // The last two columns are built from the first two, so the rank is 2 and two of
                // the four singular values vanish.
                const double c1 = 1.0 + i, c2 = std::cos(i);
                const double cols[] = {c1, c2, c1 + c2, 2.0 * c1};
                return cols[j];
              }),
       2, 4e-6},
      {"zero column",
       Matrix(5, 5, 3, [](int i, int j) { return j == 1 ? 0.0 : (i + 1.0) * (j + 2.0) + i * i; }),
       1, 2e-6},
      {"random 1000x4",
       Matrix(1000, 1000, 4,
              [&](int i, int j) { return random[static_cast<std::size_t>(i * 4 + j)]; }),
       0, 2e-5},
      {"wide 2x4", Matrix(4, 2, 4, [](int i, int j) { return 1.0 + i * j + j; }), 2, 2e-6},
      {"single row", Matrix(4, 1, 4, [](int, int j) { return j - 1.5; }), 3, 2e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> before = c.a.data;
    const Decomposition d = decompose(c.a);
    EXPECT_EQ(c.a.data, before) << "the input is left unchanged";
    expectValidDecomposition(c.a, d, c.tolerance);
    const std::vector<float> w = sorted(d.w);
    for (int k = 0; k < c.a.n; ++k) {
      // After sorting, w[0] is the largest, so the threshold is relative to the matrix's scale.
      // With n = 4 and zeroValues = 2, positions 2 and 3 must be small and 0 and 1 must not.
      const bool small = w[static_cast<std::size_t>(k)] <= 1e-5f * w[0];
      EXPECT_EQ(small, k >= c.a.n - c.zeroValues)
          << "singular value " << k << " = " << w[static_cast<std::size_t>(k)];
    }
  }
}

TEST(SvdTest, HilbertSingularValuesMatchDoubleReference) {
  // Reference from the eigenvalues of the 2x2 Gram matrix of a 5x2 Hilbert
  // section, computed in double.
  const Matrix a(5, 5, 2, [](int i, int j) { return 1.0 / (i + j + 1); });
  double g11 = 0, g12 = 0, g22 = 0;
  for (int i = 0; i < 5; ++i) {
    // The entries are read back after rounding to float, so the reference belongs to the very
    // matrix SVD is given.
    const double p = a(i, 0), q = a(i, 1);
    g11 += p * p, g12 += p * q, g22 += q * q;
  }
  // The eigenvalues of a symmetric 2x2 matrix are mean plus and minus radius; their square roots
  // are the singular values.
  const double mean = (g11 + g22) / 2,
               radius = std::sqrt((g11 - g22) * (g11 - g22) / 4 + g12 * g12);
  const Decomposition d = decompose(a);
  const std::vector<float> w = sorted(d.w);
  EXPECT_NEAR(w[0], std::sqrt(mean + radius), 1e-6);
  EXPECT_NEAR(w[1], std::sqrt(mean - radius), 1e-6);
}

TEST(SvdTest, GivesUpAfterThirtyStepsWithTheIndexOfTheValue) {
  // A value that is not a number never passes the convergence test: the
  // last singular value is the first to be worked on, so ierr names it.
  const Matrix a(4, 4, 3, [](int i, int j) { return i == 2 && j == 1 ? NAN : 1.0 + i + j * j; });
  EXPECT_EQ(decompose(a).ierr, 3);
}

TEST(SvdTest, SingularValuesDoNotDependOnWhichVectorsAreWanted) {
  const Matrix a(7, 7, 3, [](int i, int j) { return std::sin(1.0 + i * 3.0 + j); });
  const std::vector<float> both = sorted(decompose(a).w);
  // The comparison is exact, with no tolerance: leaving out the vectors must not change the
  // arithmetic on w.
  EXPECT_EQ(sorted(decompose(a, false, false).w), both);
  EXPECT_EQ(sorted(decompose(a, true, false).w), both);
}

}  // namespace
}  // namespace trellis
