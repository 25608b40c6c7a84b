// What the SQP folder offers: the main loop and its parts (step
// preparation, active set, multipliers and direction, penalty weights, the
// full SQP step, the quasi-Newton update) and the checks of its end.
#ifndef ZEFMIN_SQP_H
#define ZEFMIN_SQP_H

#include "../solver/state.h"

namespace zefmin {

// ---- step_prep.cpp
void direction_norms();
void step_bound();
void penalty_dirder();
void lagrangian_gradient(double* g);

// ---- active_set.cpp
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

// ---- multipliers.cpp
// v (zs.wv) and y (zs.wy) of the latest estimate feed regular_direction.
void infsum_measure();
void estimate_multipliers();
void compl_measure();
void regular_direction();
void second_order_correction();
// ||scf*gradf - sum (u_lower - u_upper) * grad c_i|| (without the division).
double lagrangian_norm();
// Whether the relaxed Kuhn-Tucker end at a singular point (code 3) may be
// taken: the point is feasible within delmin, or the correction d is
// negligible against x (no step makes it more feasible).
int singular_end_allowed();

// ---- weights.cpp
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

// ---- full_sqp.cpp
// Where the main loop goes on after a full SQP step.
enum FullSqpExit { FS_RETURN, FS_STEP_ALONG_D, FS_STEP_HEAD, FS_PHASE_HEAD };
FullSqpExit full_sqp_step();

// ---- main_loop.cpp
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

// ---- quasi_newton.cpp
void bfgs_update();
void restart_metric();

}  // namespace zefmin

#endif
