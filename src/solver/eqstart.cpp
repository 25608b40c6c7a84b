// Start-up pass over the equalities that never change: fixed variables and
// linear constraints with equal bounds. Their normalised gradients are
// decomposed by Householder reflections with column pivoting; dependent
// equalities that agree with the others are removed (their bounds opened),
// contradicting ones give the termination code 8.
#include <cmath>

#include "routines.h"

namespace zefmin {

void eqstart() {
  SolverState& z = zs;
  const int n = z.n;
  double** qr = z.qr;

  z.optite = 0.0f;
  int neq = 0;

  // Collect the equalities as unit columns of qr. A linear equality whose
  // coefficients are all zero becomes a zero column, marked by eqscal = 0:
  // it is always dependent, and consistent only when its right-hand side is 0.
  for (int i = 1; i <= n + z.nlin; i++) {
    if (!(z.low[i] == z.up[i])) continue;
    neq++;
    double* g = z.eqcol;
    for (int j = 1; j <= n; j++) g[j] = 0.0;
    if (i <= n) {
      g[i] = z.xsc[i];
    } else {
      for (int j = 1; j <= n; j++) g[j] = z.cgrad[j][i - n];
    }
    const double nu = n > 0 ? norm_range(1, n, g) : 0.0;
    z.colno[neq] = i;
    z.eqperm[neq] = neq;
    if (nu > 0.0) {
      z.eqscal[neq] = 1.0 / nu;
      for (int j = 1; j <= n; j++) qr[j][neq] = g[j] / nu;
      z.colle[neq] = 1.0;
    } else {
      z.eqscal[neq] = 0.0;
      for (int j = 1; j <= n; j++) qr[j][neq] = 0.0;
      z.colle[neq] = 0.0;
    }
  }
  if (neq == 0) return;

  // Householder decomposition with column pivoting.
  z.rank = 0;
  for (int k = 1;; k++) {
    int piv = k;
    for (int c = k + 1; c <= neq; c++)
      if (z.colle[c] > z.colle[piv]) piv = c;
    if (piv != k) {
      int ti = z.eqperm[k];
      z.eqperm[k] = z.eqperm[piv];
      z.eqperm[piv] = ti;
      double t = z.colle[k];
      z.colle[k] = z.colle[piv];
      z.colle[piv] = t;
      for (int l = 1; l <= n; l++) {
        t = qr[l][k];
        qr[l][k] = qr[l][piv];
        qr[l][piv] = t;
      }
    }
    double s = 0.0;
    for (int l = k; l <= n; l++) {
      z.eqcol[l] = qr[l][k];
      s += z.eqcol[l] * z.eqcol[l];
    }
    if (s <= z.rho * z.rho) {
      // The remaining columns depend on the first k - 1.
      for (int c = k; c <= neq; c++) {
        z.colle[c] = 0.0;
        for (int l = k; l <= n; l++) qr[l][c] = 0.0;
      }
      z.rank = k - 1;
      break;
    }
    const double alpha = z.eqcol[k] >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
    z.diag[k] = alpha;
    const double beta = 1.0 / (s - z.eqcol[k] * alpha);
    z.betaq[k] = beta;
    z.eqcol[k] -= alpha;
    qr[k][k] = z.eqcol[k];
    z.rank = k;
    if (k == neq) break;
    for (int c = k + 1; c <= neq; c++) {
      double t = 0.0;
      for (int l = k; l <= n; l++) t += qr[l][c] * z.eqcol[l];
      for (int l = k; l <= n; l++) qr[l][c] -= z.eqcol[l] * t * beta;
      z.colle[c] -= qr[k][c] * qr[k][c];
    }
  }
  const int rank = z.rank;
  if (rank == neq) return;

  // Consistency of the dependent equalities: the right-hand sides, divided
  // by the gradient norms, must follow from those of the independent ones.
  for (int l = 1; l <= rank; l++) {
    const int e = z.eqperm[l];
    double t = z.low[z.colno[e]] * z.eqscal[e];
    for (int m = 1; m < l; m++) t -= qr[m][l] * z.eqy[m];
    z.eqy[l] = t / z.diag[l];
  }
  const double htol = 2.0 * n * z.rho;
  for (int p = rank + 1; p <= neq; p++) {
    const int e = z.eqperm[p];
    const double rhs = z.low[z.colno[e]];
    if (z.eqscal[e] == 0.0) {
      if (rhs != 0.0) {
        z.optite = 8.0f;
        return;
      }
      continue;
    }
    double h = rhs * z.eqscal[e];
    for (int m = 1; m <= rank; m++) h -= qr[m][p] * z.eqy[m];
    if (std::fabs(h) >= htol) {
      z.optite = 8.0f;
      return;
    }
  }
  for (int p = rank + 1; p <= neq; p++) {
    const int i = z.colno[z.eqperm[p]];
    z.low[i] = -z.big;
    z.up[i] = z.big;
  }
}

}  // namespace zefmin
