// Updates of the working set of the dual QP: the matrix J (inverse transposed
// Cholesky factor of the QP Hessian times accumulated rotations) and the
// upper-triangular R with J1' N = R for the working-set normals N, J2' N = 0.
// Adding a constraint rotates J' np so that only its first iq+1 elements
// remain; dropping one removes its column of R and restores the triangular
// form by rotations that act on J as well. All in place, O(nqvar^2).
#include <cmath>

#include "../solver/solver.h"
#include "../linalg/linalg.h"
#include "qp.h"

namespace zefmin {

namespace {

// A plane rotation in the three-multiplication form. It maps (p, q) to
// (+-f, 0) with f = hypot(p, q), keeping the sign of p, and every further
// pair (x, y) to (c x + s y, nu (x + x') - y) = (c x + s y, s x - c y).
struct Rotation {
  double c, s, nu;
};

// Sets up the rotation that annihilates q against p and applies it to the
// pair; returns 0 (nothing changed) when both are exactly zero.
int rotation_make(double& p, double& q, Rotation& g) {
  double f = hypot(p, q);
  if (f == 0) return 0;
  g.c = p / f;
  g.s = q / f;
  if (g.c < 0) {
    p = -f;
    g.c = -g.c;
    g.s = -g.s;
  } else {
    p = f;
  }
  q = 0;
  g.nu = g.s / (1 + g.c);
  return 1;
}

inline void rotation_apply(const Rotation& g, double& x, double& y) {
  double xn = g.c * x + g.s * y;
  y = g.nu * (x + xn) - y;
  x = xn;
}

// Largest and smallest |r_ll| over the working set (1 and 1 when empty).
void diag_range() {
  if (zs.iq < 1) {
    zs.rmax = zs.rmin = 1;
    return;
  }
  double mx = std::fabs(zs.r[1][1]), mn = mx;
  for (int l = 2; l <= zs.iq; l++) {
    double t = std::fabs(zs.r[l][l]);
    if (t > mx) mx = t;
    if (t < mn) mn = t;
  }
  zs.rmax = mx;
  zs.rmin = mn;
}

}  // namespace

void qp_step_directions(double* z) {
  const int m = zs.nqvar;
  if (m <= 0) return;
  double** xj = zs.xj;
  const double* np = zs.np;
  double* dd = zs.ddual;
  for (int i = 1; i <= m; i++) dd[i] = 0;
  // ddual = J' np, walking J by rows
  for (int j = 1; j <= m; j++) {
    const double v = np[j];
    if (v == 0) continue;
    const double* row = xj[j];
    for (int i = 1; i <= m; i++) dd[i] += row[i] * v;
  }
  // z = J2 ddual2
  for (int i = 1; i <= m; i++) {
    const double* row = xj[i];
    double s = 0;
    for (int j = zs.iq + 1; j <= m; j++) s += row[j] * dd[j];
    z[i] = s;
  }
}

void qp_dual_direction(double* v) {
  double** r = zs.r;
  for (int i = zs.iq; i >= 1; i--) {
    double s = zs.ddual[i];
    for (int j = i + 1; j <= zs.iq; j++) s -= r[i][j] * v[j];
    v[i] = s / r[i][i];
  }
}

void qp_add_constraint() {
  const int m = zs.nqvar;
  double** xj = zs.xj;
  double* dd = zs.ddual;
  Rotation g;
  for (int a = m; a >= zs.iq + 2; a--) {
    if (!rotation_make(dd[a - 1], dd[a], g)) continue;
    for (int i = 1; i <= m; i++) rotation_apply(g, xj[i][a - 1], xj[i][a]);
  }
  zs.iq++;
  for (int i = 1; i <= zs.iq; i++) zs.r[i][zs.iq] = dd[i];
  diag_range();
}

void qp_drop_constraint(int* list, int id) {
  const int m = zs.nqvar;
  double** r = zs.r;
  double** xj = zs.xj;
  double* ud = zs.ud;
  int iq = zs.iq;
  int k = 0;
  for (int l = 1; l <= iq; l++) {
    if (list[l] == id) {
      k = l;
      break;
    }
  }
  if (k == 0) return;
  for (int i = k; i < iq; i++) {
    list[i] = list[i + 1];
    ud[i] = ud[i + 1];
    for (int j = 1; j <= m; j++) r[j][i] = r[j][i + 1];
  }
  list[iq] = list[iq + 1];
  ud[iq] = ud[iq + 1];
  list[iq + 1] = 0;
  ud[iq + 1] = 0;
  for (int j = 1; j <= iq; j++) r[j][iq] = 0;
  iq--;
  zs.iq = iq;
  if (iq == 0) {
    zs.rmax = zs.rmin = 1;
    return;
  }
  // the shifted columns k..iq carry one subdiagonal element each
  Rotation g;
  for (int l = k; l <= iq; l++) {
    if (!rotation_make(r[l][l], r[l + 1][l], g)) continue;
    for (int j = l + 1; j <= iq; j++) rotation_apply(g, r[l][j], r[l + 1][j]);
    for (int i = 1; i <= m; i++) rotation_apply(g, xj[i][l], xj[i][l + 1]);
  }
  diag_range();
}

void invert_upper_into(int count, double** u, int size, double** t) {
  if (count <= 0) return;
  const int off = size - count;
  for (int e = count; e >= 1; e--) {
    interrupt_point(0.5 * e * e);
    t[off + e][off + e] = 1 / u[e][e];
    for (int i = e - 1; i >= 1; i--) {
      double s = 0;
      for (int j = i + 1; j <= e; j++) s += u[i][j] * t[off + j][off + e];
      t[off + i][off + e] = -s / u[i][i];
    }
  }
}

}  // namespace zefmin
