// Declarations of the solver routines, grouped by the file that defines them.
// All of them work on the process-wide state `zs` (state.h).
#ifndef ZEFMIN_ROUTINES_H
#define ZEFMIN_ROUTINES_H

#include "state.h"

namespace zefmin {

// ---- version.cpp: the solver's name and version, the first line of both
// report files
extern const char* const BANNER;

// ---- solver/state.cpp: allocation and release
double* d1_malloc(int count, int zero);
int* i1_malloc(int count, int zero);
int* l1_malloc(int count, int zero);
double** d2_malloc(int rows, int cols);
void d1_free(double* p);
void i1_free(int* p);
void l1_free(int* p);
void d2_free(double** p, int rows);
void reset_state();  // every member of zs to zero / null
// Sets the extents nqpmax and nres2 from the dimensions n, nlin, nonlin and
// takes every work array.
void alloc_work();
void free_work();
void close_files();  // closes mesfile and protfile if open
// Ceiling of the bytes that the work arrays of one solve may take (8 GB): a
// problem that needs more is refused before anything is allocated, since an
// allocation that succeeds under overcommit can still kill the process once
// the pages are touched.
const double WORK_BYTES_MAX = 8e9;
// Bytes that alloc_work takes for a problem of these dimensions and limits.
double work_bytes(int n, int nlin, int nonlin, int iterma, int nstep,
                  int hessian);

// ---- solver/driver.cpp
void run_solver();
// Counts `work` operations of a long loop and lets the host check for an
// interrupt once about 1e7 have accumulated (some milliseconds). Call only
// where no object with a non-trivial destructor is alive.
void interrupt_point(double work);
// The 8-character report-file base name of `name` into base[9].
void report_basename(const char* name, char* base);
// The start values x[1..n] that lie outside their bounds low/up[1..n] moved
// into them: to the midpoint where both bounds are on (low_on, up_on), else
// 2 * del0 inside the one bound; returns whether any value moved.
int correct_start(int n, double* x, const double* low, const double* up,
                  const int* low_on, const int* up_on, double del0);
// del0 at most a quarter of every range low/up[1..nres] that is not an
// equality, the ranges of the variables 1..n in units of xsc.
double reduced_del0(double del0, int n, int nres, const double* low,
                    const double* up, const double* xsc);

// ---- solver/defaults.cpp
void set_defaults();

// ---- solver/eqstart.cpp
// The start-up pass: sets eqincons (and eqbad) when the fixed variables and
// linear equalities contradict each other, else opens the bounds of those
// that depend on the others.
void eqstart();
// The system G'y = b of neq equalities, for the consistency test: column j
// holds the gradient g[1..n] of constraint `id` and its right-hand side b,
// both divided by |g| (a zero gradient is kept as a zero column).
void put_equality(int j, int id, const double* g, double b);
// Decomposes the columns 1..neq by Householder reflections with column
// pivoting (rank into zs.rank) and returns whether the right-hand sides of
// the dependent equalities follow from those of the independent ones
// (within 2 n rho); when not, eqbad is the id of one that contradicts them.
int equalities_consistent(int neq);

// ---- sqp/kernels.cpp
double norm_range(int from, int to, const double* x);
double hypot(double p, double q);
void solve_r(int k, const double* b, double* y);
void solve_rt(int k, const double* b, double* y);
double solve_a(double** a, const double* b, double* x, int k);

// ---- qp/decompose.cpp
void decompose_active(int first, int last);
void apply_reflections(int direction, int first, int last, int m, double** qr,
                       const double* betaq, double* b);
double solve_factor_transposed(double** a, const double* b, double* y,
                               int count);

// ---- linesearch/evaluate.cpp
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
// The same plan for a variable with the bounds xlow, xup (on where xlow_on,
// xup_on) and the scale sc, by the scheme difftype with the base step hdif,
// the reach taubnd and the rounding unit eps: the rule itself, without the
// state.
DiffPlan plan_difference(double xi, double xlow, double xup, int xlow_on,
                         int xup_on, double sc, int difftype, double hdif,
                         double taubnd, double eps);

// ---- sqp/step_prep.cpp
void direction_norms();
void step_bound();
void penalty_dirder();
void lagrangian_gradient(double* g);

// ---- sqp/active_set.cpp
// Normalizer of constraint i: normgrad[i - n] for a general constraint, 1
// for a bound.
double side_norm(int i);
// Constraint i is an equality (low[i] == up[i]).
int is_equality(int i);
// Appends side c to actlist (and genlist, nonlist, cgrad row 0 as needed).
void activate_side(int c);
void update_del();
void activity_pass(double tol);
void second_tolerance();
void rebuild_dropnext();
void rebuild_active();

// ---- sqp/multipliers.cpp
// v (zs.wv) and y (zs.wy) of the latest estimate feed regular_direction.
void infsum_measure();
void estimate_multipliers();
void compl_measure();
void regular_direction();
void second_order_correction();
// ||scf*gradf - sum (u_lower - u_upper) * grad c_i|| (without the division).
double lagrangian_norm();

// ---- sqp/weights.cpp
// Penalty part P(r, omega) of the merit function.
double penalty_sum(const double* r, const double* omega);
// The largest penalty weight over all sides (0 without sides).
double largest_weight();
void update_weights();
void rescale_objective(double s);
// The proposals for rescale_objective: at the start of a regular step (the
// size of the largest constraint gradient against gfn), and in the full SQP
// step with phase >= 0 and upsi > tau0/2.
double step_start_scaling();
double full_sqp_scaling();
void init_eta();
void tauqp_rule_regular(int clow_before);
void tauqp_rule_full(double tauqp_saved, int clow_saved);
// Waiting period between two accepted weight decreases for n variables.
int decrease_distance(int n);

// ---- sqp/full_sqp.cpp
// Where the main loop goes on after a full SQP step.
enum FullSqpExit { FS_RETURN, FS_STEP_ALONG_D, FS_STEP_HEAD, FS_PHASE_HEAD };
FullSqpExit full_sqp_step();

// ---- sqp/main_loop.cpp
void sqp_main();
// The first variable (1 ... n) without a bound on that side whose magnitude
// has reached the stand-in for infinity (|x_i| >= big / 10), 0 for none.
int unbounded_variable();
// The last act of sqp_main, whatever the end: a variable at the stand-in
// for infinity makes the code -11 (unless the caller stopped the run, 8);
// a regular end (0 ... 7) with values that are not finite becomes -9 / -10,
// so does a no-progress end (5, 7) whose last steps were cut short by
// failed evaluations (lscut), and one at a point whose violation upsi
// exceeds nres * delmin (the feasibility tolerance of the Kuhn-Tucker tests)
// becomes -12; a failure becomes -13 when the equalities contradict each
// other (eqstart found it, or their linearizations at the returned point
// do after an end without progress at an infeasible point). The code
// before these checks stays in optite0. Last, the row of the last step gets
// the b2n that the end reports.
void honest_end();
// (max |a_ii| / min |a_ii|)^2, the condition estimate of the quasi-Newton
// matrix.
double cond_factor();
// Undoes the sides appended during a step that is to be repeated.
void restore_step_active_set();

// ---- linesearch/unimin.cpp
void unimin(double sig);
// The most trials one step-size selection can make before its step
// underflows: the first trial is at a step of at most 1, and every
// reduction at least halves the step, so after 1075 reductions it is 0 and
// every further trial repeats the one at the current point. (Enlargements
// double a step of 1 at most 11 times, up to sigla = 2048, and end the
// selection.) A larger nstep changes no run.
const int NSTEP_MAX = 1 + 1075 + 1;

// ---- qp/bfgs.cpp
void bfgs_update();
void restart_metric();

// ---- qp/qp_updates.cpp
void qp_add_constraint();
void qp_drop_constraint(int* list, int id);
void qp_step_directions(double* z);
void qp_dual_direction(double* v);
void invert_upper_into(int count, double** u, int size, double** t);

// ---- qp/qp_weights.cpp
void qp_weights_success(double feastol);
void qp_weights_failure(double feastol);

// ---- qp/dual_qp.cpp
void o8qpdu();

// ---- linesearch/hessian.cpp
void eshess(const double* x, double** hess);

// ---- report/output.cpp
// Protocol-file output (skipped when nofiles is set or the file is closed).
void prot_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Console output (only when intakt is set).
void cons_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Both destinations, same text.
void both_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Message-file output (skipped when the file is closed).
void mes_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// One destination of a report block, under that destination's gate:
// TO_FILE as prot_printf, TO_CONSOLE as cons_printf. Lets a block be
// written once per destination where the two copies differ.
enum ReportDest { TO_FILE = 0, TO_CONSOLE = 1 };
void dest_printf(int dest, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
// Messages and trace blocks are written only when neither silent nor
// nofiles is set (messages) / silent is not set and te2 is (trace).
int messages_on();
int trace_on();

// ---- report/messages.cpp
const char* termination_text(int code);
// The termination text of the run's end: that of its code, except for an
// end -9 / -10 on steps cut short at their trial points (cutend), which has
// a text of its own.
const char* end_text();
void putmsg(int code);

// ---- report/trace.cpp
void traceline();
void tracecase(int c);

// ---- report/final_report.cpp
void finalrep();

}  // namespace zefmin

#endif
