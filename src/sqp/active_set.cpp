// The active set of the iteration: the activity tolerance del and its
// adaptation, the second tolerance of a step, the two activity passes, the
// list of sides to drop next, and the rebuilding after an accepted step.
//
// A side c of constraint i = (c + 1) / 2 is compared through its normalized
// residual res[c] / nz(i), nz the normalizer of side_norm.
#include <cmath>

#include "sqp.h"

namespace zefmin {

namespace {

// The exponent of the base tolerance: the double just below 0.49.
const double DEL_EXPONENT = 0.48999999999999994;

inline int side_constraint(int c) { return (c + 1) / 2; }

// Normalized residual of side c.
inline double nres_of(int c) { return zs.res[c] / side_norm(side_constraint(c)); }

// Appends side c to actlist with act[c] = 1, and for a general constraint to
// genlist with the orientation in row 0 of cgrad. A nonlinear constraint
// goes to nonlist when `to_nonlist` is set.
void add_side(int c, int to_nonlist) {
  const int i = side_constraint(c);
  zs.actlist[++zs.actlist[0]] = c;
  zs.act[c] = 1;
  if (i > zs.n) {
    const int k = i - zs.n;
    zs.genlist[++zs.genlist[0]] = k;
    zs.cgrad[0][k] = (c % 2 == 1) ? 1.0 : -1.0;
    if (k > zs.nlin && to_nonlist) zs.nonlist[++zs.nonlist[0]] = k - zs.nlin;
  }
}

// The side of inequality i that is nearer to its boundary, the lower one on a
// tie; 0 when neither is within tol.
int side_within(int i, double tol) {
  const double vl = nres_of(2 * i - 1), vu = nres_of(2 * i);
  const double vmin = vu < vl ? vu : vl;
  if (!(vmin <= tol)) return 0;
  return vu < vl ? 2 * i : 2 * i - 1;
}

}  // namespace

double side_norm(int i) { return i > zs.n ? zs.normgrad[i - zs.n] : 1.0; }

int is_equality(int i) { return zs.low[i] == zs.up[i]; }

void activate_side(int c) { add_side(c, 1); }

void update_del() {
  const int nres = zs.nres;
  double c0;
  if (zs.step_nr == 1) {
    c0 = zs.delcap;
  } else {
    const double t = (zs.fx0 - zs.fx) * zs.scf + zs.psi0 - zs.psi;
    c0 = zs.delmin;
    if (t > 0 && zs.scf != 0) {
      const double p = std::exp(DEL_EXPONENT * std::log(t));
      if (p > c0) c0 = p;
    }
  }
  if (zs.scf == 0) {
    // infeasibility phase: follow the violation, but stay small
    const double cv = 0.01 * zs.upsi;
    if (cv > c0) c0 = cv;
    const double cap = 1e-4 * zs.del0;
    if (cap < c0) c0 = cap;
  }

  // sides hit during the last step-size selection pull del up
  double h = zs.delmin;
  for (int j = 1; j <= zs.violis[0]; j++) {
    const double v = 1.1 * nres_of(zs.violis[j]);
    if (v > h) h = v;
  }
  double del = h < 5 * c0 ? h : 5 * c0;
  if (c0 > del) del = c0;
  if (zs.del0 < del) del = zs.del0;
  const int nohits = zs.violis[0] == 0;
  if (nohits && zs.delcap < del) del = zs.delcap;

  if (zs.phase == 2 && nohits) {
    // keep the sides of the previous step within the tolerance
    for (int i = 1; i <= nres; i++) {
      if (is_equality(i)) continue;
      double v = 0;
      if (zs.act0[2 * i] == 1)
        v = std::fabs(zs.res[2 * i]) / side_norm(i);
      else if (zs.act0[2 * i - 1] == 1)
        v = std::fabs(zs.res[2 * i - 1]) / side_norm(i);
      if (v > del) del = v;
      if (zs.delcap < del) del = zs.delcap;
    }
  }

  // sides that should leave the active set must fall outside the tolerance
  const double thr = 0.01 * del;
  for (int j = 1; j <= zs.dropnext[0]; j++) {
    const double v = 0.99 * nres_of(zs.dropnext[j]);
    if (v >= thr && v < del) del = v;
  }

  if (zs.step_nr >= 2) {
    if (!zs.retry && zs.scf != 0) {
      // clearly positive multipliers on clearly non-binding sides
      double s = 0;
      for (int i = 1; i <= nres; i++) {
        if (is_equality(i)) continue;
        const double nz = side_norm(i);
        double t = 0;
        for (int c = 2 * i - 1; c <= 2 * i; c++) {
          const double du = zs.u[c] - zs.sw, dv = zs.res[c] / nz - zs.delmin;
          if (du > 0 && dv > 0) t += du * dv;
        }
        s += t / nz;
      }
      if (s > 0) {
        const double floor = 100 * zs.delmin;
        for (int i = 1; i <= nres; i++) {
          if (is_equality(i)) continue;
          for (int c = 2 * i - 1; c <= 2 * i; c++) {
            const double v = nres_of(c);
            if (zs.u[c] > zs.sw && v > floor) {
              const double t = 0.99 * v;
              if (t < del) del = t;
              if (floor > del) del = floor;
            }
          }
        }
      }
    }
    // after a failed QP the tolerance widens from its previous value
    if (zs.itinfo[zs.step_nr - 1][IT_QPTERM] < 0) {
      del = 10 * zs.del_prev;
      if (zs.del0 < del) del = zs.del0;
    }
  }
  zs.del = del;
}

void activity_pass(double tol) {
  zs.nonlist[0] = 0;
  for (int i = 1; i <= zs.nres; i++) {
    if (is_equality(i) || zs.act[2 * i - 1] == 1 || zs.act[2 * i] == 1)
      continue;
    const int c = side_within(i, tol);
    if (c != 0) activate_side(c);
  }
}

void second_tolerance() {
  double del2 = zs.del;
  if (zs.b2n > 0) {
    const double e = (zs.umin < 0 ? -zs.umin : 0) +
                     std::fabs(zs.b2n) / (1 + zs.gfn) + zs.infsum;
    double p = std::exp(0.7 * std::log(e));
    if (zs.del0 < p) p = zs.del0;
    p *= 0.1;
    if (p > del2) del2 = p;
  }
  for (int j = 1; j <= zs.dropnext[0]; j++) {
    const double v = 0.99 * nres_of(zs.dropnext[j]);
    if (v >= 0.01 * del2) {
      if (v < del2) del2 = v;
      if (zs.delmin > del2) del2 = zs.delmin;
    }
  }
  zs.del2 = del2;
}

void rebuild_dropnext() {
  zs.dropnext[0] = 0;
  if (zs.phase < 0 || zs.b2n == -1) return;
  double thr = zs.c1d * std::fabs(zs.b2n) / (zs.gfn + 1);
  if (zs.sw > thr) thr = zs.sw;
  const int nr = zs.actlist[0];
  if (!(std::fabs(zs.umin) >= thr) || nr == 0) return;
  for (int j = 1; j <= nr; j++) {
    const int c = zs.actlist[zs.colno[j]];
    const int i = side_constraint(c);
    if (is_equality(i)) continue;
    if (zs.u[c] / side_norm(i) <= -zs.sw) zs.dropnext[++zs.dropnext[0]] = c;
  }
}

void rebuild_active() {
  zs.actlist[0] = 0;
  zs.nonlist[0] = 0;
  zs.genlist[0] = 0;
  const int n = zs.n;
  for (int i = 1; i <= zs.nres; i++) {
    for (int c = 2 * i - 1; c <= 2 * i; c++) {
      zs.u0[c] = zs.u[c];
      zs.act0[c] = zs.act[c];
      zs.res0[c] = zs.res[c];
    }
    // a nonlinear gradient is evaluated again only when it is not valid here
    const int stale = i > n + zs.nlin && !zs.gradok[i - n];
    zs.act[2 * i - 1] = 0;
    zs.act[2 * i] = 0;
    if (is_equality(i)) {
      zs.actlist[++zs.actlist[0]] = 2 * i - 1;
      zs.act[2 * i - 1] = 1;
      if (i > n) {
        zs.genlist[++zs.genlist[0]] = i - n;
        if (stale) zs.nonlist[++zs.nonlist[0]] = i - n - zs.nlin;
      }
    } else {
      const int c = side_within(i, zs.delmin);
      if (c != 0) add_side(c, stale);
    }
  }
}

}  // namespace zefmin
