// Evaluation wrappers between the solver's scaled variables x and the user
// coordinates xuser = x * xsc, with gradients by the user's functions or by
// the difference engine (engine.cpp): the objective is a function with one
// value, the listed constraints one with a value per constraint.
//
// A gradient that is not finite, or a failed evaluation (error indicator
// or a value that is not finite) at a point of the differences, marks the
// gradient as unusable: zs.fgerr for the objective, zs.cgerr (the
// constraint number) for the constraints. The main loop ends the run on
// either.
#include <cmath>

#include "../solver/hooks.h"
#include "numdiff.h"

namespace zefmin {

namespace {

void to_user(const double* x) {
  for (int i = 1; i <= zs.n; i++) zs.xuser[i] = x[i] * zs.xsc[i];
}

// The objective at xuser into v[1]; a failed evaluation (error indicator
// or a value that is not finite) sets zs.fgerr.
int objective(const int*, double* v) {
  double f;
  zs.ferr = 0;
  ef(zs.xuser, &f);
  if (zs.ferr || !std::isfinite(f)) zs.fgerr = 1;
  zs.ferr = 0;
  v[1] = f;
  return zs.fgerr;
}

// Values of the listed constraints at xuser into con; the first listed
// constraint whose evaluation failed (error indicator or a value that is
// not finite) goes to zs.cgerr.
int constraints(const int* list, double* con) {
  for (int j = 1; j <= list[0]; j++) zs.dnerr[list[j]] = 0;
  econ(2, list, zs.xuser, con, zs.dnerr);
  for (int j = 1; j <= list[0]; j++) {
    int k = list[j];
    if ((zs.dnerr[k] || !std::isfinite(con[k])) && zs.cgerr == 0) zs.cgerr = k;
  }
  return zs.cgerr != 0;
}

// The objective's one component.
const int kObjective[2] = {1, 1};

}  // namespace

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
    // The value at the point is the main loop's when it says it has it
    // (fx_known); otherwise the engine evaluates it where it is needed,
    // before any perturbation (so that a caller's cache of the last point
    // can serve it). The flat flags of the components come along.
    double rows[5][2] = {};
    const double fx[2] = {0, zs.fx};
    DiffFunction f = {objective, kObjective,
                      {rows[0], rows[1], rows[2], rows[3], rows[4]},
                      known ? fx : nullptr, nullptr, 0, g, 0, 1, zs.gflat};
    difference_all(f);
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
  double** v = zs.dnc;
  DiffFunction f = {constraints, list, {v[0], v[1], v[2], v[3], v[4]},
                    nullptr, gm, shift, nullptr, 1, 0, nullptr};
  difference_all(f);
}

}  // namespace zefmin
