// The problem record of one call_zefmin call and the helpers of the R
// binding that the entry point, the adapters and the result builder share.
//
// Only the files of binding/ include R headers. Frames that call into R (or
// raise an R error) hold plain data only: an R error unwinds by longjmp.
#ifndef ZEFMIN_BINDING_PROBLEM_H
#define ZEFMIN_BINDING_PROBLEM_H

#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

#include "../solver/options.h"

namespace zefmin {

// The binding's own evaluation of the user's functions (evaluator.cpp).
struct NativeEvaluator;

// The solver's stand-in for infinity: a bound at or beyond it in magnitude
// is no bound, and the binding stores an absent bound as -/+ this value. R
// holds the same number (.solver_infinity, R/bridge.R), which the entry
// point solver_infinity reports for the test that they agree.
const double kSolverInfinity = 1e20;

// The call's data and control values, in R's transient memory (R_alloc):
// released by R when call_zefmin returns. The options of the registry
// (options.def) are the members of Options.
struct ProblemRecord : Options {
  int n;       // number of variables (length of par)
  int nlin;    // number of linear constraints
  int nonlin;  // number of nonlinear constraints
  char name[41];  // problem name, at most 40 characters; empty without files
  double* par;      // n start values, 0-based
  double* lower;    // n + nlin + nonlin lower bounds; not finite -> -1e20
  double* upper;    // same layout; not finite -> +1e20
  double* lincoef;  // constraint i (1-based) at (i-1)*n ... i*n-1
  int nofiles;
  int append;    // control "report.append": append to the report files
  int analyt_f;  // control "analyt.gr": the objective gradient is analytic
  int analyt_c;  // control "analyt.jac": the constraint gradients are
  int traced;    // the last step the trace has printed
  int batch;     // evalfun answers for all nonlinear constraints at once
  // control "scaling.note": the banner's note on the scaled problem, in the
  // control list's own memory (protected as an argument of the call); null
  // for none
  const char* note;
  SEXP Renv;     // where R closures are evaluated
  SEXP evalfun;  // objective, constraints and their gradients (a function)
  // the user's functions evaluated by the binding itself, when zefmin()
  // gave them in place of an evaluation function; null otherwise
  NativeEvaluator* native;
  SEXP accfun;   // per-step callback
  SEXP result;   // the final result list (set by solchk); R_NilValue before
  SEXP keep;     // protected one-element list that keeps `result` reachable
};

// The record of the running call; null before the first call. Nothing may
// use it once call_zefmin has returned.
extern ProblemRecord* probrec;

// Calls the R function `fn` with the single argument `arg`, evaluated in
// `env`. The result is unprotected.
SEXP myeval(SEXP fn, SEXP arg, SEXP env);

// Sets the names attribute of v (protected by the caller) from `len` C
// strings.
void set_names(SEXP v, const char* const* names, int len);

// The evaluator of the user's functions described by the list `desc` that
// zefmin() builds (.native_evaluator, R/evaluator.R), for n variables and m
// nonlinear constraints; in transient memory.
NativeEvaluator* native_evaluator(SEXP desc, int n, int m);
// The requests of the adapters at the solver's point y[1..n]: the
// objective's value in the user's units (*err set to 1 for a value that is
// not finite), its gradient in the solver's variables divided by fnscale,
// the scaled values of the constraints of clist (all of them for null,
// error flags into err) and their gradients into column shift + k of grad.
void native_value(NativeEvaluator* e, const double* y, double* val, int* err);
void native_gradient(NativeEvaluator* e, const double* y, double* g,
                     double fnscale);
void native_constraints(NativeEvaluator* e, const int* clist,
                        const double* y, double* con, int* err);
void native_jacobian(NativeEvaluator* e, const int* clist, int shift,
                     const double* y, double** grad);
// The calls of each user function so far (fn, gr, con, con.jac) and the
// user's answers at the solver's point y that the caches hold: a new,
// unprotected list (calls, x, f, c, g, J; NULL for an answer not held),
// with the values of fn and con held at the points that differ from y in
// one coordinate (f_near, c_near: index, at, values; NULL for none).
SEXP native_info(NativeEvaluator* e, const double* y);

// Signals an R error condition of class c(cls, "error", "condition") with
// the message `msg` and no call, so that R can catch it by its class; does
// not return (it unwinds by longjmp like Rf_error).
[[noreturn]] void raise_condition(const char* cls, const char* msg);

// A new, unprotected result list of 40 named elements (see result.cpp).
SEXP make_result(int row, double** table, const double* x,
                 const double* gradf, const double* u, const double* w,
                 double** amat, double** hmat, const char* message,
                 double runtime);

// Termination text of a termination code, truncated toward zero.
const char* optite_text(double optite);

// The name of column c (1 ... IT_COLS) of the history table: the name of
// its element in the result list ("step.nr" ... "infeas").
const char* history_name(int c);

// What the R layer cannot know after teardown: the evaluation counters,
// the Kuhn-Tucker measures at the end, the final active set and (with
// control "history") the history table; a new, unprotected list.
SEXP run_info();

// One console line for step k of the history table (with control
// "trace"), preceded by a header the first time; a step already printed
// (a repeated step reports its number again) is skipped. `final`: k is the
// last step of the finished run.
void trace_step(int k, int final);

}  // namespace zefmin

// The entry points that R calls through .Call (registered in entry.cpp).
extern "C" {
SEXP call_zefmin(SEXP par, SEXP nlin_s, SEXP nonlin_s, SEXP nofiles_s,
                 SEXP name_s, SEXP namelen_s, SEXP lower_s, SEXP upper_s,
                 SEXP lincoef_s, SEXP control, SEXP accfun, SEXP evalfun,
                 SEXP Renv);
SEXP teardown();
SEXP solve_running();
SEXP optite_message(SEXP codes);
// The table of the termination codes (entry.cpp).
SEXP status_table();
// The core's own rules for R (core_rules.cpp).
SEXP start_in_bounds(SEXP x, SEXP lower, SEXP upper, SEXP del0);
SEXP difference_steps(SEXP y, SEXP lower, SEXP upper, SEXP difftype,
                      SEXP epsfcn, SEXP taubnd);
SEXP solver_infinity();
// The options' registry (options.def) as a list of columns: key, type,
// where, r_default, solver_default (NA for NA or none), range, doc.
SEXP option_registry();
// The result's tables of the constraints by kind (result.cpp).
SEXP result_tables(SEXP u, SEXP act, SEXP lo, SEXP up, SEXP labels);
// The verdict's measures with the solver's multipliers where they are
// simple (result.cpp).
SEXP kkt_solver_pass(SEXP x, SEXP g, SEXP f, SEXP delta, SEXP f0, SEXP value,
                     SEXP lower, SEXP upper, SEXP size, SEXP reach, SEXP u,
                     SEXP fixed, SEXP epsx, SEXP delmin);
// The sizes of the variables in the verdict's test (result.cpp).
SEXP variable_sizes(SEXP x, SEXP x0, SEXP f0, SEXP g0);
// The bounds of the variables in the scaled variables (result.cpp).
SEXP scaled_bounds(SEXP lo, SEXP up, SEXP ps);
// Whether bound arguments are single plain doubles (result.cpp).
SEXP plain_numbers(SEXP args);
// The automatic variable scales of a point without bounds (result.cpp).
SEXP auto_parscale_unbounded(SEXP x, SEXP lo, SEXP up, SEXP band,
                             SEXP limits);
}

#endif
