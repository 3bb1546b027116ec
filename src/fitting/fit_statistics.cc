/*
 * Judges the quality of a polynomial already fitted in single precision and prints the result.
 * fitStatistics wraps the fit's factors in a Decomposition, solves and corrects the coefficients
 * in double, and derives the residual figures from them. The inverse of the normal equations,
 * carried to powers of x by plainTransform, then gives the standard errors. writeFitStatistics
 * computes none of these figures: it takes a filled FitStatistics and picks its lines by what that
 * holds. The work storage must not be reused for another fit before fitStatistics has run.
 */
#include "fitting/fit_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "format/editing.h"

namespace trellis {

namespace {

// Vectors and matrices have the fixed largest size; entries from p.m on stay zero, so loops may
// run over all kM.
constexpr std::size_t kM = kMaxCoefficients;
using Vector = std::array<double, kM>;
using Matrix = std::array<Vector, kM>;

// Column-major index with a stride of kMaxPoints whatever n is, the layout the fit used. V has the
// same stride although it fills only p.m rows.
[[nodiscard]] std::size_t at(std::int32_t i, std::int32_t j) {
  return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * kMaxPoints;
}

// A direction left out moves a plain coefficient when its share, in units
// of the normalised abscissa, is above this fraction of the largest share.
constexpr double kUndeterminedShare = 1.0E-4;

// Holds references, so it must not outlive the polynomial or the work storage it was built from.
class Decomposition {
 public:
  Decomposition(const FittedPolynomial& p, const LeastSquaresWork& work, std::int32_t n)
      : p_(p), work_(work), n_(n) {}

  // V W⁻¹ Uᵀ r over the kept singular values, in double precision.
  [[nodiscard]] Vector solve(std::span<const double> r) const {
    Vector c{};
    for (std::int32_t k = 0; k < p_.m; ++k) {
      // A kept value lies strictly above a cut-off that is not negative, so the division by w
      // below cannot be by zero.
      if (!p_.kept[static_cast<std::size_t>(k)]) continue;
      double s = 0.0;
      for (std::int32_t i = 0; i < n_; ++i) {
        s += static_cast<double>(work_.u[at(i, k)]) * r[static_cast<std::size_t>(i)];
      }
      s /= static_cast<double>(work_.w[static_cast<std::size_t>(k)]);
      for (std::int32_t j = 0; j < p_.m; ++j) {
        c[static_cast<std::size_t>(j)] += s * static_cast<double>(work_.v[at(j, k)]);
      }
    }
    return c;
  }

  // V W⁻² Vᵀ over the kept singular values.
  [[nodiscard]] Matrix inverseGram() const {
    Matrix g{};
    for (std::int32_t k = 0; k < p_.m; ++k) {
      if (!p_.kept[static_cast<std::size_t>(k)]) continue;
      const double w = static_cast<double>(work_.w[static_cast<std::size_t>(k)]);
      for (std::int32_t i = 0; i < p_.m; ++i) {
        for (std::int32_t j = 0; j < p_.m; ++j) {
          g[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] +=
              static_cast<double>(work_.v[at(i, k)]) * static_cast<double>(work_.v[at(j, k)]) /
              (w * w);
        }
      }
    }
    return g;
  }

  [[nodiscard]] double v(std::int32_t i, std::int32_t k) const {
    return static_cast<double>(work_.v[at(i, k)]);
  }

 private:
  const FittedPolynomial& p_;
  const LeastSquaresWork& work_;
  std::int32_t n_;
};

// After step i the product is itself a binomial coefficient, so every division is exact:
// binomial(3, 2) runs 1, 2, 3. With j = 0 the loop is skipped and gives 1.
[[nodiscard]] double binomial(std::int32_t k, std::int32_t j) {
  double b = 1.0;
  for (std::int32_t i = 1; i <= j; ++i) b = b * static_cast<double>(k - j + i) / i;
  return b;
}

// T: plain coefficient j = sum over k >= j of T[j][k] c(k), from
// u = x / scale + a with a = -centre / scale.
[[nodiscard]] Matrix plainTransform(const FittedPolynomial& p) {
  const double scale = static_cast<double>(p.scale);
  const double a = -static_cast<double>(p.centre) / scale;
  Matrix t{};
  for (std::int32_t j = 0; j < p.m; ++j) {
    for (std::int32_t k = j; k < p.m; ++k) {
      // With centre 5 and scale 10, a is -0.5 and u² is 0.25 - 0.1 x + 0.01 x², so column 2 holds
      // 0.25, -0.1 and 0.01. Entries with k < j stay zero.
      t[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] =
          binomial(k, j) * std::pow(a, k - j) / std::pow(scale, j);
    }
  }
  return t;
}

}  // namespace

FitStatistics fitStatistics(std::span<const float> x, std::span<const float> y, std::int32_t n,
                            const FittedPolynomial& p, const LeastSquaresWork& work) {
  FitStatistics s;
  s.points = n;
  s.coefficients = p.m;
  for (std::int32_t k = 0; k < p.m; ++k) {
    if (!p.kept[static_cast<std::size_t>(k)]) s.rankDeficient = true;
  }

  const Decomposition d(p, work, n);
  const auto count = static_cast<std::size_t>(n);
  std::array<double, kMaxPoints> u{};
  // r starts as a copy of y, so the first solve yields the coefficients themselves; from then on
  // it holds residuals.
  std::array<double, kMaxPoints> r{};
  const double centre = static_cast<double>(p.centre);
  const double scale = static_cast<double>(p.scale);
  for (std::size_t i = 0; i < count; ++i) {
    u[i] = (static_cast<double>(x[i]) - centre) / scale;
    r[i] = static_cast<double>(y[i]);
  }
  // Always subtracts from the original y, not from the previous r, so errors do not build up
  // between passes.
  const auto residuals = [&](const Vector& c) {
    for (std::size_t i = 0; i < count; ++i) {
      double value = 0.0;
      for (std::int32_t k = p.m - 1; k >= 0; --k) {
        value = value * u[i] + c[static_cast<std::size_t>(k)];
      }
      r[i] = static_cast<double>(y[i]) - value;
    }
  };
  Vector c = d.solve(std::span<const double>(r.data(), count));
  // The factors are only accurate to single precision. Solving for what the residuals still
  // contain gives a correction dc that removes most of that error.
  for (int refinement = 0; refinement < 2; ++refinement) {
    residuals(c);
    const Vector dc = d.solve(std::span<const double>(r.data(), count));
    for (std::size_t k = 0; k < kM; ++k) c[k] += dc[k];
  }
  // The last correction changed c, so r must be brought up to date before the sums below use it.
  residuals(c);

  // Done before the early return below, so that a fit with too few points for residual figures
  // still names its undetermined coefficients.
  if (s.rankDeficient) {
    const double a = -centre / scale;
    for (std::int32_t k = 0; k < p.m; ++k) {
      if (p.kept[static_cast<std::size_t>(k)]) continue;
      // The left-out direction V(:, k) in plain powers, each share in
      // units of u: sum over i >= j of binomial(i, j) a^(i - j) V(i, k).
      Vector share{};
      double largest = 0.0;
      for (std::int32_t j = 0; j < p.m; ++j) {
        double sum = 0.0;
        for (std::int32_t i = j; i < p.m; ++i)
          sum += binomial(i, j) * std::pow(a, i - j) * d.v(i, k);
        // Powers of the scale are left out on purpose: with a scale of 100 the cubic share would
        // shrink by 1E6 and fall under the threshold.
        share[static_cast<std::size_t>(j)] = std::fabs(sum);
        largest = std::max(largest, std::fabs(sum));
      }
      for (std::int32_t j = 0; j < p.m; ++j) {
        // Flags are only ever set, so several left-out directions add up. Shares of 1, 0.5 and
        // 1E-6 flag the first two.
        if (share[static_cast<std::size_t>(j)] > kUndeterminedShare * largest) {
          s.undetermined[static_cast<std::size_t>(j)] = true;
        }
      }
    }
  }

  if (!s.hasResiduals()) return s;
  double rss = 0.0;
  double mean = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    rss += r[i] * r[i];
    mean += static_cast<double>(y[i]);
  }
  mean /= static_cast<double>(n);
  double spread = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double e = static_cast<double>(y[i]) - mean;
    spread += e * e;
  }
  s.rss = rss;
  // The RMS divides by n, the variance below by n - m: an RSS of 8 with n = 8 and m = 4 gives an
  // RMS of 1 and a variance of 2.
  s.rms = std::sqrt(rss / static_cast<double>(n));
  // With all y equal the ratio has no meaning, so r2 keeps its initial value; the report tests it
  // for NaN.
  if (spread > 0.0) s.r2 = 1.0 - rss / spread;

  const double variance = rss / static_cast<double>(s.degreesOfFreedom());
  const Matrix g = d.inverseGram();
  const Matrix t = plainTransform(p);
  for (std::size_t j = 0; j < static_cast<std::size_t>(p.m); ++j) {
    // (T G Tᵀ)[j][j]
    double sum = 0.0;
    for (std::size_t k = 0; k < kM; ++k) {
      for (std::size_t l = 0; l < kM; ++l) sum += t[j][k] * g[k][l] * t[j][l];
    }
    // Rounding can push a diagonal entry that should be zero slightly below it, which would turn
    // the root into NaN.
    s.standardErrors[j] = std::sqrt(variance * std::max(sum, 0.0));
  }
  return s;
}

// The plain coefficients must come from the same fit as s, since the two are paired by index.
void writeFitStatistics(RecordSink& console, std::int32_t setNumber,
                        const std::array<float, kMaxCoefficients>& plain, const FitStatistics& s,
                        const FitCircumstances& circumstances) {
  formatWrite("(1X,'Statistics of the fit for data set ',I2,':')", {setNumber}, console);
  formatWrite("(1X,'Points n = ',I4,', degrees of freedom n - m = ',I4)",
              {s.points, s.degreesOfFreedom()}, console);
  if (s.hasResiduals()) {
    formatWrite("(1X,'RSS = ',E12.6,'   RMS of residuals = ',E12.6)",
                {static_cast<float>(s.rss), static_cast<float>(s.rms)}, console);
    if (std::isnan(s.r2)) {
      console.writeRecord(" R2 is not defined: all y values are equal.", false);
    } else {
      formatWrite("(1X,'R2 = ',F9.6)", {static_cast<float>(s.r2)}, console);
    }
    for (std::int32_t j = 0; j < s.coefficients; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      formatWrite("(1X,'C[',I1,'] = ',E12.6,'   SE[',I1,'] = ',E12.6)",
                  {j, plain[jj], j, static_cast<float>(s.standardErrors[jj])}, console);
    }
  }
  if (circumstances.logX || circumstances.logY) {
    // At least one flag is set here, so the last branch means y alone.
    const std::string_view axes = circumstances.logX && circumstances.logY ? "x and y"
                                  : circumstances.logX                     ? "x"
                                                                           : "y";
    formatWrite(
        "(1X,'The figures are those of log10 of the ',A,' values: the fit is made in "
        "log space.')",
        {axes}, console);
  }
  if (circumstances.smoothed) {
    formatWrite("(1X,'The figures refer to the points after smoothing over ',I1,' points.')",
                {circumstances.slidingPoints}, console);
  }
  if (s.rankDeficient) {
    std::string names;
    for (std::int32_t j = 0; j < s.coefficients; ++j) {
      if (!s.undetermined[static_cast<std::size_t>(j)]) continue;
      if (!names.empty()) names += ", ";
      names += "C[" + std::to_string(j) + "]";
    }
    // No coefficient is flagged when every share is zero or NaN; the sentence still needs
    // something to name.
    if (names.empty()) names = "some of its coefficients";
    formatWrite("(1X,'Rank-deficient fit: the data do not determine ',A,'.')",
                {std::string_view(names)}, console);
  }
  if (s.points == s.coefficients) {
    console.writeRecord(" Exact fit (n = m): no residual statistics.", false);
  } else if (s.points < s.coefficients) {
    console.writeRecord(" Fewer points than coefficients (n < m): no residual statistics.", false);
  }
  freeWrite({}, console);
}

}  // namespace trellis
