// Evaluation wrappers between the solver's scaled variables x and the user
// coordinates xuser = x * xsc, with gradients by the user's functions or by
// forward, central or extrapolated central differences.
//
// The user's functions are never called outside the bounds of the
// variables: near a bound a difference uses the one-sided formula of the
// same order (or, where not even that fits, the widest step that fits), a
// fixed variable is not differenced (its component is 0), and the step
// never falls below a few units of rounding of the coordinate. A gradient
// that is not finite, or a failed evaluation (error indicator or a value
// that is not finite) at a point of the differences, marks the gradient as
// unusable: zs.fgerr for the objective, zs.cgerr (the constraint number)
// for the constraints. The main loop ends the run on either.
#include <cmath>

#include "../solver/hooks.h"
#include "../solver/host.h"
#include "numdiff.h"

namespace zefmin {

namespace {

void to_user(const double* x) {
  for (int i = 1; i <= zs.n; i++) zs.xuser[i] = x[i] * zs.xsc[i];
}

// Difference step for a variable at xi (user coordinates). The extrapolated
// scheme reaches out to 4h, so its bound is a quarter of taubnd.
double diff_step(double xi) {
  double h = zs.hdif * (1 + std::fabs(xi));
  if (h > 0.01) h = 0.01;
  double tb = (zs.difftype == 1 || zs.difftype == 2) ? zs.taubnd
                                                     : zs.taubnd / 4;
  if (h > tb) h = tb;
  return h;
}

// Two-level Richardson extrapolation of the central quotients with steps
// h, 2h and 4h: (16 A1 - A2) / 15, A1 = (4F - G) / 3, A2 = (4G - H) / 3.
double extrapolate(double f, double g, double h) {
  return f + 0.4 * (f - g) + ((f - g) - (g - h)) / 45;
}

// The objective at xuser; a failed evaluation (error indicator or a value
// that is not finite) sets zs.fgerr.
double objective() {
  double f;
  zs.ferr = 0;
  ef(zs.xuser, &f);
  if (zs.ferr || !std::isfinite(f)) zs.fgerr = 1;
  zs.ferr = 0;
  return f;
}

// Values of the listed constraints at xuser into con; the first listed
// constraint whose evaluation failed (error indicator or a value that is
// not finite) goes to zs.cgerr.
void constraints(const int* list, double* con) {
  for (int j = 1; j <= list[0]; j++) zs.dnerr[list[j]] = 0;
  econ(2, list, zs.xuser, con, zs.dnerr);
  for (int j = 1; j <= list[0]; j++) {
    int k = list[j];
    if ((zs.dnerr[k] || !std::isfinite(con[k])) && zs.cgerr == 0) zs.cgerr = k;
  }
}

// Derivative at 0 of the Lagrange polynomial through the nodes t[0..m-1]
// that is 1 at node j: exact for polynomials of degree m - 1 whatever the
// spacing of the stored points.
double lagrange_slope(const double* t, int m, int j) {
  double s = 0;
  for (int l = 0; l < m; l++) {
    if (l == j) continue;
    double p = 1 / (t[j] - t[l]);
    for (int k = 0; k < m; k++)
      if (k != j && k != l) p *= (0 - t[k]) / (t[j] - t[k]);
    s += p;
  }
  return s;
}

// Whether some variable at xu is differenced by a one-sided formula, which
// needs the value at the point itself.
int needs_base(const double* xu);

// The step factor of the one-sided three-point formula (see plan_difference).
const double kOneSidedStep = 2.0;

}  // namespace

// Offsets of the points in units of the step: forward {0, s}; central
// {1, -1} or one-sided {0, s, 2s}; extrapolated {-1, 1, -2, 2, -4, 4} or
// one-sided {0, s, ..., 6s}, s = +1 or -1 towards the side with room.
DiffPlan plan_difference(int i, double xi) {
  DiffPlan p;
  p.count = 0;
  p.standard = 0;
  const double sc = zs.xsc[i];
  const double lo = zs.xlow_on[i] ? zs.xlow[i] * sc : -HUGE_VAL;
  const double up = zs.xup_on[i] ? zs.xup[i] * sc : HUGE_VAL;
  if (zs.xlow_on[i] && zs.xup_on[i] && !(zs.xlow[i] < zs.xup[i])) return p;
  const double room_up = std::fmax(0.0, up - xi);
  const double room_dn = std::fmax(0.0, xi - lo);
  double h = diff_step(xi);
  // a few units of rounding of xi at least: below that the points would
  // coincide with xi or each other
  const double floor = 8 * zs.eps * std::fabs(xi);
  int raised = 0;
  if (h < floor) {
    h = floor;
    raised = 1;
  }
  const int type = zs.difftype == 1 ? 1 : (zs.difftype == 2 ? 2 : 3);
  // reach of the symmetric stencil and of the one-sided one, in steps
  const int reach_sym = type == 1 ? 0 : (type == 2 ? 1 : 4);
  const int reach_one = type == 1 ? 1 : (type == 2 ? 2 : 6);
  const double big = std::fmax(room_up, room_dn);
  const double sgn_big = room_up >= room_dn ? 1.0 : -1.0;
  int sym;
  double s = 1;
  if (type == 1) {
    // the scheme's own direction when it fits, else the other one, else
    // the widest step that fits
    sym = 0;
    s = xi >= 0 ? 1.0 : -1.0;
    const double own = s > 0 ? room_up : room_dn;
    const double other = s > 0 ? room_dn : room_up;
    if (own >= h) {
      p.standard = !raised;
    } else if (other >= h) {
      s = -s;
    } else {
      s = sgn_big;
      h = big;
    }
  } else if (room_up >= reach_sym * h && room_dn >= reach_sym * h) {
    sym = 1;
    p.standard = !raised;
  } else {
    // One-sided. The three-point formula amplifies rounding errors four
    // times as much as the central one at the same step (coefficients
    // 3, 4, 1 over 2h against 1, 1 over 2h), so it takes kOneSidedStep
    // times the step, which brings that back while its truncation error,
    // O(h^2), stays far below it at the scheme's steps; the seven-point
    // formula is accurate enough at the scheme's own step. Its reach stays
    // within taubnd (unless the floor is larger).
    if (type == 2) h *= kOneSidedStep;
    const double cap = zs.taubnd / reach_one;
    if (h > cap) h = std::fmax(cap, floor);
    if (big >= reach_one * h) {
      sym = 0;
      s = sgn_big;
    } else {
      const double hs = std::fmin(room_up, room_dn) / reach_sym;
      const double ho = big / reach_one;
      sym = hs >= ho;
      h = sym ? hs : ho;
      s = sgn_big;
    }
  }
  if (!(h > 0)) return p;
  p.h = h;
  // the scheme's own formula needs neither the points nor the weights
  if (p.standard) return p;
  if (sym) {
    const double off3[6] = {-1, 1, -2, 2, -4, 4};
    const double off2[2] = {1, -1};
    const double* off = type == 2 ? off2 : off3;
    p.count = type == 2 ? 2 : 6;
    for (int e = 0; e < p.count; e++) p.at[e] = xi + off[e] * h;
  } else {
    p.count = reach_one + 1;
    for (int e = 0; e < p.count; e++) p.at[e] = e == 0 ? xi : xi + s * e * h;
  }
  // the points must lie inside the bounds and differ from each other
  double t[7];
  for (int e = 0; e < p.count; e++) {
    p.at[e] = std::fmin(up, std::fmax(lo, p.at[e]));
    t[e] = p.at[e] - xi;
    for (int f = 0; f < e; f++)
      if (t[f] == t[e]) {
        p.count = 0;
        return p;
      }
  }
  for (int e = 0; e < p.count; e++) p.wt[e] = lagrange_slope(t, p.count, e);
  return p;
}

namespace {

int needs_base(const double* xu) {
  for (int i = 1; i <= zs.n; i++) {
    const DiffPlan p = plan_difference(i, xu[i]);
    if (!p.standard && p.count > 0 && p.at[0] == xu[i]) return 1;
  }
  return 0;
}

}  // namespace

double diff_base_step(int difftype, double epsfcn) {
  double p = difftype == 1 ? 0.5 : (difftype == 2 ? 1.0 / 3.0 : 1.0 / 7.0);
  double h = 0.1 * std::pow(epsfcn, p);
  return h < 0.01 ? h : 0.01;
}

void set_derivative_flags(int analyt, int af, int ac) {
  zs.analyt_f = (af == 0 || af == 1) ? af : analyt != 0;
  zs.analyt_c = (ac == 0 || ac == 1) ? ac : analyt != 0;
  zs.analyt = zs.analyt_f && zs.analyt_c;
}

void evcon(int type, const int* list, const double* x, double* con, int* err) {
  to_user(x);
  econ(type, list, zs.xuser, con, err);
}

void evgradf(const double* x, double* g) {
  const int n = zs.n;
  double* xu = zs.xuser;
  const int known = zs.fx_known && x == zs.x;
  zs.fx_known = 0;
  to_user(x);
  zs.fgerr = 0;
  for (int i = 1; i <= n; i++) zs.gflat[i] = 0;
  if (zs.analyt_f) {
    egradf(xu, g);
    for (int i = 1; i <= n; i++)
      if (!std::isfinite(g[i])) zs.fgerr = 1;
  } else {
    zs.hdif = diff_base_step(zs.difftype, zs.epsfcn);
    // The value at the point itself, for the forward scheme always and for
    // the one-sided formulas near a bound: the main loop's when it says it
    // has it (fx_known), otherwise evaluated before any perturbation (so
    // that a caller's cache of the last point can serve it).
    double fb = 0;
    int have_fx = known;
    if (zs.difftype == 1 || needs_base(xu)) {
      fb = known ? zs.fx : objective();
      have_fx = 1;
    }
    // Where the value at the point is known, a component whose difference
    // values all lie within a few units of rounding of it is flat: the
    // differences round to nothing there and say nothing about the slope.
    const double fx = known ? zs.fx : fb;
    const double flat_tol = 4 * zs.eps * std::fabs(fx);
    auto near = [&](double v) { return std::fabs(v - fx) <= flat_tol; };
    for (int i = 1; i <= n && !zs.fgerr; i++) {
      const double xi = xu[i];
      const DiffPlan p = plan_difference(i, xi);
      int flat = have_fx && (p.standard || p.count > 0);
      if (p.standard) {
        const double h = p.h;
        if (zs.difftype == 1) {
          xu[i] = xi >= 0 ? xi + h : xi - h;
          const double fp = objective();
          g[i] = (fp - fb) / (xu[i] - xi);
          flat = flat && near(fp);
        } else if (zs.difftype == 2) {
          xu[i] = xi + h;
          const double fp = objective();
          xu[i] = xi - h;
          const double fm = zs.fgerr ? fp : objective();
          g[i] = (fp - fm) / (h + h);
          flat = flat && near(fp) && near(fm);
        } else {
          const double h2 = h + h, h4 = h2 + h2;
          double f[6];
          const double at[6] = {xi - h, xi + h, xi - h2, xi + h2, xi - h4,
                                xi + h4};
          for (int e = 0; e < 6; e++) {
            xu[i] = at[e];
            f[e] = zs.fgerr ? 0 : objective();
            flat = flat && near(f[e]);
          }
          g[i] = extrapolate((f[1] - f[0]) / (h + h),
                             (f[3] - f[2]) / (h2 + h2),
                             (f[5] - f[4]) / (h4 + h4));
        }
      } else {
        g[i] = 0;
        for (int e = 0; e < p.count && !zs.fgerr; e++) {
          double fe = fb;  // the point itself
          if (p.at[e] != xi) {
            xu[i] = p.at[e];
            fe = objective();
          }
          g[i] += p.wt[e] * fe;
          flat = flat && near(fe);
        }
      }
      zs.gflat[i] = flat;
      xu[i] = xi;
    }
  }
  for (int i = 1; i <= n; i++) g[i] *= zs.xsc[i];
}

void evgradc(const int* list, int shift, const double* x, double** gm) {
  const int n = zs.n, cnt = list[0];
  double* xu = zs.xuser;
  to_user(x);
  zs.cgerr = 0;
  if (zs.analyt_c) {
    econgrad(list, shift, xu, gm);
    for (int j = 1; j <= cnt; j++) {
      const int c = shift + list[j];
      for (int i = 1; i <= n; i++) {
        gm[i][c] *= zs.xsc[i];
        if (!std::isfinite(gm[i][c]) && zs.cgerr == 0) zs.cgerr = list[j];
      }
    }
    return;
  }
  zs.hdif = diff_base_step(zs.difftype, zs.epsfcn);
  double** v = zs.dnc;
  // v[0] holds the values at the point itself, for the forward scheme and
  // the one-sided formulas, taken before any perturbation; the other
  // points use v[1 ...]
  if (zs.difftype == 1 || needs_base(xu)) constraints(list, v[0]);
  for (int i = 1; i <= n && !zs.cgerr; i++) {
    const double xi = xu[i];
    const DiffPlan p = plan_difference(i, xi);
    if (p.standard) {
      const double h = p.h;
      if (zs.difftype == 1) {
        xu[i] = xi >= 0 ? xi + h : xi - h;
        constraints(list, v[1]);
        const double step = xu[i] - xi;
        for (int j = 1; j <= cnt; j++) {
          const int k = list[j];
          gm[i][shift + k] = (v[1][k] - v[0][k]) * zs.xsc[i] / step;
        }
      } else if (zs.difftype == 2) {
        xu[i] = xi + h;
        constraints(list, v[1]);
        xu[i] = xi - h;
        if (!zs.cgerr) constraints(list, v[2]);
        for (int j = 1; j <= cnt; j++) {
          const int k = list[j];
          gm[i][shift + k] = (v[1][k] - v[2][k]) * zs.xsc[i] / (h + h);
        }
      } else {
        const double h2 = h + h, h4 = h2 + h2;
        const double at[6] = {xi - h, xi + h, xi - h2, xi + h2, xi - h4,
                              xi + h4};
        // each pair of values in v[1], v[2]; the quotients of the steps h
        // and 2h in v[3], v[4] (v[0] keeps the base values)
        for (int e = 0; e < 6 && !zs.cgerr; e += 2) {
          xu[i] = at[e];
          constraints(list, v[1]);
          xu[i] = at[e + 1];
          if (!zs.cgerr) constraints(list, v[2]);
          const double span = e == 0 ? h + h : (e == 2 ? h2 + h2 : h4 + h4);
          for (int j = 1; j <= cnt; j++) {
            const int k = list[j];
            const double q = (v[2][k] - v[1][k]) / span;
            if (e == 0) {
              v[3][k] = q;
            } else if (e == 2) {
              v[4][k] = q;
            } else {
              gm[i][shift + k] = extrapolate(v[3][k], v[4][k], q) * zs.xsc[i];
            }
          }
        }
      }
    } else {
      for (int j = 1; j <= cnt; j++) gm[i][shift + list[j]] = 0;
      for (int e = 0; e < p.count && !zs.cgerr; e++) {
        const double* ve = v[0];  // the point itself
        if (p.at[e] != xi) {
          xu[i] = p.at[e];
          constraints(list, v[1]);
          ve = v[1];
        }
        for (int j = 1; j <= cnt; j++) {
          const int k = list[j];
          gm[i][shift + k] += p.wt[e] * ve[k] * zs.xsc[i];
        }
      }
    }
    xu[i] = xi;
  }
}

}  // namespace zefmin
