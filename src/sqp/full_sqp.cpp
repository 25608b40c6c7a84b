// The regularized full SQP step: the direction from the QP with slack
// variables when the active gradients are dependent or a step has failed,
// and the repetition of a step whose QP failed.
#include <cmath>

#include "../linalg/linalg.h"
#include "../qp/qp.h"
#include "sqp.h"
#include "../report/report.h"

namespace zefmin {

namespace {

inline double* row() { return zs.itinfo[zs.step_nr]; }

// The end of a failed QP (qpterm -1, -2, -3) when d is negligible near a
// feasible point: QP_NO_DESCENT, QP_INFEASIBLE, QP_WORKING_SET_SINGULAR.
inline Status qp_failure_end(int qpterm) {
  return static_cast<Status>(qpterm + QP_NO_DESCENT + 1);
}

}  // namespace

FullSqpExit full_sqp_step() {
  SolverState& z = zs;

  row()[IT_SING] = 1;
  z.singular = 1;
  z.scf0 = 1;
  if (z.phase > 0) z.phase = 0;

  // rescale the objective when the point is still far from feasible
  if (z.phase >= 0 && z.upsi > z.tau0 / 2) {
    double scf_before = z.scf;
    rescale_objective(full_sqp_scaling());
    if (z.scf != scf_before) {
      z.scf0 = z.scf / scf_before;
      row()[IT_SCF0] = z.scf;
    }
  }
  row()[IT_INFEAS] = z.upsi;
  if (trace_on()) tracecase(TR_FULL_SQP_ENTRY);
  row()[IT_COND_R] = -1;
  row()[IT_COND_H] = cond_factor();
  if (trace_on()) tracecase(TR_CONDITIONS);

  double tauqp_saved = z.tauqp;
  int clow_saved = z.clow;
  for (int c = 1; c <= 2 * z.nres; c++) z.u[c] = 0;
  for (int i = 1; i <= z.n; i++) z.dd[i] = 0;

  o8qpdu();

  if (z.dnorm == 0 && z.qpterm == 1 && end_code() == KKT_RELAXED_SINGULAR)
    return FS_RETURN;

  // d is negligible against the current point (xnorm may still be that of
  // an earlier point, or 0 in step 1)
  const double xn = norm_range(1, z.n, z.x);
  const double small = z.epsx * ((xn < 1 ? xn : 1) + z.epsx);

  if (z.dnorm > small || z.qpterm >= 0) {
    // a usable direction
    row()[IT_UMIN] = 0;
    z.dropnext[0] = 0;
    if (z.te0 && !z.silent) traceline();
    if ((z.qpterm == -3 || z.qpterm >= 0) && z.scf != 0)
      z.b2n = lagrangian_norm() / z.scf;
    else
      z.b2n = -1;
    if (trace_on()) {
      tracecase(TR_ACTIVE_CONSTRAINTS);
      tracecase(TR_FULL_SQP_EXIT);
    }
    if (z.b2n == -1) z.b2n = z.eps / z.tol;
    if (z.qpterm < 0) {
      if (messages_on()) putmsg(MSG_QP_INCOMPLETE);
    } else if (z.dnorm <= 0.01 * small) {
      z.optite = z.upsi <= z.nres * z.delmin ? SMALL_CORRECTION_SINGULAR
                                              : SMALL_CORRECTION_INFEASIBLE;
      return FS_RETURN;
    }
    tauqp_rule_full(tauqp_saved, clow_saved);
    z.b2n0 = z.b2n;
    z.umin = 0;
    if (z.qpterm < 1)
      z.compl_ = 1;
    else
      compl_measure();
    return FS_STEP_ALONG_D;
  }

  // d is negligible and the QP failed
  if (z.qpretry) {
    z.optite = z.upsi < z.nres * z.delmin ? qp_failure_end(z.qpterm)
                                          : SMALL_DESCENT_INFEASIBLE;
    if (trace_on()) tracecase(TR_SMALL_CORRECTION);
    return FS_RETURN;
  }
  z.qpretry = 1;
  for (int c = 1; c <= 2 * z.nres; c++) z.w[c] = 1;
  // the merit values of the repeated step under the new weights
  z.psi = penalty_sum(z.res, z.w);
  z.psist = penalty_sum(z.resst, z.w);
  z.lastchg = z.step_nr;
  restart_metric();
  z.retry = 1;
  z.tauqp = 1;
  restore_step_active_set();
  return z.scf != 0 ? FS_STEP_HEAD : FS_PHASE_HEAD;
}

}  // namespace zefmin
