// Step-size selection along the arc x(sig) = x + sig*d + sig^2*dd.
//
// The merit function phi = scf*f + psi is reduced by a backtracking search
// that combines a quadratic model, the smallest zero crossing of a constraint
// residual on the trial segment and fixed reduction factors; a full step that
// is clearly good may be enlarged (doubled) up to sigbnd. Trial points whose
// unweighted violation exceeds tau0 are rejected before the objective is
// evaluated, and evaluation errors reported by the user functions shorten
// the step. A value that is not finite (objective, constraint, and so the
// merit function or the violation) counts as such an error: no trial point
// with an undefined value is ever accepted. In the infeasibility phase the
// merit function leaves the objective out and the objective is not
// evaluated (fx1 = 0), except at a trial point on a bound of a variable:
// such a point is accepted only where the objective and its gradient are
// finite (unless the objective is not at the current point either), so that the phase never puts the
// iterate on a bound the objective cannot leave, such as one where it is
// log 0. Elsewhere the objective may be undefined on the way to the
// feasible region. Outside that phase a trial point that puts a variable on
// a bound is accepted only where the user's gradient is finite there.
#include <cmath>

#include "../solver/hooks.h"
#include "linesearch.h"
#include "../numdiff/numdiff.h"
#include "../report/report.h"

namespace zefmin {

namespace {

// Keeps the current trial point before the step is enlarged.
void save_trial() {
  for (int i = 1; i <= zs.n; i++) zs.x1_sav[i] = zs.x1[i];
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res1_sav[c] = zs.res1[c];
  zs.fx1_sav = zs.fx1;
  zs.psi1_sav = zs.psi1;
  zs.upsi1_sav = zs.upsi1;
  zs.phi1_sav = zs.phi1;
  zs.sig_sav = zs.sig;
}

void restore_trial() {
  for (int i = 1; i <= zs.n; i++) zs.x1[i] = zs.x1_sav[i];
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res1[c] = zs.res1_sav[c];
  zs.fx1 = zs.fx1_sav;
  zs.psi1 = zs.psi1_sav;
  zs.upsi1 = zs.upsi1_sav;
  zs.phi1 = zs.phi1_sav;
  zs.sig = zs.sig_sav;
}

// Whether the objective is finite at the last trial point of the
// infeasibility phase that keeps_objective_defined examined, -1 when it
// was not evaluated there.
int trial_fdef;

// Moves the iterate to the current trial point.
void accept_trial() {
  // outside the infeasibility phase the objective was evaluated there
  zs.fdef = zs.phase == -1 ? trial_fdef : 1;
  zs.fx0 = zs.fx;
  zs.fx = zs.fx1;
  zs.upsi0 = zs.upsi;
  zs.upsi = zs.upsi1;
  zs.psi0 = zs.psi;
  zs.psi = zs.psi1;
  zs.lsterm = 1.0;
  zs.gstale = 1;
  zs.sig0 = zs.sig;
  for (int i = 1; i <= zs.n; i++) {
    zs.x0[i] = zs.x[i];
    zs.d0[i] = zs.d[i];
    zs.x[i] = zs.x1[i];
    zs.difx[i] = zs.x[i] - zs.x0[i];
  }
  zs.d0norm = zs.dnorm;
  zs.x0norm = zs.xnorm;
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.res1[c];
}

// Lowers sigcross to the interpolated zero of a residual that changes sign
// between the iterate (r0) and the trial point (r1).
inline void cross(double r0, double r1, double* sigcross) {
  double t = zs.sig * r0 / (r0 - r1);
  if (t < *sigcross) *sigcross = t;
}

// What became of one trial.
enum Trial { T_DONE, T_BOUND, T_ERROR };

// Which function failed at the last trial with T_ERROR: 1 the objective
// (or the merit function), 2 the constraints.
int error_kind;

// Evaluates the trial point for the current sig: residuals, violation,
// penalty and (unless stopped by the violation bound) the objective.
Trial evaluate_trial(double* sigcross) {
  const int n = zs.n, nlin = zs.nlin, nonlin = zs.nonlin, nres = zs.nres;
  const double sig = zs.sig;
  *sigcross = sig;
  for (int i = 1; i <= n; i++) {
    double t = zs.x[i] + sig * (zs.d[i] + sig * zs.dd[i]);
    // fmax would take a NaN coordinate for the bound
    if (std::isnan(t)) {
      error_kind = 1;
      return T_ERROR;
    }
    t = std::fmax(zs.xlow[i], t);
    zs.x1[i] = std::fmin(zs.xup[i], t);
    zs.xuser[i] = zs.x1[i] * zs.xsc[i];
  }
  zs.psi1 = 0;
  zs.upsi1 = 0;

  double* r1 = zs.res1;
  for (int i = 1; i <= n; i++) {
    r1[2 * i - 1] = zs.x1[i] - zs.xlow[i];
    r1[2 * i] = zs.xup[i] - zs.x1[i];
  }
  for (int j = 1; j <= nlin; j++) {
    double s = 0;
    for (int k = 1; k <= n; k++) s += zs.cgrad[k][j] * zs.x1[k];
    zs.nceval[j] += 1;
    r1[2 * (n + j) - 1] = s - zs.low[n + j];
    r1[2 * (n + j)] = zs.up[n + j] - s;
  }
  if (nonlin > 0) {
    const int nolist[1] = {0};  // type 1 evaluates every constraint
    for (int k = 1; k <= nonlin; k++) zs.cerr[k] = 0;
    econ(1, nolist, zs.xuser, zs.conval1, zs.cerr);
    int bad = 0;
    for (int k = 1; k <= nonlin; k++) {
      zs.nceval[nlin + k] += 1;
      if (zs.cerr[k] || !std::isfinite(zs.conval1[k])) bad = 1;
    }
    if (bad) {
      error_kind = 2;
      return T_ERROR;
    }
    for (int k = 1; k <= nonlin; k++) {
      int i = n + nlin + k;
      r1[2 * i - 1] = zs.conval1[k] - zs.low[i];
      r1[2 * i] = zs.up[i] - zs.conval1[k];
    }
  }

  const double* r0 = zs.res;
  const double small = 1000 * zs.eps;
  const int bounded = zs.phase != -1;
  for (int i = 1; i <= nres; i++) {
    double nrm = i > n ? zs.normgrad[i - n] : std::fmax(1.0, zs.xsc[i]);
    if (zs.low[i] == zs.up[i]) {
      int s = 2 * i - 1;
      double v = std::fabs(r1[s]);
      zs.upsi1 += v;
      if (bounded && zs.upsi1 > zs.tau0) return T_BOUND;
      zs.psi1 += v * zs.w[s];
      if (r0[s] * r1[s] < 0 && sig <= 1 &&
          (std::fabs(r0[s]) / nrm >= small || std::fabs(r1[s]) / nrm >= small))
        cross(r0[s], r1[s], sigcross);
      continue;
    }
    for (int s = 2 * i - 1; s <= 2 * i; s++) {
      double v = std::fmax(0.0, -r1[s]);
      if (r1[s] < -zs.delmin && zs.act[s] == 0) {
        zs.violis[0] += 1;
        zs.violis[zs.violis[0]] = s;
      }
      zs.upsi1 += v;
      if (bounded && zs.upsi1 > zs.tau0) return T_BOUND;
      zs.psi1 += v * zs.w[s];
      if (r0[s] * r1[s] < 0 && sig <= 1) {
        int lowers = zs.act[s] == 0 ||
                     (zs.act[s] == 1 && (std::fabs(r0[s]) / nrm >= small ||
                                         std::fabs(r1[s]) / nrm >= small));
        if (lowers) cross(r0[s], r1[s], sigcross);
      }
    }
  }

  if (!std::isfinite(zs.upsi1) || !std::isfinite(zs.psi1)) {
    error_kind = 2;
    return T_ERROR;
  }
  if (zs.phase == -1) {
    zs.fx1 = 0;
  } else {
    zs.ferr = 0;
    ef(zs.xuser, &zs.fx1);
    zs.nfeval += 1;
    if (zs.ferr || !std::isfinite(zs.fx1)) {
      error_kind = 1;
      return T_ERROR;
    }
  }
  zs.phi1 = zs.fx1 * zs.scf + zs.psi1;
  if (!std::isfinite(zs.phi1)) {
    error_kind = 1;
    return T_ERROR;
  }
  return T_DONE;
}

// The objective at the user point xuser, counted; whether it is finite.
int objective_finite_at_user_point() {
  double f = 0;
  zs.ferr = 0;
  ef(zs.xuser, &f);
  zs.nfeval += 1;
  const int ok = !zs.ferr && std::isfinite(f);
  zs.ferr = 0;
  return ok;
}

// Whether the trial point x1 lies on a bound of a variable (where
// evaluate_trial puts a coordinate that would leave its box).
int trial_on_bound() {
  for (int i = 1; i <= zs.n; i++)
    if (zs.x1[i] <= zs.xlow[i] || zs.x1[i] >= zs.xup[i]) return 1;
  return 0;
}

// In the infeasibility phase, before the trial point x1 is accepted:
// whether the step keeps the objective defined. Off the bounds it is not
// examined. On a bound, where objectives with log or root terms are not
// finite, it must be finite at x1 (and so must the user's gradient), or not
// at x either (then the step cannot make it worse). The value serves this test only; the phase does not use
// it.
int keeps_objective_defined() {
  trial_fdef = -1;
  if (!trial_on_bound()) return 1;
  int at_trial = objective_finite_at_user_point();  // xuser holds x1
  // (a finite value with a slope of -Inf, x log x at 0, cannot be left
  // either)
  if (at_trial && zs.analyt_f) {
    double* g = zs.gtrial;
    evgradf(zs.x1, g);
    zs.ngeval++;
    at_trial = !zs.fgerr;
    zs.fgerr = 0;
  }
  trial_fdef = at_trial;
  if (at_trial) return 1;
  if (zs.fdef < 0) {
    for (int i = 1; i <= zs.n; i++) zs.xuser[i] = zs.x[i] * zs.xsc[i];
    zs.fdef = objective_finite_at_user_point();
  }
  return !zs.fdef;
}

// Outside the infeasibility phase, before the trial point x1 is accepted:
// whether the objective's gradient (the user's) is finite there, where the
// step puts a variable on a bound that it was not on. An objective that is
// finite on the bound (x log x with 0 log 0 taken as 0) may have a slope of
// -Inf there (log 0): such a point is no iterate, since the run could not
// go on from it, and the step is shortened into the interior instead. The
// gradient found is kept for the accepted point (gtrial_known).
int gradient_defined_at_trial() {
  if (zs.phase < 0 || !zs.analyt_f) return 1;
  int fresh = 0;
  for (int i = 1; i <= zs.n && !fresh; i++)
    fresh = (zs.x1[i] <= zs.xlow[i] && zs.x[i] > zs.xlow[i]) ||
            (zs.x1[i] >= zs.xup[i] && zs.x[i] < zs.xup[i]);
  if (!fresh) return 1;
  evgradf(zs.x1, zs.gtrial);
  zs.ngeval++;
  const int ok = !zs.fgerr;
  zs.fgerr = 0;
  zs.gtrial_known = ok;
  return ok;
}

// Merit value the acceptance test compares with: phi, or in the final phase
// and away from recent changes of the merit function the largest merit value
// of the last three steps (a non-monotone reference).
double reference_value() {
  double ref = zs.phi;
  if (zs.step_nr - 3 > zs.lastchg && zs.phase == 2 && !zs.singular) {
    for (int k = zs.step_nr - 1; k >= zs.step_nr - 3; k--) {
      double p = zs.scf * zs.itinfo[k][IT_FX] + zs.itinfo[k][IT_PSI];
      if (p > ref) ref = p;
    }
  }
  return ref;
}

}  // namespace

void unimin(double sig) {
  const int nstep = zs.nstep;
  zs.redfac[1] = 0.5;
  zs.redfac[2] = 0.25;
  for (int j = 3; j <= nstep; j++) zs.redfac[j] = 0.1;
  int error = 0;
  int j = 0;
  zs.phi = zs.scf * zs.fx + zs.psi;
  zs.violis[0] = 0;
  zs.sig = sig;
  zs.lscut = 0;
  zs.gtrial_known = 0;
  trial_fdef = -1;
  if (trace_on()) tracecase(TR_START_UNIMIN);

  for (;;) {
    j += 1;
    if (j > nstep) break;  // trial budget exhausted

    double sigcross;
    Trial t = evaluate_trial(&sigcross);
    error = t == T_ERROR;

    if (t == T_ERROR) {
      if (zs.sig > 1) {
        restore_trial();
        accept_trial();
        return;
      }
      if (messages_on()) putmsg(MSG_STEP_REDUCED);
      zs.lscut = error_kind;  // the step is cut short by a failed evaluation
      zs.sig *= zs.redfac[j];
      continue;
    }
    if (t == T_BOUND) {
      if (zs.sig > 1) {
        restore_trial();
        accept_trial();
        return;
      }
      zs.sig *= zs.redfac[j];
      continue;
    }

    if (trace_on()) tracecase(TR_TRIAL_POINT);

    if (zs.sig > 1) {
      // enlarged step: go on doubling while phi keeps decreasing
      if (!(zs.phi1 < zs.phi1_sav)) {
        restore_trial();
        accept_trial();
        return;
      }
      if (zs.sigbnd <= zs.sig) {
        // (the point on the bound, or the last step size before it)
        if (!gradient_defined_at_trial()) restore_trial();
        accept_trial();
        return;
      }
      save_trial();
      zs.sig = std::fmin(2 * zs.sig, zs.sigbnd);
      continue;
    }

    const double s = zs.sig, dirder = zs.dirder;
    double diff = reference_value() - zs.phi1;
    int ta = diff >= std::fmin(zs.decmax, -s * zs.delta * dirder);
    int tb = zs.upsi - zs.upsi1 >= zs.delta * zs.delta * s * zs.upsi / zs.tauqp;
    int tc = zs.upsi <= zs.tau0 / 2 && zs.upsi1 <= zs.tau0;
    int td = zs.upsi > zs.tau0 / 2;

    if (ta && (tc || (td && tb))) {
      // (before the step is enlarged: an enlarged step that fails falls
      // back to this point)
      if (!gradient_defined_at_trial()) {
        error = 1;
        if (messages_on()) putmsg(MSG_STEP_REDUCED);
        zs.lscut = 1;
        zs.sig *= zs.redfac[j];
        continue;
      }
      if (s == 1) {
        int straight = zs.cosphi >= zs.cosmin && zs.sig0 >= 1 &&
                       zs.phase != -1 && zs.phase != 2 && !zs.singular;
        int linear = diff >= -zs.linfac * s * dirder;
        if ((straight || linear) && zs.sigbnd > 1 && zs.upsi < zs.tau0 / 2) {
          save_trial();
          zs.sig = std::fmin(2.0, zs.sigbnd);
          continue;
        }
      }
      // (the infeasibility phase runs at violations of at least tau0, where
      // no step is enlarged)
      if (zs.phase == -1 && !keeps_objective_defined()) {
        error = 1;
        if (messages_on()) putmsg(MSG_STEP_REDUCED);
        zs.lscut = 1;
        zs.sig *= zs.redfac[j];
        continue;
      }
      accept_trial();
      return;
    }

    // reduction
    double next;
    if (s > sigcross) {
      next = std::fmin(s / 2, std::fmax(sigcross, s * zs.redfac[j]));
    } else {
      // The quadratic through phi(0) = ref, phi'(0) = dirder and
      // phi(s) = phi1 = ref - diff has the curvature q / s^2 with
      // q = 2 (phi1 - ref - s dirder) = -2 (diff + s dirder); its minimiser
      // is -dirder s^2 / q where q > 0.
      double q = -2 * (diff + s * dirder);
      if (q > zs.eps * (zs.scf * std::fabs(zs.fx) + zs.psi))
        next = std::fmin(s / 2, std::fmax(s * zs.redfac[j], -dirder * s * s / q));
      else
        next = s * zs.redfac[j];
    }
    zs.sig = next;
    if (zs.sig * std::fmax(1.0, zs.dnorm) < zs.sigsm) {
      zs.lsterm = -1.0;
      zs.sig = 0;
      return;
    }
  }

  // failure: the iterate stays where it is
  if (error && messages_on()) putmsg(MSG_POINT_STUCK);
  zs.lsterm = -1.0;
  zs.sig = 0;
}

}  // namespace zefmin
