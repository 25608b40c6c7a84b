// Triangular solves with the factors of the main loop: R of the
// decomposition of the active gradients (with its column scaling) and the
// upper-triangular factor a of the quasi-Newton matrix A = a'a.
#include "linalg.h"

// The loops of these kernels are vectorized with GCC's full cost model, not
// only the very cheap one of -O2 that leaves most of them scalar. This
// changes no result: the loops that vectorize are element-wise, and GCC
// keeps a floating-point sum in its order (no -ffast-math).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic")
#endif

namespace zefmin {

// y = D R^-1 b: back substitution with R (strict upper part in qr, diagonal
// in diag) into the work vector wsolve, then the column scale of each
// position. b and y may coincide.
void solve_r(int k, const double* b, double* y) {
  if (k <= 0) return;
  double* t = zs.wsolve;
  for (int i = k; i >= 1; i--) {
    double s = b[i];
    for (int j = i + 1; j <= k; j++) s -= zs.qr[j][i] * t[j];
    t[i] = s / zs.diag[i];
  }
  for (int i = 1; i <= k; i++) y[i] = t[i] * zs.cscal[zs.colno[i]];
}

// R' y = D b by forward substitution, in place in y. b and y may coincide.
void solve_rt(int k, const double* b, double* y) {
  if (k <= 0) return;
  for (int i = 1; i <= k; i++) y[i] = b[i] * zs.cscal[zs.colno[i]];
  for (int i = 1; i <= k; i++) {
    const double* c = zs.qr[i];
    double s = y[i];
    for (int j = 1; j < i; j++) s -= c[j] * y[j];
    y[i] = s / zs.diag[i];
  }
}

// a x = b by back substitution with the upper triangle of a; returns the
// sum of squares of x. Each b[i] is read before x[i] is written, so b and x
// may be the same vector.
double solve_a(double** a, const double* b, double* x, int k) {
  if (k <= 0) return 0;
  for (int i = k; i >= 1; i--) {
    double s = b[i];
    for (int j = i + 1; j <= k; j++) s -= a[i][j] * x[j];
    x[i] = s / a[i][i];
  }
  double ss = 0;
  for (int i = 1; i <= k; i++) ss += x[i] * x[i];
  return ss;
}

// Forward substitution a' y = b with a upper triangular; returns sum y_i^2.
// b and y may coincide.
//
// Row-oriented: once y[j] is known, row j of a is subtracted from the
// remaining right-hand sides, so a is read along its rows. Each y[i] takes
// the same subtractions in the same order (j = 1, 2, ...) as the inner
// product a[1..i-1][i]' y would, so the result is the same to the bit.
// A zero y[j] subtracts nothing and its row is skipped: the right-hand
// sides of the decomposition (a bound's +-xsc_i e_i, a sparse gradient)
// begin with zeros, so a bound's column costs (n - i)^2 / 2 instead of
// n^2 / 2. The skipped subtractions are of zeros; at most the sign of a
// zero entry of y can differ from the full sweep.
double solve_factor_transposed(double** a, const double* b, double* y,
                               int count) {
  if (count <= 0) return 0;
  if (y != b)
    for (int i = 1; i <= count; i++) y[i] = b[i];
  // one right-hand side of the block solve: the same operations in the
  // same order
  double* ys[1] = {y};
  double ss = 0;
  solve_factor_transposed_block(a, ys, &ss, 1, count);
  return ss;
}

// a' y_r = b_r for nrhs right-hand sides y[0..nrhs-1], in place; ss[r] is
// the sum of squares of y_r. Each y_r is what solve_factor_transposed gives
// for it alone, to the bit; the block reads each row of a once for all of
// them, which is what a solve costs at large n (a does not fit the cache).
void solve_factor_transposed_block(double** a, double* const* y, double* ss,
                                   int nrhs, int count) {
  for (int r = 0; r < nrhs; r++) ss[r] = 0;
  for (int j = 1; j <= count; j++) {
    const double* aj = a[j];
    for (int r = 0; r < nrhs; r++) {
      double* yr = y[r];
      const double yj = yr[j] / aj[j];
      yr[j] = yj;
      if (yj == 0) continue;
      ss[r] += yj * yj;
      for (int i = j + 1; i <= count; i++) yr[i] -= aj[i] * yj;
    }
  }
}

}  // namespace zefmin
