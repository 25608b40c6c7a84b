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
// Base relative difference step for a scheme (shared with the Hessian).
double diff_base_step(int difftype, double epsfcn);
// The derivative flags of a solve from the host's values: af and ac (0 or
// 1) say whether the objective and the constraint gradients are analytic;
// any other value (a control the host did not give) follows analyt.
void set_derivative_flags(int analyt, int af, int ac);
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

// ---- hessian.cpp
void eshess(const double* x, double** hess);

}  // namespace zefmin

#endif
