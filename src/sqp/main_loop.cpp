// The SQP iteration: phase head, step head, regular iteration, the step
// along the direction, the decision after the step size and the work after
// an accepted step, until a termination condition holds.
//
// The blocks of one pass are separate functions that say where the loop
// goes next; `sqp_main` only dispatches. Every vector lives in the
// preallocated state: nothing is allocated here.
#include <cmath>

#include "../solver/hooks.h"
#include "../solver/host.h"
#include "../solver/solver.h"
#include "../linalg/linalg.h"
#include "../numdiff/numdiff.h"
#include "../qp/qp.h"
#include "../linesearch/linesearch.h"
#include "sqp.h"
#include "../report/report.h"

namespace zefmin {

namespace {

enum Next { GO_PHASE_HEAD, GO_STEP_HEAD, GO_STEP_ALONG_D, GO_FULL_STEP_TESTS, GO_ACCEPTED, GO_RETURN };

// The descent along d was negligible in this pass; the decision
// after a failed repetition keeps its code -1 only then.
int negligible_descent;

inline double* row() { return zs.itinfo[zs.step_nr]; }

void message(Msg code) {
  if (messages_on()) putmsg(code);
}

void trace(TraceBlock c) {
  if (trace_on()) tracecase(c);
}

// Euclidean norm of column `col` of a matrix over rows 1..n, scaled by its
// largest magnitude so that the squares cannot overflow; NaN or infinity
// when an entry is (as norm_range).
double column_norm(double** m, int col, int n) {
  double big = 0;
  for (int i = 1; i <= n; i++) {
    double v = std::fabs(m[i][col]);
    if (std::isnan(v)) return v;
    if (v > big) big = v;
  }
  if (big == 0 || std::isinf(big)) return big;
  double s = 0;
  for (int i = 1; i <= n; i++) {
    double v = m[i][col] / big;
    s += v * v;
  }
  return big * std::sqrt(s);
}

// Gradients of the nonlinear constraints in nonlist, with their counts,
// validity flags and normalizers. Gradients that are not usable (evgradc
// sets zs.cgerr) end the run: the callers test zs.cgerr afterwards.
void eval_listed_gradients() {
  zs.cgerr = 0;
  if (zs.nonlist[0] == 0) return;
  evgradc(zs.nonlist, zs.nlin, zs.x, zs.cgrad);
  if (zs.cgerr) return;
  for (int j = 1; j <= zs.nonlist[0]; j++) {
    int k = zs.nlin + zs.nonlist[j];
    zs.ncgeval[k]++;
    zs.gradok[k] = 1;
    double nrm = column_norm(zs.cgrad, k, zs.n);
    zs.normgrad[k] = nrm > 1 ? nrm : 1;
  }
}

// max |R_jj| / min |R_jj| over the active positions (-1 without, 1 for one).
double cond_r(int nr) {
  if (nr == 0) return -1;
  if (nr == 1) return 1;
  double dmax = 0, dmin = HUGE_VAL;
  for (int j = 1; j <= nr; j++) {
    double v = std::fabs(zs.diag[j]);
    if (v > dmax) dmax = v;
    if (v < dmin) dmin = v;
  }
  return dmax / dmin;
}

// The run ends because a gradient at the current point is not usable:
// message 27 (objective, code -9) or 28 (constraint zs.cgerr, code -10).
void gradient_failure(int constraint) {
  message(constraint ? MSG_CONSTRAINT_GRADIENT_FAILED
                     : MSG_OBJECTIVE_GRADIENT_FAILED);
  zs.optite = constraint ? CONSTRAINT_EVAL_ERROR : OBJECTIVE_EVAL_ERROR;
}

// The objective gradient at x, whose objective value fx is known, counted.
// Returns 0, with the end -9 set, when it is not usable.
int objective_gradient() {
  zs.fx_known = 1;
  evgradf(zs.x, zs.gradf);
  zs.ngeval++;
  if (!zs.fgerr) return 1;
  gradient_failure(0);
  return 0;
}

// The gradients of the nonlinear constraints in nonlist. Returns 0, with
// the end -10 set, when one is not usable.
int listed_gradients() {
  eval_listed_gradients();
  if (!zs.cgerr) return 1;
  gradient_failure(1);
  return 0;
}

// The rest of the row of a step that ends before the step along d (a
// Kuhn-Tucker end, the slow-progress end, a failed gradient), from the
// state, so that the row describes the returned point like that of a
// complete step. with_correction: the correction d has been computed.
void finish_row(int with_correction) {
  SolverState& z = zs;
  double* r = row();
  const int nr = z.actlist[0];
  r[IT_DEL] = z.del;
  r[IT_B2N0] = z.b2n0;
  r[IT_B2N] = z.b2n;
  r[IT_NR] = nr;
  if (r[IT_SING] == 0) r[IT_SING] = -1;
  r[IT_COND_R] = cond_r(z.rank < nr ? z.rank : nr);
  r[IT_COND_H] = cond_factor();
  r[IT_SCF0] = z.scf0;
  r[IT_XNORM] = with_correction ? z.xnorm : norm_range(1, z.n, z.x);
  r[IT_DNORM] = with_correction ? z.dnorm : 0;
  r[IT_PHASE] = z.phase;
  r[IT_CK] = z.clow;
  r[IT_WMAX] = largest_weight();
}

// Residuals, violations and the start active set at the start point.
// Returns 0 when the run ends here.
int start() {
  SolverState& z = zs;
  const int n = z.n, nres = z.nres;
  for (int i = 1; i <= n; i++) {
    z.d[i] = 0;
    z.d0[i] = 0;
  }
  z.step_nr = 0;
  z.upsi = z.psi = z.psi0 = z.sig0 = 0;
  z.fx = z.fx0 = 0;
  z.d0norm = 1;
  z.dnorm = 1;
  z.del = z.del0;
  z.tauqp = 1;
  z.actlist[0] = z.genlist[0] = z.nonlist[0] = z.dropnext[0] = z.violis[0] = 0;
  z.nflat = z.nsmall = z.nmod = z.nxslow = z.nktslow = 0;
  z.retry = 0;
  z.etaset = 0;
  z.fdef = -1;
  if (n > 100 || nres > 100) z.te3 = 0;
  for (int i = 1; i <= n; i++) z.perm[i] = z.perm1[i] = i;

  // equalities enter the active set with their lower side
  for (int i = 1; i <= nres; i++) {
    if (!is_equality(i)) continue;
    activate_side(2 * i - 1);
    if (i > n) z.cgrad[0][i - n] = 1;
    z.act[2 * i - 1] = z.act0[2 * i - 1] = 1;
    z.act[2 * i] = z.act0[2 * i] = 0;
  }

  // The progress tolerances follow the precision of the objective gradient.
  double t;
  if (z.analyt_f) {
    t = z.epsx < std::sqrt(z.eps) ? z.epsx : std::sqrt(z.eps);
  } else {
    double e2 = z.epsdif * z.epsdif;
    if (e2 > z.epsx) z.epsx = e2;
    t = z.epsdif;
  }
  t = t < 0.001 ? t : 0.001;
  z.tolx = 1000 * z.eps > t ? 1000 * z.eps : t;

  // residuals at x
  for (int i = 1; i <= n; i++) {
    z.res[2 * i - 1] = z.x[i] - z.xlow[i];
    z.res[2 * i] = z.xup[i] - z.x[i];
  }
  for (int k = 1; k <= z.nlin; k++) {
    double v = 0;
    for (int j = 1; j <= n; j++) v += z.cgrad[j][k] * z.x[j];
    z.res[2 * (n + k) - 1] = v - z.low[n + k];
    z.res[2 * (n + k)] = z.up[n + k] - v;
    z.nceval[k]++;
  }
  if (z.nonlin > 0) {
    for (int k = 1; k <= z.nonlin; k++) z.cerr[k] = 0;
    for (int i = 1; i <= n; i++) z.xuser[i] = z.x[i] * z.xsc[i];
    econ(1, z.nonlist, z.xuser, z.conval, z.cerr);
    int failed = 0;
    for (int k = 1; k <= z.nonlin; k++) {
      z.nceval[z.nlin + k]++;
      if (z.cerr[k] || !std::isfinite(z.conval[k])) failed = 1;
    }
    if (failed) {
      message(MSG_CONSTRAINT_FAILED);
      z.optite = CONSTRAINT_EVAL_ERROR;
      return 0;
    }
    for (int k = 1; k <= z.nonlin; k++) {
      int i = n + z.nlin + k;
      z.res[2 * i - 1] = z.conval[k] - z.low[i];
      z.res[2 * i] = z.up[i] - z.conval[k];
    }
  }

  // violations and the sides within delmin
  for (int i = 1; i <= nres; i++) {
    double rl = z.res[2 * i - 1], ru = z.res[2 * i];
    if (is_equality(i)) {
      double v = std::fabs(rl);
      z.upsi += v;
      z.psi += z.w[2 * i - 1] * v;
      continue;
    }
    double vl = rl < 0 ? -rl : 0, vu = ru < 0 ? -ru : 0;
    int lo = rl <= z.delmin, hi = ru <= z.delmin;
    if (lo && hi) {
      internal_error("zefmin: lower and upper bound are binding, "
                     "decrease delmin !");
    }
    if (lo) activate_side(2 * i - 1);
    if (hi) activate_side(2 * i);
    z.upsi += vl + vu;
    z.psi += z.w[2 * i - 1] * vl + z.w[2 * i] * vu;
  }
  return listed_gradients();
}

// Phase head: the infeasibility phase, or the objective at x.
Next phase_head() {
  SolverState& z = zs;
  if (z.upsi >= z.tau0) {
    z.phase = -1;
    z.scf = 0;
    return GO_STEP_HEAD;
  }
  z.ferr = 0;
  for (int i = 1; i <= z.n; i++) z.xuser[i] = z.x[i] * z.xsc[i];
  ef(z.xuser, &z.fx);
  z.nfeval++;
  if (z.ferr || !std::isfinite(z.fx)) {
    message(MSG_OBJECTIVE_FAILED);
    z.optite = OBJECTIVE_EVAL_ERROR;
    return GO_RETURN;
  }
  z.fdef = 1;
  if (!z.gradok[0]) {
    if (!objective_gradient()) return GO_RETURN;
    z.gradok[0] = 1;
    z.gstale = 0;
  }
  z.phase = 0;
  z.scf = 1;
  z.fxst = z.fx;
  z.psist = z.psi;
  z.upsist = z.upsi;
  for (int c = 1; c <= 2 * z.nres; c++) z.resst[c] = z.res[c];
  z.eta = 0;
  return GO_STEP_HEAD;
}

// Step head: the caller's per-step callback, the step count and the
// per-step resets. Returns 0 when the run ends here.
int step_head() {
  SolverState& z = zs;
  host_check_interrupt();
  if (z.step_nr > 0) {
    int cont = 0;
    newx(z.x, z.u, z.step_nr, z.itinfo, &cont);
    if (cont == 0) {
      z.optite = USER_STOP;
      return 0;
    }
  }
  if (!z.retry) {
    z.step_nr++;
    if (z.step_nr > z.iterma) {
      z.step_nr = z.iterma;
      z.optite = STEP_LIMIT;
      z.b2n0 = z.itinfo[z.iterma][IT_B2N0];
      z.b2n = z.itinfo[z.iterma][IT_B2N];
      return 0;
    }
    z.qpretry = 0;
    z.del_prev = z.del;
    z.qpterm = 0;
    z.del = 0;
    z.singular = 0;
    z.b2n0 = -1;
    z.b2n = -1;
    for (int i = 1; i <= z.n; i++) {
      z.perm[i] = z.perm1[i];
      z.diag[i] = 0;
    }
  }
  z.nr_start = z.actlist[0];
  for (int c = 1; c <= 2 * z.nres; c++) z.act_save[c] = z.act[c];
  for (int c = 1; c <= IT_COLS; c++) row()[c] = 0;
  z.gfn = norm_range(1, z.n, z.gradf);
  return 1;
}

// Appends the sides within `tol` and extends the decomposition and the
// transformed gradient by them. Returns whether sides were appended.
int extend_active_set(double tol) {
  SolverState& z = zs;
  int m = z.actlist[0];
  int rank_old = z.rank;
  activity_pass(tol);
  eval_listed_gradients();
  if (z.cgerr) return 0;
  int nr = z.actlist[0];
  if (nr > m) {
    if (m == 0) z.rank = 0;
    decompose_active(m + 1, nr);
  }
  if (rank_old + 1 <= z.n && rank_old + 1 <= z.rank)
    apply_reflections(1, rank_old + 1, z.rank, z.n, z.qr, z.betaq, z.gtr);
  return nr > m;
}

Next full_step_exit(FullSqpExit e) {
  switch (e) {
    case FS_STEP_ALONG_D: return GO_STEP_ALONG_D;
    case FS_STEP_HEAD: return GO_STEP_HEAD;
    case FS_PHASE_HEAD: return GO_PHASE_HEAD;
    default: return GO_RETURN;
  }
}

// The regular iteration: active set, decomposition, multipliers, the
// Kuhn-Tucker tests and the direction.
Next regular_iteration() {
  SolverState& z = zs;
  const int n = z.n, nres = z.nres;
  const double L = nres * z.delmin;

  // scale the objective gradient towards the constraint gradients
  if (nres > 0 && z.phase >= 0 && !z.retry && z.step_nr >= 2) {
    double sing_prev = z.itinfo[z.step_nr - 1][IT_SING];
    if ((sing_prev == -1 && z.scf0 == 1) || sing_prev == 1) {
      rescale_objective(step_start_scaling());
    }
  }
  row()[IT_STEP_NR] = z.step_nr;
  row()[IT_FX] = z.fx;
  row()[IT_SCF] = z.scf;
  row()[IT_PSI] = z.psi;
  row()[IT_UPSI] = z.upsi;
  trace(TR_ITERATION_HEADER);

  // decomposition of the current active set, transformed gradient
  z.rank = 0;
  int nr = z.actlist[0];
  if (nr > 0) decompose_active(1, nr);
  solve_factor_transposed(z.a, z.gradf, z.wz, n);
  for (int i = 1; i <= n; i++) z.gtr[i] = z.wz[z.perm[i]];
  apply_reflections(1, 1, z.rank, n, z.qr, z.betaq, z.gtr);
  if (z.rank != nr) message(MSG_RANK_DEFICIENT_START);
  z.b2n0 = norm_range(z.rank + 1, n, z.gtr);

  // tolerance, first activity pass and multiplier estimate
  infsum_measure();
  init_eta();
  update_del();
  extend_active_set(z.del);
  if (z.cgerr) {
    gradient_failure(1);
    finish_row(0);
    return GO_RETURN;
  }
  if (z.rank != z.actlist[0]) message(MSG_RANK_DEFICIENT_FIRST_PASS);
  estimate_multipliers();
  trace(TR_ACTIVE_CONSTRAINTS);
  trace(TR_FIRST_ESTIMATE);
  second_tolerance();
  compl_measure();

  // Kuhn-Tucker conditions before any correction
  if (z.upsi <= z.delmin && z.b2n != -1 && z.b2n <= (1 + z.gfn) * z.epsx &&
      z.umin >= -z.sw && z.compl_ <= nres * z.sw * z.delmin) {
    z.optite = KKT_SATISFIED;
    finish_row(0);
    return GO_RETURN;
  }

  // second activity pass with del2
  int appended = extend_active_set(z.del2);
  z.del = z.del2;
  if (z.cgerr) {
    gradient_failure(1);
    finish_row(0);
    return GO_RETURN;
  }
  nr = z.actlist[0];
  row()[IT_DEL] = z.del;
  row()[IT_B2N0] = z.b2n0;
  row()[IT_NR] = nr;
  row()[IT_SING] = -1;
  if (z.rank != nr) {
    message(MSG_RANK_DEFICIENT_SECOND_PASS);
    return full_step_exit(full_sqp_step());
  }
  estimate_multipliers();
  row()[IT_B2N] = z.b2n;
  row()[IT_UMIN] = 0;
  if (z.te0 && !z.silent) traceline();
  trace(TR_SECOND_ESTIMATE);
  if (appended) trace(TR_ACTIVE_CONSTRAINTS);

  // sides to drop next, unchanged active set, condition estimates
  rebuild_dropnext();
  z.same_act = 1;
  for (int c = 1; c <= 2 * nres; c++)
    if (z.act[c] != z.act0[c]) {
      z.same_act = 0;
      break;
    }
  row()[IT_COND_R] = cond_r(nr);
  row()[IT_COND_H] = cond_factor();
  trace(TR_CONDITIONS);

  // small Kuhn-Tucker residual without progress
  compl_measure();
  if (z.compl_ <= z.sw * z.delmin * nres && z.upsi <= L && z.upsi0 <= L &&
      std::fabs(z.fx - z.fx0) <= (std::fabs(z.fx) + 1) * z.tolx &&
      z.b2n != -1 && z.b2n <= 100 * z.epsx * (1 + z.gfn))
    z.nktslow++;
  else
    z.nktslow = 0;

  // scaling of the tangential part
  if (z.phase < 0) {
    z.scf0 = 1;
  } else {
    // (as for code 3: not above delmin while the correction still moves
    // the point)
    if ((row()[IT_COND_H] > 1000 || !z.analyt) && z.nktslow > n &&
        singular_end_allowed()) {
      z.optite = SLOW_PRIMAL_PROGRESS;
      finish_row(0);
      return GO_RETURN;
    }
    z.scf0 = 1;
    if (z.upsi > z.tau0 / 2) {
      double g = z.gfn > 1 ? z.gfn : 1;
      double s = 0.1 * z.upsi * 2 * (z.tau0 - z.upsi) / z.tau0 / g;
      if (s < 1 / z.scfm) s = 1 / z.scfm;
      z.scf0 = s / z.scf;
    }
  }
  row()[IT_SCF0] = z.scf0;

  // direction, weights, phase
  regular_direction();
  if (z.phase >= 0) {
    int clow_before = z.clow;
    update_weights();
    tauqp_rule_regular(clow_before);
  }
  if (z.umin < -z.sw && z.phase > 1) z.phase = 1;
  if (!z.same_act) {
    if (z.phase > 0) z.phase = 0;
  } else if (z.upsi < z.tau0) {
    if (z.phase < 1) z.phase = 1;
  }

  // norms and directional derivative; Kuhn-Tucker conditions with a small
  // correction
  direction_norms();
  penalty_dirder();
  if (z.dnorm <= (z.xnorm + z.epsx) * z.epsx && z.upsi <= z.delmin &&
      z.b2n != -1 && z.umin >= -z.sw && z.b2n <= (1 + z.gfn) * z.epsx) {
    z.optite = KKT_SMALL_CORRECTION;
    finish_row(1);
    return GO_RETURN;
  }
  return GO_STEP_ALONG_D;
}

// The step along d, then the decision after the step size.
Next step_along_d() {
  SolverState& z = zs;
  const int n = z.n;
  const double L = z.nres * z.delmin;
  negligible_descent = 0;

  row()[IT_XNORM] = z.xnorm;
  row()[IT_DNORM] = z.dnorm;
  row()[IT_PHASE] = z.phase;
  int nfeval_start = z.nfeval;

  // a NaN directional derivative is no descent either
  if (!(z.dirder < 0)) {
    message(MSG_DIRDER_POSITIVE);
    z.lsterm = -2;
    z.sig = 0;
    z.cfincr = 0;
  } else if (-z.dirder > 100 * z.eps * (std::fabs(z.fx) * z.scf + z.psi + 1)) {
    if (z.phase > 0) {
      double s = z.xnorm + z.sd;
      if (z.dnorm <= z.sd * s && z.scf0 == 1 && z.umin >= -z.sw && !z.singular)
        z.phase = 2;
      if (z.phase == 2 && z.dnorm > s) z.phase = 1;
    }
    step_bound();
    for (int i = 1; i <= n; i++) {
      z.x1[i] = z.x[i] + z.d[i];
      z.dd[i] = 0;
    }
    // (the correction is skipped when x + d leaves the bounds)
    if (z.phase == 2 && z.dnorm > std::sqrt(z.xnorm * z.eps) && !z.singular &&
        z.nres > 0)
      second_order_correction();
    trace(TR_DIRECTION);
    z.sig = z.sigbnd < 1 ? z.sigbnd : 1;
    unimin(z.sig);
    z.cfincr = z.nfeval - nfeval_start;
    trace(TR_END_UNIMIN);
  } else {
    if (z.upsi > L) {
      z.optite = SMALL_DESCENT_INFEASIBLE;
      z.lsterm = -1;
      negligible_descent = 1;
    } else {
      z.lsterm = 1;
      z.optite = SMALL_DESCENT_FEASIBLE;
    }
    z.sig = 0;
    z.cfincr = 0;
    trace(TR_END_UNIMIN);
  }

  // progress of the merit function
  double t = (z.fx0 - z.fx) * z.scf + z.psi0 - z.psi;
  if (std::fabs(t) > 1000 * z.eps * (std::fabs(z.fx) * z.scf + z.psi)) {
    z.nflat = 0;
  } else {
    z.nflat++;
    if (z.nflat > (n > 10 ? n : 10)) {
      z.optite = MERIT_STALLED;
      return GO_RETURN;
    }
  }
  if (z.sig > 0.05) {
    z.nsmall = 0;
  } else if (z.sig0 <= 0.05) {
    z.nsmall++;
  }
  row()[IT_SIG] = z.sig;
  row()[IT_CFINCR] = z.cfincr;
  row()[IT_DIRDER] = z.dirder;
  row()[IT_DSCAL] = z.dscal;
  row()[IT_COSPHI] = z.cosphi;
  row()[IT_VIOLIS] = z.violis[0];

  // decision after the step size
  if (z.lsterm == 1 && z.sig == 0) {
    trace(TR_SMALL_DIRDER);
    return GO_RETURN;
  }
  if (z.lsterm == 1 && z.sig <= 1e-4 && row()[IT_COND_R] > 1e4) {
    if (z.singular) return GO_FULL_STEP_TESTS;
    if (z.nres == 0) return GO_ACCEPTED;
    if (row()[IT_COND_H] > 1e4) restart_metric();
    z.retry = 1;
    return full_step_exit(full_sqp_step());
  }
  if (z.lsterm >= 0) return z.singular ? GO_FULL_STEP_TESTS : GO_ACCEPTED;
  if (!z.retry) {
    message(MSG_RETRY_IDENTITY);
    z.retry = 1;
    z.nsmall = 0;
    z.nmod = 0;
    z.dropnext[0] = 0;
    z.violis[0] = 0;
    restart_metric();
    restore_step_active_set();
    if (z.upsi >= z.tau0) {
      z.phase = -1;
      z.scf = 0;
    }
    return GO_STEP_HEAD;
  }
  if (z.singular || row()[IT_COND_R] <= 1e4 || z.nres == 0) {
    if (z.lsterm == -2)
      z.optite = NOT_DESCENT_DIRECTION;
    else
      z.optite =
          negligible_descent ? SMALL_DESCENT_INFEASIBLE : NO_ACCEPTABLE_STEP;
    return GO_RETURN;
  }
  z.retry = 1;
  return full_step_exit(full_sqp_step());
}

// Tests after an accepted full SQP step.
Next after_full_step() {
  SolverState& z = zs;
  const double L = z.nres * z.delmin;
  const double cbound = z.sw * z.delmin * z.nres;
  int relaxed;
  if (z.step_nr <= z.n ||
      std::fabs(z.fx - z.fx0) > (std::fabs(z.fx) + 1) * z.tolx || z.phase < 0) {
    relaxed = z.upsi <= L && z.upsi0 <= L;
  } else if (z.upsi > L || z.upsi0 > L) {
    relaxed = 0;
  } else if (z.compl_ > cbound) {
    relaxed = 1;
  } else if (z.infeas <= z.upsi && !z.retry && singular_end_allowed()) {
    z.optite = SLOW_PRIMAL_PROGRESS;
    return GO_RETURN;
  } else {
    relaxed = 1;
  }
  if (relaxed && z.b2n != -1 && z.b2n <= 100 * z.epsx * (1 + z.gfn) &&
      z.phase >= 0 && z.compl_ <= cbound && z.infeas <= z.upsi &&
      singular_end_allowed()) {
    z.optite = KKT_RELAXED_SINGULAR;
    return GO_RETURN;
  }
  return GO_ACCEPTED;
}

// After an accepted step: gradients at the new point, the next active
// set and the quasi-Newton update.
Next after_accepted_step() {
  SolverState& z = zs;
  const int n = z.n;
  // a variable without a bound on that side at the stand-in for infinity
  if (unbounded_variable()) {
    z.optite = UNBOUNDED_BELOW;
    return GO_RETURN;
  }
  int moved = 0;
  for (int i = 1; i <= n; i++)
    if (std::fabs(z.difx[i]) >= (std::fabs(z.x[i]) + 0.01) * z.epsx) moved = 1;
  if (moved)
    z.nxslow = 0;
  else
    z.nxslow++;
  if (z.nxslow > z.nreset && z.singular) {
    z.optite = NO_PROGRESS_IN_X;
    return GO_RETURN;
  }
  z.xnorm = norm_range(1, n, z.x);
  z.retry = 0;

  lagrangian_gradient(z.gphi0);
  z.gradok[0] = 0;
  for (int k = z.nlin + 1; k <= z.nlin + z.nonlin; k++) z.gradok[k] = 0;
  // fx is the accepted trial point's value; the step-size selection may
  // have taken the gradient there already (a point on a new bound)
  if (z.phase >= 0) {
    if (z.gtrial_known) {
      for (int i = 1; i <= n; i++) z.gradf[i] = z.gtrial[i];
      z.gtrial_known = 0;
    } else if (!objective_gradient()) {
      return GO_RETURN;
    }
    z.gradok[0] = 1;
  }
  z.nonlist[0] = 0;
  for (int j = 1; j <= z.actlist[0]; j++) {
    int c = z.actlist[j], i = (c + 1) / 2;
    if (i > n + z.nlin) {
      z.nonlist[++z.nonlist[0]] = i - n - z.nlin;
      z.cgrad[0][i - n] = (c % 2 == 0) ? -1 : 1;
    }
  }
  if (!listed_gradients()) return GO_RETURN;
  if (z.phase >= 0) z.gstale = 0;
  lagrangian_gradient(z.gphi1);

  // scale of a restarted factor from the curvature along the step. A
  // restart gives A = idscale^2 I = |dx| / (4 |dg|) I, which is the inverse
  // of the curvature, not the curvature.
  // The scale of the curvature itself, sqrt(|dg| / |dx|), was measured on
  // both benchmark collections and lost problems (badly scaled powers) and
  // took up to 90 times the evaluations from far starts, so it is not used.
  for (int i = 1; i <= n; i++) z.wz[i] = z.gphi1[i] - z.gphi0[i];
  double dgn = norm_range(1, n, z.wz);
  double dxn = norm_range(1, n, z.difx);
  // Where restarts keep following each other (each within two steps of the
  // one before, five times: a restart, one update whose condition exceeds
  // the bound, a restart again), the inverse scale keeps the factor from
  // learning, and the steps stay as short as the first after a restart:
  // the restart then takes the curvature's own scale.
  const int cycling = z.restart_run >= 5 && z.step_nr - z.restart_step <= 2;
  if (dgn > 0 && dxn > 0 && z.phase >= 0) {
    double r = std::sqrt(dxn / dgn);
    double s = cycling ? 1 / r : r / 2;
    if (s < 1 / z.scfm) s = 1 / z.scfm;
    if (s > z.scfm) s = z.scfm;
    z.idscale = s;
  }

  rebuild_active();
  if (!listed_gradients()) return GO_RETURN;
  if (z.scf != 0) {
    if (z.nmod > z.nreset || z.nsmall > z.nreset) {
      z.nmod = 0;
      z.nsmall = 0;
      restart_metric();
    } else {
      bfgs_update();
      trace(TR_UPDATE_KIND);
    }
  }
  if (row()[IT_HESSTYPE] == 1) {
    if (z.step_nr < 2 || z.itinfo[z.step_nr - 1][IT_MODNR] == 0 ||
        row()[IT_MODNR] == 0)
      z.nmod = 0;
    else
      z.nmod++;
  }
  return z.phase == -1 ? GO_PHASE_HEAD : GO_STEP_HEAD;
}

}  // namespace

double cond_factor() {
  double amax = 0, amin = HUGE_VAL;
  for (int i = 1; i <= zs.n; i++) {
    double v = std::fabs(zs.a[i][i]);
    if (v > amax) amax = v;
    if (v < amin) amin = v;
  }
  if (zs.n == 0) return 1;
  double c = amax / amin;
  return c * c;
}

void restore_step_active_set() {
  zs.actlist[0] = zs.nr_start;
  for (int c = 1; c <= 2 * zs.nres; c++) zs.act[c] = zs.act_save[c];
  // keep the list of active general constraints in step with actlist
  zs.genlist[0] = 0;
  for (int j = 1; j <= zs.actlist[0]; j++) {
    int i = (zs.actlist[j] + 1) / 2;
    if (i > zs.n) zs.genlist[++zs.genlist[0]] = i - zs.n;
  }
}

int unbounded_variable() {
  const double huge = 0.1 * zs.big;
  for (int i = 1; i <= zs.n; i++) {
    const double v = zs.x[i] * zs.xsc[i];
    if ((v >= huge && !zs.xup_on[i]) || (v <= -huge && !zs.xlow_on[i]))
      return i;
  }
  return 0;
}

namespace {

// The measures that judge a regular end other than a Kuhn-Tucker one (codes
// 2 to 7), at the point that is returned. Codes 3 and 4 after a full SQP
// step, 5 and 7 end between an accepted step and the gradients that follow
// it: then the gradients and the norm of the Lagrangian gradient b2n are
// taken at the returned point, with the multipliers of the last estimate.
// The complementarity measure is always taken there (the quadratic
// subproblem's own relaxed end does not compute it): a side that carries a
// multiplier but is not active at that point shows in it. Returns 0 when a
// gradient there is not usable (the end becomes -9 / -10).
int measure_returned_point() {
  SolverState& z = zs;
  const int n = z.n;
  if (z.gstale) {
    if (!objective_gradient()) return 0;
    // the nonlinear constraints that carry a multiplier
    z.nonlist[0] = 0;
    for (int k = 1; k <= z.nonlin; k++) {
      const int i = n + z.nlin + k;
      if (z.u[2 * i - 1] != 0 || z.u[2 * i] != 0)
        z.nonlist[++z.nonlist[0]] = k;
    }
    if (!listed_gradients()) return 0;
    z.gstale = 0;
    z.gfn = norm_range(1, n, z.gradf);
    z.b2n = lagrangian_norm() / z.scf;
  }
  compl_measure();
  return 1;
}

// The final checks of the code (see honest_end).
void final_checks() {
  SolverState& z = zs;
  const int code = end_code();
  z.optite0 = z.optite;
  if (code == USER_STOP) return;
  if (unbounded_variable()) {
    message(MSG_UNBOUNDED);
    z.optite = UNBOUNDED_BELOW;
    return;
  }
  // no acceptable step size because the trials of the last selection were
  // cut short by failed evaluations: the end is theirs too
  if (code == NO_ACCEPTABLE_STEP && z.lscut) {
    message(MSG_STEPS_CUT_SHORT);
    z.optite = z.lscut == 1 ? OBJECTIVE_EVAL_ERROR : CONSTRAINT_EVAL_ERROR;
    z.cutend = 1;
    return;
  }
  if (!regular_end(code)) return;
  if (code >= SMALL_DESCENT_FEASIBLE && z.scf != 0 && !measure_returned_point()) return;
  // values that are not numbers never make a regular end
  int bad_x = 0, bad_g = 0;
  for (int i = 1; i <= z.n; i++) {
    if (!std::isfinite(z.x[i])) bad_x = 1;
    if (!std::isfinite(z.gradf[i])) bad_g = 1;
  }
  if (!std::isfinite(z.upsi) || !std::isfinite(z.psi)) {
    message(MSG_CONSTRAINT_FAILED);
    z.optite = CONSTRAINT_EVAL_ERROR;
    return;
  }
  if (bad_x || (z.phase >= 0 && (bad_g || !std::isfinite(z.fx)))) {
    message(MSG_OBJECTIVE_FAILED);
    z.optite = OBJECTIVE_EVAL_ERROR;
    return;
  }
  // no progress because the last steps were cut short by failed
  // evaluations (values that are not finite ahead of the point): the end is
  // theirs, not a regular one
  if ((code == NO_PROGRESS_IN_X || code == MERIT_STALLED) && z.lscut) {
    message(MSG_STEPS_CUT_SHORT);
    z.optite = z.lscut == 1 ? OBJECTIVE_EVAL_ERROR : CONSTRAINT_EVAL_ERROR;
    z.cutend = 1;
    return;
  }
  // no regular end above the feasibility tolerance of the Kuhn-Tucker test
  if (z.upsi > z.nres * z.delmin) {
    message(MSG_INFEASIBLE_END);
    z.optite = INFEASIBLE_NO_PROGRESS;
  }
}

// Whether the linearizations of the equalities at x agree (G'd = -r has a
// solution): fixed variables (gradient e_i), linear and nonlinear
// equalities, with their residuals r at x. An equality whose gradient is 0
// there is left out: alone it marks a stationary point of the violation,
// not a contradiction. The gradients of nonlinear equalities that are not
// current are taken at x; when one is not usable, there is no finding (1).
int equalities_agree_at_x() {
  SolverState& z = zs;
  const int n = z.n;
  z.nonlist[0] = 0;
  for (int k = 1; k <= z.nonlin; k++)
    if (is_equality(n + z.nlin + k) && !z.gradok[z.nlin + k])
      z.nonlist[++z.nonlist[0]] = k;
  eval_listed_gradients();
  if (z.cgerr) return 1;
  double* g = z.wz;
  int neq = 0;
  for (int i = 1; i <= z.nres; i++) {
    if (!is_equality(i)) continue;
    for (int j = 1; j <= n; j++)
      g[j] = i <= n ? (j == i ? 1.0 : 0.0) : z.cgrad[j][i - n];
    if (norm_range(1, n, g) == 0) continue;
    put_equality(++neq, i, g, -z.res[2 * i - 1]);
  }
  return neq == 0 || equalities_consistent(neq);
}

// A failure becomes -13 when the equalities contradict each other: as the
// start-up pass found for the fixed variables and linear equalities, or, at
// the end without progress at an infeasible point (-1, -2, -5, -7, -12), as
// their linearizations at the returned point show (nonlinear equalities
// too). Regular ends and the caller's stop stay.
void inconsistent_equalities_end() {
  SolverState& z = zs;
  const int code = end_code();
  if (code >= KKT_SATISFIED) return;
  if (!z.eqincons) {
    const int stuck = code == SMALL_DESCENT_INFEASIBLE ||
                      code == NO_ACCEPTABLE_STEP ||
                      code == SMALL_CORRECTION_INFEASIBLE ||
                      code == QP_INFEASIBLE || code == INFEASIBLE_NO_PROGRESS;
    if (!stuck || equalities_agree_at_x()) return;
    z.eqincons = 2;
  }
  message(MSG_EQUALITIES_INCONSISTENT);
  z.optite = EQUALITIES_INCONSISTENT;
}

}  // namespace

void honest_end() {
  final_checks();
  inconsistent_equalities_end();
  // The row of the last step carries the b2n that the end reports (the
  // result list, the history and the final report read it from there,
  // the Kuhn-Tucker measures of the result from the state): a run may end
  // after the row was written, at a point where b2n was taken afresh (the
  // regular ends 2 to 7 after an accepted step) or by the full SQP step,
  // which does not write it.
  zs.itinfo[zs.step_nr][IT_B2N] = zs.b2n;
}

void sqp_main() {
  if (!start()) {
    honest_end();
    return;
  }
  Next nx = GO_PHASE_HEAD;
  for (;;) {
    switch (nx) {
      case GO_PHASE_HEAD:
        nx = phase_head();
        break;
      case GO_STEP_HEAD:
        nx = step_head() ? regular_iteration() : GO_RETURN;
        break;
      case GO_STEP_ALONG_D:
        nx = step_along_d();
        break;
      case GO_FULL_STEP_TESTS:
        nx = after_full_step();
        break;
      case GO_ACCEPTED:
        nx = after_accepted_step();
        break;
      case GO_RETURN:
        honest_end();
        return;
    }
  }
}

}  // namespace zefmin
