// The plan of one difference: the step of each scheme and, near a bound of
// the variable, the one-sided formula of the same order with its points and
// weights.
//
// The user's functions are never called outside the bounds of the
// variables: near a bound a difference uses the one-sided formula of the
// same order (or, where not even that fits, the widest step that fits), a
// fixed variable is not differenced (its component is 0), and the step
// never falls below a few units of rounding of the coordinate.
#include <cmath>

#include "numdiff.h"

namespace zefmin {

namespace {

// Difference step for a variable at xi (user coordinates). The extrapolated
// scheme reaches out to 4h, so its bound is a quarter of taubnd.
double diff_step(double xi, double hdif, int difftype, double taubnd) {
  double h = hdif * (1 + std::fabs(xi));
  if (h > 0.01) h = 0.01;
  double tb = (difftype == 1 || difftype == 2) ? taubnd : taubnd / 4;
  if (h > tb) h = tb;
  return h;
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

// The step factor of the one-sided three-point formula (see plan_difference).
const double kOneSidedStep = 2.0;

}  // namespace

DiffPlan plan_difference(int i, double xi) {
  return plan_difference(xi, zs.xlow[i], zs.xup[i], zs.xlow_on[i],
                         zs.xup_on[i], zs.xsc[i], zs.difftype, zs.hdif,
                         zs.taubnd, zs.eps);
}

// Offsets of the points in units of the step: forward {0, s}; central
// {1, -1} or one-sided {0, s, 2s}; extrapolated {-1, 1, -2, 2, -4, 4} or
// one-sided {0, s, ..., 6s}, s = +1 or -1 towards the side with room.
DiffPlan plan_difference(double xi, double xlow, double xup, int xlow_on,
                         int xup_on, double sc, int difftype, double hdif,
                         double taubnd, double eps) {
  DiffPlan p;
  p.count = 0;
  p.standard = 0;
  const double lo = xlow_on ? xlow * sc : -HUGE_VAL;
  const double up = xup_on ? xup * sc : HUGE_VAL;
  if (xlow_on && xup_on && !(xlow < xup)) return p;
  const double room_up = std::fmax(0.0, up - xi);
  const double room_dn = std::fmax(0.0, xi - lo);
  double h = diff_step(xi, hdif, difftype, taubnd);
  // a few units of rounding of xi at least: below that the points would
  // coincide with xi or each other
  const double floor = 8 * eps * std::fabs(xi);
  int raised = 0;
  if (h < floor) {
    h = floor;
    raised = 1;
  }
  const int type = difftype == 1 ? 1 : (difftype == 2 ? 2 : 3);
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
    const double cap = taubnd / reach_one;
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

double diff_base_step(int difftype, double epsfcn) {
  double p = difftype == 1 ? 0.5 : (difftype == 2 ? 1.0 / 3.0 : 1.0 / 7.0);
  double h = 0.1 * std::pow(epsfcn, p);
  return h < 0.01 ? h : 0.01;
}

}  // namespace zefmin
