// Hooks through which the solver reaches the user's problem.
//
// The R binding implements them by calling the user's evaluation function and
// per-step callback; the C++ unit tests implement them with a test double.
// Points are 1-based arrays of n + 1 doubles in user (unscaled) variables.
#ifndef ZEFMIN_HOOKS_H
#define ZEFMIN_HOOKS_H

namespace zefmin {

// Copies n, nlin, nonlin, iterma, nstep and hessian into the solver state.
void user_init_size();
// Copies start point, bounds, linear coefficients, parameters and name.
void user_init();
// Trace levels, nreset and the check of fnscale.
void setup();

// Objective value at x (divided by fnscale); sets zs.ferr when reported.
void ef(const double* x, double* fx);
// Objective gradient at x (divided by fnscale) into g[1..n].
void egradf(const double* x, double* g);
// Values of nonlinear constraints: type 1 all, type 2 those in clist.
// con and err are indexed by constraint number.
void econ(int type, const int* clist, const double* x, double* con, int* err);
// Gradients of the listed nonlinear constraints into column shift + k of grad.
void econgrad(const int* clist, int shift, const double* x, double** grad);

// Hooks of a combined-evaluation mode; they do nothing.
void user_eval(const double* x, int mode);
void eval_extern(int mode);

// Text for the banner of the report files after the problem's name (the
// caller's note on the problem the solver sees, e.g. its scaling), or null.
const char* banner_note();

// Per-step report to the caller; *cont = 0 asks the solver to stop.
void newx(const double* x, const double* u, int itstep, double** table,
          int* cont);
// Builds the final result from the solver state.
void solchk();

}  // namespace zefmin

#endif
