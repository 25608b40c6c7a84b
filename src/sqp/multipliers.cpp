// Multiplier estimates from the decomposition of the active gradients, the
// Kuhn-Tucker measures, the search direction of the equality-constrained
// subproblem and the second-order correction for active nonlinear
// constraints.
//
// Position j of the decomposition holds the side actlist[colno[j]]. Work
// vectors: v and y of the estimate stay in wv and wy for the direction; the
// direction and the correction use wz, wb, xsc0 and qrtmp as scratch, and the
// Lagrangian gradient of lagrangian_norm is formed in wz.
#include <cmath>

#include "../linalg/linalg.h"
#include "../numdiff/numdiff.h"
#include "sqp.h"
#include "../report/report.h"

namespace zefmin {

namespace {

inline int side_constraint(int c) { return (c + 1) / 2; }

// d = a^-1 P' Q t: applies the reflections 1..nr to t (n entries, changed),
// undoes the row permutation into w and solves with the factor a. Returns
// the squared length of d.
double back_to_variables(int nr, double* t, double* w, double* d) {
  const int n = zs.n;
  if (nr > 0) apply_reflections(-1, 1, nr, n, zs.qr, zs.betaq, t);
  for (int j = 1; j <= n; j++) w[zs.perm[j]] = t[j];
  return solve_a(zs.a, w, d, n);
}

}  // namespace

void infsum_measure() {
  double s = 0;
  for (int i = 1; i <= zs.nres; i++) {
    double e;
    if (is_equality(i)) {
      e = std::fabs(zs.res[2 * i]);
    } else {
      e = 0;
      if (zs.res[2 * i - 1] < 0) e -= zs.res[2 * i - 1];
      if (zs.res[2 * i] < 0) e -= zs.res[2 * i];
    }
    s += e / side_norm(i);
  }
  zs.infsum = s;
}

double lagrangian_norm() {
  const int n = zs.n, ng = zs.nlin + zs.nonlin;
  double* g = zs.wz;
  for (int i = 1; i <= n; i++) {
    double s = zs.scf * zs.gradf[i];
    for (int k = 1; k <= ng; k++)
      s -= (zs.u[2 * (n + k) - 1] - zs.u[2 * (n + k)]) * zs.cgrad[i][k];
    s -= (zs.u[2 * i - 1] - zs.u[2 * i]) * zs.xsc[i];
    g[i] = s;
  }
  return norm_range(1, n, g);
}

void estimate_multipliers() {
  const int n = zs.n;
  double* v = zs.wv;
  double* y = zs.wy;
  for (int j = 1; j <= n; j++) {
    v[j] = -zs.scf * zs.gtr[j];
    y[j] = 0;
  }
  solve_r(zs.rank, v, y);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.u[c] = 0;
  double umin = 0;
  for (int j = 1; j <= zs.rank; j++) {
    const int c = zs.actlist[zs.colno[j]];
    const int i = side_constraint(c);
    zs.u[c] = -y[j];
    if (!is_equality(i)) {
      const double t = -y[j] / side_norm(i);
      if (t < umin) umin = t;
    }
  }
  zs.umin = umin;
  zs.b2n = zs.scf == 0 ? -1 : lagrangian_norm() / zs.scf;
}

void compl_measure() {
  double s = 0;
  for (int i = 1; i <= zs.nres; i++) {
    const double nz = side_norm(i);
    double t = 0;
    for (int c = 2 * i - 1; c <= 2 * i; c++) {
      const double dr = zs.res[c] / nz - zs.delmin, du = zs.u[c] - zs.sw;
      if (dr > 0 && du > 0) t += dr * du;
    }
    s += t / nz;
  }
  zs.compl_ = s;
}

// The relaxed test of code 3 allows a summed violation up to nres * delmin
// and a Lagrangian gradient 100 times above the regular test's, for the
// inaccurate multipliers of dependent active gradients. With a correction
// that still moves x, an end there stopped short of the point the QP leads
// to: the largest polygon of 10 vertices (45 distance rows, dependent on
// the bounds where a radius is 0) ended so at a summed violation of 7
// delmin and a correction of 2.6e-3, beside a solution one step away. Such
// a point takes the step instead.
int singular_end_allowed() {
  if (zs.upsi <= zs.delmin) return 1;
  const double xn = norm_range(1, zs.n, zs.x);
  return zs.dnorm <= (xn + zs.epsx) * zs.epsx;
}

void regular_direction() {
  const int n = zs.n, nr = zs.actlist[0];
  const double* v = zs.wv;
  const double* y = zs.wy;
  double* z = zs.wz;
  double* b = zs.wb;
  double* t = zs.xsc0;
  for (int j = nr + 1; j <= n; j++) z[j] = zs.scf0 * v[j];
  // far from feasibility a side with a negative multiplier is only released
  // to its boundary, not pushed into the interior
  const double c1 = zs.upsi > zs.tau0 / 2 ? 0.0 : 1.0;
  for (int j = 1; j <= nr; j++) {
    const int c = zs.actlist[zs.colno[j]];
    double r = zs.res[c];
    if (!is_equality(side_constraint(c)) && y[j] > 0) {
      if (r > 0) r = -r;
      r -= c1 * y[j];
    }
    b[j] = -r;
  }
  solve_rt(nr, b, z);
  for (int j = 1; j <= n; j++) t[j] = z[j];
  back_to_variables(nr, t, zs.qrtmp, zs.d);
}

void second_order_correction() {
  const int n = zs.n, nr = zs.actlist[0], n1 = zs.n + zs.nlin;
  double* b = zs.wb;
  double* e = zs.wz;
  double* t = zs.xsc0;
  double* dd = zs.dd;
  for (int j = 1; j <= n; j++) dd[j] = 0;

  zs.nonlist[0] = 0;
  for (int j = 1; j <= nr; j++) {
    const int i = side_constraint(zs.actlist[j]);
    if (i > n1) zs.nonlist[++zs.nonlist[0]] = i - n1;
    b[j] = 0;
  }
  // without active nonlinear sides the correction is zero
  if (zs.nonlist[0] == 0) return;
  // The residuals must be those at x + d itself: at x + d moved into the
  // bounds they would carry the move's first-order effect, and the
  // correction would undo the move rather than the curvature of the
  // constraints. The functions are never evaluated outside the bounds, so a
  // step that leaves them goes without a correction.
  for (int j = 1; j <= n; j++)
    if (zs.x1[j] < zs.xlow[j] || zs.x1[j] > zs.xup[j]) return;
  for (int j = 1; j <= zs.nonlist[0]; j++) {
    const int k = zs.nonlist[j];
    zs.cerr[k] = 0;
    zs.nceval[zs.nlin + k]++;
  }
  evcon(2, zs.nonlist, zs.x1, zs.conval, zs.cerr);
  // an evaluation error (or a value that is not finite) at x + d only
  // costs the correction
  for (int j = 1; j <= zs.nonlist[0]; j++) {
    const int k = zs.nonlist[j];
    if (zs.cerr[k] || !std::isfinite(zs.conval[k])) return;
  }

  // the residuals of the active nonlinear sides at x + d
  for (int j = 1; j <= nr; j++) {
    const int c = zs.actlist[j], i = side_constraint(c);
    if (i <= n1) continue;
    const double val = zs.conval[i - n1];
    b[j] = (c % 2 == 0) ? zs.up[i] - val : val - zs.low[i];
  }
  for (int j = 1; j <= nr; j++) e[j] = -b[zs.colno[j]];
  solve_rt(nr, e, dd);
  for (int j = nr + 1; j <= n; j++) dd[j] = 0;
  for (int j = 1; j <= n; j++) t[j] = dd[j];
  const double s = back_to_variables(nr, t, dd, dd);
  if (std::sqrt(s) > 0.5 * zs.dnorm) {
    for (int j = 1; j <= n; j++) dd[j] = 0;
    if (messages_on()) putmsg(MSG_SOC_SUPPRESSED);
  }
}

}  // namespace zefmin
