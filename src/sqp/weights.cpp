// Penalty weights of the merit function phi = scf*f + psi, the scaling of
// the objective, the bar eta*clow for changes of the penalty function, and
// the QP slack parameter tauqp.
#include <cmath>

#include "sqp.h"
#include "../report/report.h"

namespace zefmin {

double largest_weight() {
  double wm = 0;
  for (int c = 1; c <= 2 * zs.nres; c++)
    if (zs.w[c] > wm) wm = zs.w[c];
  return wm;
}

double penalty_sum(const double* r, const double* omega) {
  double s = 0;
  for (int i = 1; i <= zs.nres; i++) {
    const double rl = r[2 * i - 1], ru = r[2 * i];
    if (is_equality(i)) {
      s += omega[2 * i - 1] * std::fabs(rl);
    } else {
      if (rl < 0) s -= omega[2 * i - 1] * rl;
      if (ru < 0) s -= omega[2 * i] * ru;
    }
  }
  return s;
}

int decrease_distance(int n) {
  if (n <= 49) return 5;
  if (n <= 209) return n / 10;
  return 20;
}

void update_weights() {
  const int nside = 2 * zs.nres;
  double* w = zs.w;
  double* w1 = zs.w1;
  int lower = 0;
  for (int c = 1; c <= nside; c++) {
    const double target = zs.tau + zs.wfac * std::fabs(zs.u[c]);
    if (target > w[c]) {
      w1[c] = target + zs.tau;
    } else {
      w1[c] = w[c];
      // only the weight of an active side is lowered, halfway to its target
      if (target < 0.5 * w[c] && zs.act[c] == 1) w1[c] = 0.5 * (target + w[c]);
    }
    if (w[c] > w1[c]) lower = 1;
  }
  // After the objective was scaled down (rescale_objective), a weight of
  // an active side set before, a thousand times or more above its target,
  // leaves the merit function blind to the objective, and its step sizes
  // bound by the constraints' curvature alone; the decrease test of the
  // lowering below never passes after a run left a feasible start. Such a
  // weight is brought down to ten times its target at once, once after
  // the objective was scaled, where the penalty outweighs the objective in
  // the merit function a hundredfold (a feasible run whose weights merely
  // stay high is left as it was: lowered there, a QP of 2000 variables no
  // longer ended at its solution).
  int excess = 0;
  if (zs.wstale && zs.psi > 100 * zs.scf * std::fabs(zs.fx)) {
    for (int c = 1; c <= nside; c++) {
      const double target = zs.tau + zs.wfac * std::fabs(zs.u[c]);
      if (zs.act[c] == 1 && w[c] >= 1000 * target) {
        w1[c] = 10 * target;
        excess = 1;
      }
    }
    zs.wstale = 0;
  }
  // decrease of phi since the phase began, measured with the new weights
  const double o = (zs.fxst - zs.fx) * zs.scf + penalty_sum(zs.resst, w1) -
                   penalty_sum(zs.res, w1);
  if (excess || (lower && o >= zs.eta * zs.clow &&
                 zs.step_nr - zs.lastdec > decrease_distance(zs.n))) {
    if (zs.clow > zs.step_nr / 10) {
      zs.eta *= 1.3;
      if (trace_on()) tracecase(TR_ETA_INCREASE);
    }
    zs.lastchg = zs.step_nr;
    zs.lastdec = zs.step_nr;
    zs.decmax = o / zs.iterma;
    zs.psist = penalty_sum(zs.resst, w1);
    zs.psi = penalty_sum(zs.res, w1);
    for (int c = 1; c <= nside; c++) w[c] = w1[c];
    zs.clow++;
  } else {
    for (int i = 1; i <= zs.nres; i++) {
      const int cl = 2 * i - 1, cu = 2 * i;
      if (w1[cl] > w[cl] || w1[cu] > w[cu]) {
        zs.lastinc = zs.step_nr;
        zs.lastchg = zs.step_nr;
        if (w1[cl] > w[cl]) w[cl] = w1[cl];
        if (w1[cu] > w[cu]) w[cu] = w1[cu];
      }
    }
    zs.psist = penalty_sum(zs.resst, w);
    zs.psi = penalty_sum(zs.res, w);
  }
  zs.itinfo[zs.step_nr][IT_WMAX] = largest_weight();
  zs.itinfo[zs.step_nr][IT_CK] = zs.clow;
  if (trace_on()) tracecase(TR_SCALING);
}

// The objective gradient is scaled towards the largest normalizer of the
// constraints: max(1, |grad|) for a general constraint, 1 for a bound.
// Without general constraints a largest normalizer of 0 would always
// propose the floor 1/scfm, whatever the objective, and loosen the progress
// tests 1e4-fold.
double step_start_scaling() {
  double gmax = 1;
  for (int k = 1; k <= zs.nlin + zs.nonlin; k++)
    if (zs.normgrad[k] > gmax) gmax = zs.normgrad[k];
  const double lo = 1 / zs.scfm;
  const double s = gmax / (zs.gfn > lo ? zs.gfn : lo);
  if (s < lo) return lo;
  return s < zs.scfm ? s : zs.scfm;
}

double full_sqp_scaling() {
  const double lo = 1 / zs.scfm;
  const double s = zs.tau * zs.upsi * 2 * (zs.tau0 - zs.upsi) / zs.tau0 /
                   (zs.gfn > 1 ? zs.gfn : 1);
  if (s < lo) return lo;
  return s < zs.scfm ? s : zs.scfm;
}

void rescale_objective(double s) {
  const double r = s / zs.scf;
  // the rescaled decrease of phi since the phase began must pass the bar
  if (!((zs.fxst - zs.fx) * s + (zs.psist - zs.psi) * r >= zs.clow * zs.eta * r))
    return;
  if (!(zs.lastchg < zs.step_nr - 3)) return;
  if (!(s < 0.1 * zs.scf || s > 10 * zs.scf)) return;
  zs.clow++;
  zs.psi *= r;
  zs.psist *= r;
  for (int c = 1; c <= 2 * zs.nres; c++) zs.u[c] *= r;
  zs.lastchg = zs.step_nr;
  if (r < 1) zs.wstale = 1;
  zs.scf = s;
  // A = a'a scales with r, so a scales with sqrt(r)
  const double q = std::sqrt(r);
  for (int i = 1; i <= zs.n; i++) {
    for (int j = 1; j <= zs.n; j++) zs.a[i][j] *= q;
    zs.adiag[i] *= q;
  }
  zs.idscale *= q;
  if (messages_on()) putmsg(MSG_OBJECTIVE_RESCALED);
}

void init_eta() {
  if (zs.etaset || zs.step_nr < 2) return;
  const double* prev = zs.itinfo[zs.step_nr - 1];
  if (!(prev[IT_B2N] >= 0 && prev[IT_PHASE] >= 0)) return;
  const double au = std::fabs(zs.umin);
  const int nmax = 30 * zs.n < zs.iterma ? 30 * zs.n : zs.iterma;
  const double e = (zs.infsum + prev[IT_B2N] / (zs.gfn > 1 ? zs.gfn : 1) +
                    (zs.compl_ < 1 ? zs.compl_ : 1) + (au < 1 ? au : 1)) /
                   nmax;
  zs.eta = e;
  zs.decmax = e;
  zs.etaset = 1;
}

void tauqp_rule_regular(int clow_before) {
  if (zs.clow <= clow_before) return;
  const double wm = largest_weight();
  if ((zs.tauqp < wm ? zs.tauqp : wm) < 1)
    zs.tauqp = 1;
  else if (wm <= zs.tauqp)
    zs.tauqp = wm;
}

void tauqp_rule_full(double tauqp_saved, int clow_saved) {
  if (zs.clow > clow_saved) {
    const double wm = largest_weight();
    zs.tauqp = wm > 1 ? wm : 1;
  }
  const double cap = tauqp_saved * zs.taufac * zs.taufac * zs.taufac;
  if (cap < zs.tauqp) zs.tauqp = cap;
}

}  // namespace zefmin
