// The difference engine: forward, central or extrapolated central
// differences of a function with one or more values (the objective, the
// listed constraints) by every variable, inside the bounds of the
// variables (plan_difference), in one order of evaluations for every
// function.
//
// Points of variable i at xi with step h, in the order evaluated:
//   forward       xi + h (xi - h for xi < 0); the point itself first
//   central       xi + h, xi - h
//   extrapolated  xi - h, xi + h, xi - 2h, xi + 2h, xi - 4h, xi + 4h
//   one-sided     the plan's points in order; its point xi is the point
//                 itself, not evaluated again
#include <cmath>

#include "numdiff.h"

namespace zefmin {

namespace {

// Two-level Richardson extrapolation of the central quotients with steps
// h, 2h and 4h: (16 A1 - A2) / 15, A1 = (4F - G) / 3, A2 = (4G - H) / 3.
double extrapolate(double f, double g, double h) {
  return f + 0.4 * (f - g) + ((f - g) - (g - h)) / 45;
}

// Whether some variable at xu is differenced by a one-sided formula, which
// needs the value at the point itself.
int needs_base(const double* xu) {
  for (int i = 1; i <= zs.n; i++) {
    const DiffPlan p = plan_difference(i, xu[i]);
    if (!p.standard && p.count > 0 && p.at[0] == xu[i]) return 1;
  }
  return 0;
}

// Every listed value of row v lies within a few units of rounding of the
// reference value ref of its component.
int near_all(const int* list, const double* v, const double* ref) {
  for (int j = 1; j <= list[0]; j++) {
    const int k = list[j];
    const double tol = 4 * zs.eps * std::fabs(ref[k]);
    if (!(std::fabs(v[k] - ref[k]) <= tol)) return 0;
  }
  return 1;
}

void fill_listed(const int* list, double* to, const double* from) {
  for (int j = 1; j <= list[0]; j++) to[list[j]] = from[list[j]];
}

void zero_listed(const int* list, double* to) {
  for (int j = 1; j <= list[0]; j++) to[list[j]] = 0;
}

}  // namespace

int difference_all(DiffFunction& f) {
  const int n = zs.n;
  const int* list = f.list;
  const int cnt = list[0];
  double* xu = zs.xuser;
  double* const* v = f.v;
  zs.hdif = diff_base_step(zs.difftype, zs.epsfcn);

  int failed = 0;
  int have_base = f.known != nullptr;
  if (zs.difftype == 1 || needs_base(xu)) {
    if (f.known != nullptr)
      fill_listed(list, v[0], f.known);
    else
      failed = f.eval(list, v[0]) != 0;
    have_base = 1;
  }
  // the reference of the flat test: the caller's values, else those
  // evaluated at the point
  const double* ref = f.known != nullptr ? f.known : v[0];

  for (int i = 1; i <= n && !failed; i++) {
    const double xi = xu[i];
    const DiffPlan p = plan_difference(i, xi);
    const double s = f.scale_inside ? zs.xsc[i] : 1.0;
    double* out = f.rows != nullptr ? f.rows[i] + f.shift : f.vec + (i - 1);
    const int test_flat = f.flat != nullptr;
    int flat = have_base && (p.standard || p.count > 0);
    if (p.standard) {
      const double h = p.h;
      if (zs.difftype == 1) {
        xu[i] = xi >= 0 ? xi + h : xi - h;
        failed = f.eval(list, v[1]) != 0;
        const double step = xu[i] - xi;
        for (int j = 1; j <= cnt; j++) {
          const int k = list[j];
          out[k] = (v[1][k] - v[0][k]) * s / step;
        }
        if (test_flat) flat = flat && near_all(list, v[1], ref);
      } else if (zs.difftype == 2) {
        xu[i] = xi + h;
        failed = f.eval(list, v[1]) != 0;
        xu[i] = xi - h;
        if (!failed)
          failed = f.eval(list, v[2]) != 0;
        else if (f.complete)
          fill_listed(list, v[2], v[1]);
        for (int j = 1; j <= cnt; j++) {
          const int k = list[j];
          out[k] = (v[1][k] - v[2][k]) * s / (h + h);
        }
        if (test_flat)
          flat = flat && near_all(list, v[1], ref) && near_all(list, v[2], ref);
      } else {
        const double h2 = h + h, h4 = h2 + h2;
        const double at[6] = {xi - h, xi + h, xi - h2, xi + h2, xi - h4,
                              xi + h4};
        // each pair of values in v[1], v[2]; the quotients of the steps h
        // and 2h in v[3], v[4]
        for (int e = 0; e < 6 && (!failed || f.complete); e += 2) {
          xu[i] = at[e];
          if (!failed)
            failed = f.eval(list, v[1]) != 0;
          else
            zero_listed(list, v[1]);
          xu[i] = at[e + 1];
          if (!failed)
            failed = f.eval(list, v[2]) != 0;
          else if (f.complete)
            zero_listed(list, v[2]);
          if (test_flat)
            flat = flat && near_all(list, v[1], ref) &&
                   near_all(list, v[2], ref);
          const double span = e == 0 ? h + h : (e == 2 ? h2 + h2 : h4 + h4);
          for (int j = 1; j <= cnt; j++) {
            const int k = list[j];
            const double q = (v[2][k] - v[1][k]) / span;
            if (e == 0)
              v[3][k] = q;
            else if (e == 2)
              v[4][k] = q;
            else
              out[k] = extrapolate(v[3][k], v[4][k], q) * s;
          }
        }
      }
    } else {
      for (int j = 1; j <= cnt; j++) out[list[j]] = 0;
      for (int e = 0; e < p.count && !failed; e++) {
        const double* ve = v[0];  // the point itself
        if (p.at[e] != xi) {
          xu[i] = p.at[e];
          failed = f.eval(list, v[1]) != 0;
          ve = v[1];
        }
        for (int j = 1; j <= cnt; j++) {
          const int k = list[j];
          out[k] += p.wt[e] * ve[k] * s;
        }
        if (test_flat) flat = flat && near_all(list, ve, ref);
      }
    }
    if (test_flat) f.flat[i] = flat;
    xu[i] = xi;
  }
  return failed;
}

}  // namespace zefmin
