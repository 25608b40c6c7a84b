// The consistency test of a set of equalities, and the start-up pass over
// the equalities that never change: fixed variables and linear constraints
// with equal bounds. Their normalised gradients are decomposed by
// Householder reflections with column pivoting; dependent equalities that
// agree with the others are removed (their bounds opened), contradicting
// ones are recorded (eqincons), and the run ends with code -13.
#include <cmath>

#include "solver.h"
#include "../linalg/linalg.h"

namespace zefmin {

void put_equality(int j, int id, const double* g, double b) {
  SolverState& z = zs;
  const int n = z.n;
  const double nu = n > 0 ? norm_range(1, n, g) : 0.0;
  z.colno[j] = id;
  z.eqperm[j] = j;
  if (nu > 0.0) {
    z.eqscal[j] = 1.0 / nu;
    for (int l = 1; l <= n; l++) z.qr[j][l] = g[l] / nu;
    z.colle[j] = 1.0;
    z.eqrhs[j] = b * z.eqscal[j];
  } else {
    // always dependent, and consistent only when its right-hand side is 0
    z.eqscal[j] = 0.0;
    for (int l = 1; l <= n; l++) z.qr[j][l] = 0.0;
    z.colle[j] = 0.0;
    z.eqrhs[j] = b;
  }
}

int equalities_consistent(int neq) {
  SolverState& z = zs;
  const int n = z.n;
  double** qr = z.qr;

  // Householder decomposition with column pivoting: the longest column
  // first.
  z.rank = 0;
  const PivotedQr how = {z.eqcol, z.eqperm, 1.0, nullptr, 0, 0};
  householder_pivoted(1, neq, how);
  const int rank = z.rank;
  if (rank == neq) return 1;

  // The right-hand sides of the dependent equalities must follow from
  // those of the independent ones.
  for (int l = 1; l <= rank; l++) {
    double t = z.eqrhs[z.eqperm[l]];
    for (int m = 1; m < l; m++) t -= qr[l][m] * z.eqy[m];
    z.eqy[l] = t / z.diag[l];
  }
  const double htol = 2.0 * n * z.rho;
  for (int p = rank + 1; p <= neq; p++) {
    const int e = z.eqperm[p];
    double h = z.eqrhs[e];
    if (z.eqscal[e] == 0.0) {
      if (h == 0.0) continue;
    } else {
      for (int m = 1; m <= rank; m++) h -= qr[p][m] * z.eqy[m];
      if (std::fabs(h) < htol) continue;
    }
    z.eqbad = z.colno[e];
    return 0;
  }
  return 1;
}

void eqstart() {
  SolverState& z = zs;
  const int n = z.n;

  z.eqincons = 0;
  int neq = 0;

  // Collect the equalities: a fixed variable has the gradient xsc[i] e_i
  // (its bounds are in the user's units), a linear equality its row.
  double* g = z.eqcol;
  for (int i = 1; i <= n + z.nlin; i++) {
    if (!(z.low[i] == z.up[i])) continue;
    for (int j = 1; j <= n; j++) g[j] = 0.0;
    if (i <= n) {
      g[i] = z.xsc[i];
    } else {
      for (int j = 1; j <= n; j++) g[j] = z.cgrad[j][i - n];
    }
    put_equality(++neq, i, g, z.low[i]);
  }
  if (neq == 0) return;

  if (!equalities_consistent(neq)) {
    z.eqincons = 1;
    return;
  }
  for (int p = z.rank + 1; p <= neq; p++) {
    const int i = z.colno[z.eqperm[p]];
    z.low[i] = -z.big;
    z.up[i] = z.big;
  }
}

}  // namespace zefmin
