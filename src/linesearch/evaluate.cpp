// Evaluation wrappers between the solver's scaled variables x and the user
// coordinates xuser = x * xsc, with gradients by the user's functions or by
// forward, central or extrapolated central differences.
#include <cmath>

#include "../solver/hooks.h"
#include "../solver/host.h"
#include "../solver/routines.h"

namespace zefmin {

namespace {

// The result goes into the shared vector zs.xuser, so a call discards the point held there before.
// The difference loops below then shift single entries of that vector in place.
void to_user(const double* x) {
  for (int i = 1; i <= zs.n; i++) zs.xuser[i] = x[i] * zs.xsc[i];
}

// Difference step for a variable at xi (user coordinates). The extrapolated
// scheme reaches out to 4h, so its bound is a quarter of taubnd.
double diff_step(double xi) {
  // The 1 keeps the step from vanishing at xi = 0, and for large xi the step grows in proportion.
  // With hdif = 1e-5, xi = 0 gives 1e-5 and xi = 99 gives 1e-3; xi = 9999 would give 0.1 and is
  // cut to 0.01.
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
  // Multiplied out, the weights are (64 F - 20 G + H) / 45, which sum to 1. Written as F plus
  // corrections, the result is exactly F when the three quotients agree.
  return f + 0.4 * (f - g) + ((f - g) - (g - h)) / 45;
}

double objective() {
  double f;
  ef(zs.xuser, &f);
  return f;
}

// Values of the listed constraints at xuser into con; an evaluation error
// of any of them is fatal here.
void constraints(const int* list, double* con) {
  // list[0] is the number of constraints and list[1..] their numbers; con and dnerr are indexed by
  // those numbers, not by the position in the list.
  for (int j = 1; j <= list[0]; j++) zs.dnerr[list[j]] = 0;
  econ(2, list, zs.xuser, con, zs.dnerr);
  for (int j = 1; j <= list[0]; j++) {
    int k = list[j];
    if (zs.dnerr[k]) {
      internal_error("zefmin: error in evaluating nonlinear user function "
                     "%i during numerical differentiation", k);
    }
  }
}

}  // namespace

// The exponents balance the noise epsfcn / h against truncation errors of order h, h^2 and h^6.
// For the extrapolated scheme, epsfcn = 1e-14 gives 0.1 * 1e-2 = 1e-3.
double diff_base_step(int difftype, double epsfcn) {
  double p = difftype == 1 ? 0.5 : (difftype == 2 ? 1.0 / 3.0 : 1.0 / 7.0);
  double h = 0.1 * std::pow(epsfcn, p);
  return h < 0.01 ? h : 0.01;
}

// An af or ac of 0 or 1 overrides analyt; other values defer to it. So analyt = 1, af = -1, ac = 0
// gives analyt_f = 1, analyt_c = 0 and a combined flag of 0.
void set_derivative_flags(int analyt, int af, int ac) {
  zs.analyt_f = (af == 0 || af == 1) ? af : analyt != 0;
  zs.analyt_c = (ac == 0 || ac == 1) ? ac : analyt != 0;
  zs.analyt = zs.analyt_f && zs.analyt_c;
}

// Unlike in constraints() above, evaluation errors are left in err for the caller to judge.
void evcon(int type, const int* list, const double* x, double* con, int* err) {
  to_user(x);
  econ(type, list, zs.xuser, con, err);
}

void evgradf(const double* x, double* g) {
  const int n = zs.n;
  double* xu = zs.xuser;
  to_user(x);
  if (zs.analyt_f) {
    egradf(xu, g);
  } else {
    zs.hdif = diff_base_step(zs.difftype, zs.epsfcn);
    if (zs.difftype == 1) {
      const double fb = objective();
      for (int i = 1; i <= n; i++) {
        const double xi = xu[i], h = diff_step(xi);
        // Stepping away from zero keeps the sign of the coordinate. The quotient divides by the
        // difference actually stored, since xi + h is rounded.
        xu[i] = xi >= 0 ? xi + h : xi - h;
        const double fp = objective();
        g[i] = (fp - fb) / (xu[i] - xi);
        // Putting back the saved value, rather than subtracting h, leaves no rounding residue for
        // the next variable.
        xu[i] = xi;
      }
    } else if (zs.difftype == 2) {
      for (int i = 1; i <= n; i++) {
        const double xi = xu[i], h = diff_step(xi);
        xu[i] = xi + h;
        const double fp = objective();
        xu[i] = xi - h;
        const double fm = objective();
        g[i] = (fp - fm) / (h + h);
        xu[i] = xi;
      }
    } else {
      for (int i = 1; i <= n; i++) {
        const double xi = xu[i], h = diff_step(xi);
        const double h2 = h + h, h4 = h2 + h2;
        double f[6];
        const double at[6] = {xi - h, xi + h, xi - h2, xi + h2, xi - h4,
                              xi + h4};
        for (int e = 0; e < 6; e++) {
          xu[i] = at[e];
          f[e] = objective();
        }
        xu[i] = xi;
        g[i] = extrapolate((f[1] - f[0]) / (h + h), (f[3] - f[2]) / (h2 + h2),
                           (f[5] - f[4]) / (h4 + h4));
      }
    }
  }
  // Chain rule for xuser = x * xsc, needed for analytic and differenced gradients alike: a user
  // derivative of 0.5 with xsc = 100 becomes 50.
  for (int i = 1; i <= n; i++) g[i] *= zs.xsc[i];
}

// The gradient of constraint k goes to column shift + k of gm, with the variable as first index.
void evgradc(const int* list, int shift, const double* x, double** gm) {
  const int n = zs.n, cnt = list[0];
  double* xu = zs.xuser;
  to_user(x);
  if (zs.analyt_c) {
    econgrad(list, shift, xu, gm);
    for (int j = 1; j <= cnt; j++) {
      const int c = shift + list[j];
      for (int i = 1; i <= n; i++) gm[i][c] *= zs.xsc[i];
    }
    return;
  }
  zs.hdif = diff_base_step(zs.difftype, zs.epsfcn);
  // Work rows for the constraint values at the shifted points: the extrapolated scheme fills v[0]
  // to v[5], the other two only v[0] and v[1].
  double** v = zs.dnc;
  if (zs.difftype == 1) {
    constraints(list, v[0]);
    for (int i = 1; i <= n; i++) {
      const double xi = xu[i], h = diff_step(xi);
      xu[i] = xi >= 0 ? xi + h : xi - h;
      constraints(list, v[1]);
      // The signed step must be taken before xu[i] is restored below, or it would be zero.
      const double step = xu[i] - xi;
      for (int j = 1; j <= cnt; j++) {
        const int k = list[j];
        gm[i][shift + k] = (v[1][k] - v[0][k]) * zs.xsc[i] / step;
      }
      xu[i] = xi;
    }
  } else if (zs.difftype == 2) {
    for (int i = 1; i <= n; i++) {
      const double xi = xu[i], h = diff_step(xi);
      xu[i] = xi + h;
      constraints(list, v[0]);
      xu[i] = xi - h;
      constraints(list, v[1]);
      xu[i] = xi;
      for (int j = 1; j <= cnt; j++) {
        const int k = list[j];
        gm[i][shift + k] = (v[0][k] - v[1][k]) * zs.xsc[i] / (h + h);
      }
    }
  } else {
    for (int i = 1; i <= n; i++) {
      const double xi = xu[i], h = diff_step(xi);
      const double h2 = h + h, h4 = h2 + h2;
      const double at[6] = {xi - h, xi + h, xi - h2, xi + h2, xi - h4,
                            xi + h4};
      for (int e = 0; e < 6; e++) {
        xu[i] = at[e];
        constraints(list, v[e]);
      }
      xu[i] = xi;
      for (int j = 1; j <= cnt; j++) {
        const int k = list[j];
        const double d =
            extrapolate((v[1][k] - v[0][k]) / (h + h),
                        (v[3][k] - v[2][k]) / (h2 + h2),
                        (v[5][k] - v[4][k]) / (h4 + h4));
        gm[i][shift + k] = d * zs.xsc[i];
      }
    }
  }
}

}  // namespace zefmin
