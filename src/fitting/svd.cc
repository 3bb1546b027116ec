#include "fitting/svd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace trellis {

namespace {

// A column-major view with leading dimension nm.
class ColumnMajor {
 public:
  ColumnMajor(std::span<float> data, std::int32_t nm) : data_(data), nm_(nm) {}
  float& operator()(std::int32_t i, std::int32_t j) {
    return data_[static_cast<std::size_t>(i) +
                 static_cast<std::size_t>(j) * static_cast<std::size_t>(nm_)];
  }

 private:
  std::span<float> data_;
  std::int32_t nm_;
};

// Whether a bidiagonal element is negligible beside the norm of the whole
// bidiagonal: adding it to the norm changes nothing in single precision.
[[nodiscard]] bool negligible(float value, float norm) {
  const float sum = norm + std::fabs(value);
  return sum == norm;
}

// Replaces columns p and q of a (rows 0..rows) by c*p + s*q and -s*p + c*q.
void rotateColumns(ColumnMajor& a, std::int32_t rows, std::int32_t p, std::int32_t q, float c,
                   float s) {
  for (std::int32_t j = 0; j < rows; ++j) {
    const float y = a(j, p);
    const float z = a(j, q);
    a(j, p) = y * c + z * s;
    a(j, q) = -y * s + z * c;
  }
}

// The start of one Householder reflection of the vector x[k] = at(k), k
// from `first` to `last` - 1. Scaling by its 1-norm (`scale`) keeps the sum
// of squares clear of overflow. A zero vector (scale 0) is left alone and
// gives 0; otherwise x is divided by scale, x[first] becomes x[first] - g,
// h = x[first] g - |x|^2, and g = -sign(x[first]) |x| is returned.
template <typename At>
float startReflection(At at, std::int32_t first, std::int32_t last, float& scale, float& h) {
  for (std::int32_t k = first; k < last; ++k) scale += std::fabs(at(k));
  if (scale == 0.0f) return 0.0f;
  float s = 0.0f;
  for (std::int32_t k = first; k < last; ++k) {
    at(k) /= scale;
    s += at(k) * at(k);
  }
  const float f = at(first);
  const float g = -std::copysign(std::sqrt(s), f);
  h = f * g - s;
  at(first) = f - g;
  return g;
}

// Householder reduction of u (holding a copy of A) to bidiagonal form:
// w gets the diagonal, rv1[i] the element above w[i] (rv1[0] = 0). The
// reflection vectors stay in u: the left one of step i in column i from
// row i down, the right one in row i from column i + 1 on. Returns the
// largest |w[i]| + |rv1[i]|, the norm for the convergence tests.
float bidiagonalise(ColumnMajor& u, std::int32_t m, std::int32_t n, std::span<float> w,
                    std::span<float> rv1) {
  float g = 0.0f;
  float scale = 0.0f;
  float norm = 0.0f;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    const std::int32_t l = i + 1;
    rv1[ii] = scale * g;

    // Left reflection: zeroes column i below the diagonal.
    g = 0.0f;
    scale = 0.0f;
    if (i < m) {
      float h = 0.0f;  // -|x|^2 / 2 for the vector x now in column i
      g = startReflection([&](std::int32_t k) -> float& { return u(k, i); }, i, m, scale, h);
      if (scale != 0.0f) {
        for (std::int32_t j = l; j < n; ++j) {
          float dot = 0.0f;
          for (std::int32_t k = i; k < m; ++k) dot += u(k, i) * u(k, j);
          const float factor = dot / h;
          for (std::int32_t k = i; k < m; ++k) u(k, j) += factor * u(k, i);
        }
        for (std::int32_t k = i; k < m; ++k) u(k, i) *= scale;
      }
    }
    w[ii] = scale * g;

    // Right reflection: zeroes row i beyond the superdiagonal.
    g = 0.0f;
    scale = 0.0f;
    if (i < m && i != n - 1) {
      float h = 0.0f;
      g = startReflection([&](std::int32_t k) -> float& { return u(i, k); }, l, n, scale, h);
      if (scale != 0.0f) {
        for (std::int32_t k = l; k < n; ++k) rv1[static_cast<std::size_t>(k)] = u(i, k) / h;
        for (std::int32_t j = l; j < m; ++j) {
          float dot = 0.0f;
          for (std::int32_t k = l; k < n; ++k) dot += u(j, k) * u(i, k);
          for (std::int32_t k = l; k < n; ++k) u(j, k) += dot * rv1[static_cast<std::size_t>(k)];
        }
        for (std::int32_t k = l; k < n; ++k) u(i, k) *= scale;
      }
    }
    norm = std::max(norm, std::fabs(w[ii]) + std::fabs(rv1[ii]));
  }
  return norm;
}

// V = G(0) G(1) ... from the right reflections kept in the rows of u,
// built from the last one backwards. Reflection i is I + y y^T / (y0 g)
// with y its stored vector, y0 the first element and g = rv1[i + 1].
void accumulateRight(ColumnMajor& u, ColumnMajor& v, std::int32_t n, std::span<const float> rv1) {
  float g = 0.0f;
  std::int32_t l = n;
  for (std::int32_t i = n - 1; i >= 0; --i) {
    if (i < n - 1) {
      if (g != 0.0f) {
        // Divided in two steps to keep clear of underflow.
        for (std::int32_t j = l; j < n; ++j) v(j, i) = (u(i, j) / u(i, l)) / g;
        for (std::int32_t j = l; j < n; ++j) {
          float dot = 0.0f;
          for (std::int32_t k = l; k < n; ++k) dot += u(i, k) * v(k, j);
          for (std::int32_t k = l; k < n; ++k) v(k, j) += dot * v(k, i);
        }
      }
      for (std::int32_t j = l; j < n; ++j) {
        v(i, j) = 0.0f;
        v(j, i) = 0.0f;
      }
    }
    v(i, i) = 1.0f;
    g = rv1[static_cast<std::size_t>(i)];
    l = i;
  }
}

// U = H(0) H(1) ... from the left reflections kept in the columns of u,
// built in place from the last one backwards. Reflection i is
// I + x x^T / (x0 w[i]).
void accumulateLeft(ColumnMajor& u, std::int32_t m, std::int32_t n, std::span<const float> w) {
  for (std::int32_t i = std::min(m, n) - 1; i >= 0; --i) {
    const std::int32_t l = i + 1;
    const float g = w[static_cast<std::size_t>(i)];
    for (std::int32_t j = l; j < n; ++j) u(i, j) = 0.0f;
    if (g != 0.0f) {
      for (std::int32_t j = l; j < n; ++j) {
        float dot = 0.0f;
        for (std::int32_t k = l; k < m; ++k) dot += u(k, i) * u(k, j);
        const float factor = (dot / u(i, i)) / g;
        for (std::int32_t k = i; k < m; ++k) u(k, j) += factor * u(k, i);
      }
      for (std::int32_t j = i; j < m; ++j) u(j, i) /= g;
    } else {
      for (std::int32_t j = i; j < m; ++j) u(j, i) = 0.0f;
    }
    u(i, i) += 1.0f;
  }
}

}  // namespace

void SVD(std::int32_t nm, std::int32_t m, std::int32_t n, std::span<const float> a,
         std::span<float> w, bool matu, std::span<float> u, bool matv, std::span<float> v,
         std::int32_t& ierr, std::span<float> rv1) {
  ierr = 0;
  ColumnMajor uu(u, nm);
  ColumnMajor vv(v, nm);
  for (std::int32_t j = 0; j < n; ++j) {
    for (std::int32_t i = 0; i < m; ++i) {
      const auto at =
          static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(nm);
      u[at] = a[at];
    }
  }

  const float norm = bidiagonalise(uu, m, n, w, rv1);
  if (matv) accumulateRight(uu, vv, n, rv1);
  if (matu) accumulateLeft(uu, m, n, w);

  // Diagonalise the bidiagonal from the bottom up: w[k] is done when the
  // element above it, rv1[k], has become negligible.
  for (std::int32_t k = n - 1; k >= 0; --k) {
    const auto kk = static_cast<std::size_t>(k);
    for (std::int32_t its = 0;; ++its) {
      // Find the top l of the unreduced block ending at k. rv1[0] is 0, so
      // the search always stops.
      std::int32_t l = k;
      bool cancel = false;
      for (; l >= 0; --l) {
        if (l == 0 || negligible(rv1[static_cast<std::size_t>(l)], norm)) break;
        if (negligible(w[static_cast<std::size_t>(l - 1)], norm)) {
          cancel = true;
          break;
        }
      }

      if (cancel) {
        // w[l-1] counts as zero: rotations of rows l-1 and i = l..k carry
        // rv1[l] down the block until it vanishes.
        float c = 0.0f;
        float s = 1.0f;
        for (std::int32_t i = l; i <= k; ++i) {
          const auto ii = static_cast<std::size_t>(i);
          const float f = s * rv1[ii];
          rv1[ii] = c * rv1[ii];
          if (negligible(f, norm)) break;
          const float g = w[ii];
          const float h = std::hypot(f, g);
          w[ii] = h;
          c = g / h;
          s = -f / h;
          if (matu) rotateColumns(uu, m, l - 1, i, c, s);
        }
      }

      float z = w[kk];
      if (l == k) {
        if (z < 0.0f) {
          w[kk] = -z;
          if (matv) {
            for (std::int32_t j = 0; j < n; ++j) vv(j, k) = -vv(j, k);
          }
        }
        break;
      }
      if (its == 30) {
        ierr = k + 1;
        return;
      }

      // The shift: the eigenvalue of the trailing 2 x 2 of B^T B nearer to
      // its last diagonal element (Wilkinson), folded into the first
      // rotation's f.
      float x = w[static_cast<std::size_t>(l)];
      float y = w[kk - 1];
      float g = rv1[kk - 1];
      float h = rv1[kk];
      float f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0f * h * y);
      g = std::hypot(f, 1.0f);
      f = ((x - z) * (x + z) + h * (y / (f + std::copysign(g, f)) - h)) / x;

      // One implicit QR step: chase the bulge down the block with
      // alternating right (V) and left (U) rotations.
      float c = 1.0f;
      float s = 1.0f;
      for (std::int32_t i1 = l; i1 < k; ++i1) {
        const std::int32_t i = i1 + 1;
        const auto ii = static_cast<std::size_t>(i);
        g = rv1[ii];
        y = w[ii];
        h = s * g;
        g = c * g;
        z = std::hypot(f, h);
        rv1[static_cast<std::size_t>(i1)] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = -x * s + g * c;
        h = y * s;
        y = y * c;
        if (matv) rotateColumns(vv, n, i1, i, c, s);
        z = std::hypot(f, h);
        w[static_cast<std::size_t>(i1)] = z;
        // When z is 0 any rotation will do; the previous one is kept.
        if (z != 0.0f) {
          c = f / z;
          s = h / z;
        }
        f = c * g + s * y;
        x = -s * g + c * y;
        if (matu) rotateColumns(uu, m, i1, i, c, s);
      }
      rv1[static_cast<std::size_t>(l)] = 0.0f;
      rv1[kk] = f;
      w[kk] = x;
    }
  }
}

}  // namespace trellis
