// SVD: the singular value decomposition A = U diag(w) V^T of Golub and
// Reinsch, in single precision: Householder reduction to bidiagonal form,
// then implicitly shifted QR steps on the bidiagonal.
#pragma once

#include <cstdint>
#include <span>

namespace trellis {

// Matrices are held by columns with leading dimension nm: element (i, j),
// 0-based, is [i + j * nm].
//
// a (m x n) is read only. w receives the n singular values, non-negative
// and in no particular order. u receives the m x n left singular vectors
// when matu is set; it is used as work space in any case. v receives the
// n x n right singular vectors when matv is set. rv1 is a work vector of n
// elements.
//
// ierr is 0 on success, or k (1-based) when the k-th singular value has not
// converged after 30 QR steps; values and vectors with index above k are
// then still valid, the rest are not.
//
// A matrix with fewer rows than columns is allowed: the missing singular
// values come out as 0.
// REQUIRES: nm >= m and nm >= n; a and u hold nm * n elements, v nm * n,
// w and rv1 n.
void SVD(std::int32_t nm, std::int32_t m, std::int32_t n, std::span<const float> a,
         std::span<float> w, bool matu, std::span<float> u, bool matv, std::span<float> v,
         std::int32_t& ierr, std::span<float> rv1);

}  // namespace trellis
