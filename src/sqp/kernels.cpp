// Vector kernels and the triangular solves with the factors of the main loop:
// R of the decomposition of the active gradients (with its column scaling)
// and the upper-triangular factor a of the quasi-Newton matrix A = a'a.
#include <cmath>

#include "../solver/routines.h"

namespace zefmin {

// Euclidean norm of x[from..to]. The squares are formed after division by
// the largest magnitude, so that neither huge nor tiny entries overflow or
// underflow. A NaN entry gives NaN and an infinite one infinity: a norm
// never hides a value that is not a number.
double norm_range(int from, int to, const double* x) {
  if (from > to) return 0;
  double m = 0;
  for (int i = from; i <= to; i++) {
    double t = std::fabs(x[i]);
    if (std::isnan(t)) return t;
    if (t > m) m = t;
  }
  if (m == 0 || std::isinf(m)) return m;
  double s = 0;
  for (int i = from; i <= to; i++) {
    double t = x[i] / m;
    s += t * t;
  }
  return m * std::sqrt(s);
}

// sqrt(p^2 + q^2) without forming the squares of the larger operand; NaN
// when either operand is NaN (the comparisons below would otherwise take a
// NaN for the equal case and return the other operand's length).
double hypot(double p, double q) {
  double pa = std::fabs(p), qa = std::fabs(q);
  if (std::isnan(pa) || std::isnan(qa)) return pa + qa;
  if (pa > qa) {
    double t = qa / pa;
    return pa * std::sqrt(1 + t * t);
  }
  if (pa < qa) {
    double t = pa / qa;
    return qa * std::sqrt(1 + t * t);
  }
  return pa * 1.4142135623730951;
}

// y = D R^-1 b: back substitution with R (strict upper part in qr, diagonal
// in diag) into the work vector wsolve, then the column scale of each
// position. b and y may coincide.
void solve_r(int k, const double* b, double* y) {
  if (k <= 0) return;
  double* t = zs.wsolve;
  for (int i = k; i >= 1; i--) {
    double s = b[i];
    for (int j = i + 1; j <= k; j++) s -= zs.qr[i][j] * t[j];
    t[i] = s / zs.diag[i];
  }
  for (int i = 1; i <= k; i++) y[i] = t[i] * zs.cscal[zs.colno[i]];
}

// R' y = D b by forward substitution, in place in y. b and y may coincide.
void solve_rt(int k, const double* b, double* y) {
  if (k <= 0) return;
  for (int i = 1; i <= k; i++) y[i] = b[i] * zs.cscal[zs.colno[i]];
  for (int i = 1; i <= k; i++) {
    double s = y[i];
    for (int j = 1; j < i; j++) s -= zs.qr[j][i] * y[j];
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

}  // namespace zefmin
