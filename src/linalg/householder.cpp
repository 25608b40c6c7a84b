// Householder reflections: the decomposition with column pivoting of the
// columns of zs.qr, and the application of stored reflections to a vector.
// zs.qr keeps each column of the decomposition as one of its rows (qr[j][i]
// is entry i of column j), so that the kernels here run along contiguous
// memory.
#include <cmath>

#include "../solver/solver.h"
#include "linalg.h"

// The loops of these kernels are vectorized with GCC's full cost model, not
// only the very cheap one of -O2 that leaves most of them scalar. This
// changes no result: the loops that vectorize are element-wise, and GCC
// keeps a floating-point sum in its order (no -ffast-math).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic")
#endif

namespace zefmin {

// Applies the reflections first..last (stored in the columns of qr, entries
// j..m, with scalars betaq) to b: forward order for direction >= 0 (Q' b),
// backward order otherwise (Q b).
void apply_reflections(int direction, int first, int last, int m, double** qr,
                       const double* betaq, double* b) {
  if (first > last) return;
  int j = direction >= 0 ? first : last;
  const int step = direction >= 0 ? 1 : -1;
  for (int cnt = last - first + 1; cnt > 0; cnt--, j += step) {
    if (j > m) continue;
    const double* v = qr[j];
    double s = 0;
    for (int i = j; i <= m; i++) s += v[i] * b[i];
    s *= betaq[j];
    for (int i = j; i <= m; i++) b[i] -= s * v[i];
  }
}

void qr_swap_columns(int p, int q, int* perm) {
  int ti = perm[p];
  perm[p] = perm[q];
  perm[q] = ti;
  double t = zs.colle[p];
  zs.colle[p] = zs.colle[q];
  zs.colle[q] = t;
  double* cp = zs.qr[p];
  double* cq = zs.qr[q];
  for (int i = 1; i <= zs.n; i++) {
    t = cp[i];
    cp[i] = cq[i];
    cq[i] = t;
  }
}

namespace {

// Column c (entries i..n) less the reflection with vector col, scalar beta
// and s = col'c, rounded as PivotedQr::scalar_first says.
inline void reflect_column(double* c, double s, const double* col, int i,
                           int n, double beta, int scalar_first) {
  if (scalar_first) {
    s *= beta;
    for (int k = i; k <= n; k++) c[k] -= s * col[k];
  } else {
    for (int k = i; k <= n; k++) c[k] -= col[k] * s * beta;
  }
}

}  // namespace

void householder_pivoted(int from, int to, const PivotedQr& how) {
  const int n = zs.n;
  const double h = 1.0 / (3.0 * n);
  const double rho2 = zs.rho * zs.rho;
  double* col = how.col;
  double** qr = zs.qr;
  for (int i = from; i <= to; i++) {
    if (how.interrupts)
      interrupt_point(static_cast<double>(to - i + 1) * (n - i + 1));
    // the pivot: the leftmost column within the factor relax of the largest
    // remaining squared length
    double hmax = zs.colle[i];
    for (int j = i + 1; j <= to; j++)
      if (zs.colle[j] > hmax) hmax = zs.colle[j];
    int t = i;
    for (int j = i; j <= to; j++)
      if (zs.colle[j] >= hmax / how.relax) {
        t = j;
        break;
      }
    if (t != i) qr_swap_columns(i, t, how.perm);

    double f = 0;
    for (int k = i; k <= n; k++) {
      col[k] = qr[i][k];
      f += col[k] * col[k];
    }
    if (f <= rho2) {
      // the chosen, longest column is too short: all remaining ones are
      // dependent
      for (int j = i; j <= to; j++) {
        zs.colle[j] = 0;
        for (int k = i; k <= n; k++) qr[j][k] = 0;
      }
      zs.rank = i - 1;
      return;
    }
    const double w = std::sqrt(f);
    const double b = col[i];
    if (how.rowprop != nullptr && w * h >= std::fabs(b)) {
      // a small leading element: propose the row of the largest entry as
      // the pivot row of the next decomposition
      int kmax = i;
      double cmax = 0;
      for (int k = i + 1; k <= n; k++)
        if (std::fabs(col[k]) > cmax) {
          cmax = std::fabs(col[k]);
          kmax = k;
        }
      int tp = how.rowprop[i];
      how.rowprop[i] = how.rowprop[kmax];
      how.rowprop[kmax] = tp;
    }
    const double alpha = b >= 0 ? -w : w;
    zs.diag[i] = alpha;
    const double beta = 1 / (f - b * alpha);
    zs.betaq[i] = beta;
    col[i] = b - alpha;
    qr[i][i] = b - alpha;
    zs.rank = i;
    // The remaining columns four at a time: their inner products with col
    // run as four independent sums in one sweep (each in the order of a
    // sweep of its own, so the results are those of one column at a time).
    int j = i + 1;
    for (; j + 3 <= to; j += 4) {
      double* c0 = qr[j];
      double* c1 = qr[j + 1];
      double* c2 = qr[j + 2];
      double* c3 = qr[j + 3];
      double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      for (int k = i; k <= n; k++) {
        const double v = col[k];
        s0 += v * c0[k];
        s1 += v * c1[k];
        s2 += v * c2[k];
        s3 += v * c3[k];
      }
      // and the four updates in one sweep over col
      if (how.scalar_first) {
        s0 *= beta;
        s1 *= beta;
        s2 *= beta;
        s3 *= beta;
        for (int k = i; k <= n; k++) {
          const double v = col[k];
          c0[k] -= s0 * v;
          c1[k] -= s1 * v;
          c2[k] -= s2 * v;
          c3[k] -= s3 * v;
        }
      } else {
        for (int k = i; k <= n; k++) {
          const double v = col[k];
          c0[k] -= v * s0 * beta;
          c1[k] -= v * s1 * beta;
          c2[k] -= v * s2 * beta;
          c3[k] -= v * s3 * beta;
        }
      }
      zs.colle[j] -= c0[i] * c0[i];
      zs.colle[j + 1] -= c1[i] * c1[i];
      zs.colle[j + 2] -= c2[i] * c2[i];
      zs.colle[j + 3] -= c3[i] * c3[i];
    }
    for (; j <= to; j++) {
      double* c = qr[j];
      double s = 0;
      for (int k = i; k <= n; k++) s += col[k] * c[k];
      reflect_column(c, s, col, i, n, beta, how.scalar_first);
      zs.colle[j] -= c[i] * c[i];
    }
  }
}

}  // namespace zefmin
