// What the numerical-differentiation folder offers: the evaluation wrappers
// between the solver's scaled variables and the user's coordinates, the
// objective gradient and the constraint gradients (the user's or
// differenced), the plan of one difference, and the Hessian estimate.
#ifndef ZEFMIN_NUMDIFF_H
#define ZEFMIN_NUMDIFF_H

#include "../solver/state.h"

namespace zefmin {

// ---- evaluate.cpp
void evcon(int type, const int* list, const double* x, double* con, int* err);
void evgradf(const double* x, double* g);
void evgradc(const int* list, int shift, const double* x, double** gm);
// The derivative flags of a solve from the host's values: af and ac (0 or
// 1) say whether the objective and the constraint gradients are analytic;
// any other value (a control the host did not give) follows analyt.
void set_derivative_flags(int analyt, int af, int ac);

// ---- plan.cpp
// The points of the difference of variable i at xi (user coordinates) and
// their weights, inside the bounds of the variable: the derivative is the
// sum of wt[e] times the function at at[e]. `standard`: the scheme's own
// points and formula apply with step h (interior point, step not raised to
// the floor of a few units of rounding of xi); points and weights are then
// not filled. Otherwise count 0 means that the variable is not differenced
// (fixed, or a box too narrow for two distinct points). Uses zs.hdif and
// zs.difftype.
struct DiffPlan {
  int count;
  int standard;
  double h;
  double at[7];
  double wt[7];
};
DiffPlan plan_difference(int i, double xi);
// The same plan for a variable with the bounds xlow, xup (on where xlow_on,
// xup_on) and the scale sc, by the scheme difftype with the base step hdif,
// the reach taubnd and the rounding unit eps: the rule itself, without the
// state.
DiffPlan plan_difference(double xi, double xlow, double xup, int xlow_on,
                         int xup_on, double sc, int difftype, double hdif,
                         double taubnd, double eps);

// Base relative difference step for a scheme (shared with the Hessian).
double diff_base_step(int difftype, double epsfcn);

// ---- engine.cpp
// A function of the user coordinates zs.xuser with values at the
// components list[1..list[0]] (the objective: the one component 1, the
// constraints: their numbers), and what the engine does with its
// differences. Plain data: it lives in frames that call into the host.
struct DiffFunction {
  // Values of the listed components at zs.xuser into v[k]; returns nonzero
  // when the evaluation failed (the function records the failure itself).
  int (*eval)(const int* list, double* v);
  const int* list;
  // Work rows, indexed like the components: v[0] the values at the point
  // itself, v[1] and v[2] those at a pair of points, v[3] and v[4] the
  // quotients of the first two pairs of the extrapolated scheme.
  double* v[5];
  // The values at the point when the caller has them, else null: they are
  // taken where the point itself is needed, instead of an evaluation.
  const double* known;
  // The derivative of component k by variable i goes to rows[i][shift + k],
  // or, without rows, to vec[i] (one component, k = 1).
  double** rows;
  int shift;
  double* vec;
  // The variable's scale xsc[i] enters each formula (the constraint
  // gradients); otherwise the caller scales the result (the objective
  // gradient). The two orders of rounding are kept as they have been.
  int scale_inside;
  // What a derivative holds once an evaluation failed (it is unusable
  // either way, but it is reported): 0, no point after the failure is
  // evaluated, no formula is applied beyond the failure's pair, and a point
  // not evaluated keeps what its row held; 1, the variable's formula is
  // completed with 0 for each point not evaluated, except that the second
  // point of a central pair repeats the first (a quotient of 0).
  int complete;
  // Per variable, or null: every value of its difference lay within a few
  // units of rounding of the value at the point (when that is known or
  // evaluated), so the difference cannot resolve the slope.
  int* flat;
};
// Differences of f by every variable at zs.xuser, which is left as it was,
// with the scheme zs.difftype and the plans of plan_difference (it sets
// zs.hdif). The values at the point are evaluated once, before any
// perturbation, when the forward scheme or a one-sided formula needs them.
// Stops after the first variable at which an evaluation failed; returns
// whether one did.
int difference_all(DiffFunction& f);

// ---- hessian.cpp
void eshess(const double* x, double** hess);

}  // namespace zefmin

#endif
