// Householder decomposition of the gradients of the active sides in the
// metric of the quasi-Newton matrix A = a'a.
//
// Column j of the matrix being reduced is cscal[j] * P a^-T n_j, n_j the
// gradient of active side actlist[j] and P the row permutation perm. After
// a call ending with rank r the reflections H_1..H_r, stored in qr/betaq,
// reduce the columns at positions 1..r (permuted by colno) to the upper
// triangle R (diagonal in diag, strict upper part in qr); the columns behind
// them were found dependent.
#include <cmath>

#include "../solver/solver.h"
#include "../linalg/linalg.h"
#include "qp.h"

namespace zefmin {

namespace {

// Gradient of active side c in scaled variables into g[1..n]: sign row
// times the gradient for a general constraint, +-xsc e_i for a bound.
void side_gradient(int c, double* g) {
  const int n = zs.n;
  if (c > 2 * n) {
    int k = (c - 2 * n + 1) / 2;
    double sg = zs.cgrad[0][k];
    for (int v = 1; v <= n; v++) g[v] = sg * zs.cgrad[v][k];
  } else {
    int i = (c + 1) / 2;
    for (int v = 1; v <= n; v++) g[v] = 0;
    g[i] = (c % 2 == 1) ? zs.xsc[i] : -zs.xsc[i];
  }
}

}  // namespace

void decompose_active(int first, int last) {
  const int n = zs.n;
  const double rho2 = zs.rho * zs.rho;
  double* col = zs.qrcol;
  double** qr = zs.qr;

  // Transformed, scaled columns; appended columns also get the stored
  // reflections of the existing decomposition. The solves a' y = n_j run
  // BLOCK columns at a time, in the columns' own rows of qr, so that a is
  // read once per block rather than once per column.
  const int BLOCK = 8;
  double* yb[BLOCK];
  double sb[BLOCK];
  for (int j = first; j <= last; j++) {
    const int b = (j - first) % BLOCK;
    if (b == 0) {
      const int nb = last - j + 1 < BLOCK ? last - j + 1 : BLOCK;
      for (int t = 0; t < nb; t++) {
        interrupt_point(0.5 * n * n);
        yb[t] = qr[j + t];
        side_gradient(zs.actlist[j + t], yb[t]);
      }
      solve_factor_transposed_block(zs.a, yb, sb, nb, n);
    }
    const double* y = qr[j];
    const double s = sb[b];
    zs.colle[j] = 0;
    zs.betaq[j] = 0;
    zs.colno[j] = j;
    if (s == 0) {
      zs.cscal[j] = 1;
      zs.colle[j] = 0;
      for (int i = 1; i <= n; i++) qr[j][i] = 0;
      continue;
    }
    for (int i = 1; i <= n; i++) col[i] = y[zs.perm[i]];
    double cs = 1 / std::sqrt(s > rho2 ? s : rho2);
    zs.cscal[j] = cs;
    if (first > 1) apply_reflections(1, 1, zs.rank, n, qr, zs.betaq, col);
    for (int i = 1; i <= n; i++) qr[j][i] = cs * col[i];
    if (zs.rank + 1 > n) {
      zs.colle[j] = 0;
    } else {
      double l = cs * norm_range(zs.rank + 1, n, col);
      zs.colle[j] = l * l;
    }
  }

  // When extending a rank-deficient decomposition, move the new columns
  // directly behind the independent ones and the old dependent ones to the
  // end; the latter are not reconsidered.
  int start = first, end = last;
  if (first > 1) {
    const int m1 = first - 1 - zs.rank, m2 = last - first + 1;
    if (m1 > 0) {
      const int mm = m1 < m2 ? m1 : m2;
      for (int t = 1; t <= mm; t++) {
        int p = zs.rank + t, q = last - t + 1;
        double b = zs.betaq[p];
        zs.betaq[p] = zs.betaq[q];
        zs.betaq[q] = b;
        qr_swap_columns(p, q, zs.colno);
      }
      end = last - m1;
    }
    start = zs.rank + 1;
  }

  // Relaxed pivoting: the leftmost column within a factor 3 of the
  // largest remaining squared length.
  const PivotedQr how = {col, zs.colno, 3.0, zs.perm1, 1, 1};
  householder_pivoted(start, end, how);
}

}  // namespace zefmin
