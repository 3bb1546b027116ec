// The statistics of a least-squares polynomial: residuals, R² and the
// standard errors of the plain coefficients, in double precision from the
// decomposition that the single-precision fit already made; and the lines
// that follow the coefficient report.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fitting/least_squares.h"
#include "format/record_io.h"
#include "session/fit_log.h"

namespace trellis {

// The fit's points (as fitted: logarithms, sorted, smoothed), the fitted
// polynomial and the work storage of that same fit, still holding its U,
// w and V.
//
// The coefficients in u are solved again in double precision from U, w and
// V over the singular values the fit kept, and refined twice on the double
// residuals; the residuals, RSS and R² come from them. The covariance in u
// is s² V W⁻² Vᵀ over the kept singular values, s² = RSS / (n - m), and is
// carried to plain powers of x by the transform T that makes the plain
// coefficients of the u coefficients: Σ = T Σ_u Tᵀ.
// REQUIRES: the arguments of the fitPolynomial call that made p and work.
[[nodiscard]] FitStatistics fitStatistics(std::span<const float> x, std::span<const float> y,
                                          std::int32_t n, const FittedPolynomial& p,
                                          const LeastSquaresWork& work);

// What the lines say about the coordinates and the points of a fit.
struct FitCircumstances {
  bool logX = false;
  bool logY = false;
  bool smoothed = false;
  std::int32_t slidingPoints = 0;
};

// The statistics lines that follow the coefficient report of data set
// `setNumber`: n and n - m, RSS, RMS and R², each C[j] with its SE[j] in
// E12.6, then a note for log coordinates, smoothed points, a rank-deficient
// fit and an exact one, and an empty line.
void writeFitStatistics(RecordSink& console, std::int32_t setNumber,
                        const std::array<float, kMaxCoefficients>& plain, const FitStatistics& s,
                        const FitCircumstances& circumstances);

}  // namespace trellis
