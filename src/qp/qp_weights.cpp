// Penalty weights after a QP solve. Where the QP's solution satisfies the
// linearized constraint of a side (its slack is within the tolerance), the
// weight is raised above the side's multiplier by the factor wfac and the
// margin tau; where it does not, the weight follows the multiplier. Lowering
// weights is allowed only when the merit function has decreased enough since
// the phase start and enough steps have passed since the last decrease.
#include <cmath>

#include "qp.h"
#include "../sqp/sqp.h"
#include "../report/report.h"

namespace zefmin {

namespace {

// Minimum number of steps between two accepted decreases for n variables.
int qp_decrease_distance(int n) {
  if (n <= 49) return 5;
  if (n >= 200) return 20;
  return n / 10;
}

inline double dmax(double a, double b) { return a > b ? a : b; }

// Tentative weights w1 with the decrease rule: the weight may fall to a
// safe multiple of the multiplier, inactive sides decay towards tau.
void rule_decrease(double feastol) {
  const double tau = zs.tau, wfac = zs.wfac;
  for (int i = 1; i <= zs.nres; i++) {
    const int lo = 2 * i - 1;
    if (is_equality(i)) {
      const double mu = std::fabs(zs.u[lo]);
      if (std::fabs(zs.slack[lo]) > feastol + std::fabs(zs.res[lo]))
        zs.w1[lo] = mu;
      else
        zs.w1[lo] = wfac * mu + tau;
      zs.w1[lo + 1] = zs.w[lo + 1];
      continue;
    }
    for (int c = lo; c <= lo + 1; c++) {
      const double om = zs.w[c];
      if (zs.act[c] != 1) {
        zs.w1[c] = dmax(tau, 0.8 * om);
        continue;
      }
      const double mu = std::fabs(zs.u[c]), rho = zs.res[c];
      const double theta = rho >= 0 ? feastol : feastol - rho;
      if (zs.slack[c] <= theta)
        zs.w1[c] = dmax(wfac * mu + tau, (om + mu) / 2);
      else
        zs.w1[c] = mu;
    }
  }
}

// Tentative weights w1 with the increase rule.
void rule_increase(double feastol) {
  const double tau = zs.tau, wfac = zs.wfac;
  for (int i = 1; i <= zs.nres; i++) {
    const int lo = 2 * i - 1;
    if (is_equality(i)) {
      const double om = zs.w[lo], mu = std::fabs(zs.u[lo]);
      if (zs.slack[lo] > std::fabs(zs.res[lo]))
        zs.w1[lo] = mu;
      else if (om <= mu && mu <= om + tau)
        zs.w1[lo] = om + 2 * tau;
      else
        zs.w1[lo] = dmax(om, tau + wfac * mu);
      zs.w1[lo + 1] = zs.w[lo + 1];
      continue;
    }
    for (int c = lo; c <= lo + 1; c++) {
      const double om = zs.w[c];
      if (zs.act[c] != 1) {
        zs.w1[c] = om;
        continue;
      }
      const double mu = zs.u[c];
      const double theta = dmax(feastol, -zs.res[c]);
      if (zs.slack[c] > theta)
        zs.w1[c] = std::fabs(mu);
      else if (mu <= om)
        zs.w1[c] = om + 2 * tau;
      else
        zs.w1[c] = dmax(om, tau + wfac * std::fabs(mu));
    }
  }
}

}  // namespace

void qp_weights_success(double feastol) {
  const int nside = 2 * zs.nres;
  double* w = zs.w;
  double* w1 = zs.w1;

  rule_decrease(feastol);
  int lower = 0;
  for (int c = 1; c <= nside; c++)
    if (w1[c] < w[c]) lower = 1;
  if (lower) {
    const double pst = penalty_sum(zs.resst, w1);
    const double pnow = penalty_sum(zs.res, w1);
    const double dec = pst - pnow + (zs.fxst - zs.fx) * zs.scf;
    if (dec >= zs.clow * zs.eta &&
        zs.step_nr - zs.lastdec >= qp_decrease_distance(zs.n)) {
      zs.lastdec = zs.lastchg = zs.step_nr;
      zs.decmax = dec / zs.iterma;
      zs.psist = pst;
      zs.psi = pnow;
      for (int c = 1; c <= nside; c++) w[c] = w1[c];
      zs.clow++;
      if (zs.clow > zs.step_nr / 10) {
        zs.eta *= 1.3;
        if (trace_on()) tracecase(TR_ETA_INCREASE);
      }
      if (trace_on()) tracecase(TR_SCALING);
      return;
    }
  }

  rule_increase(feastol);
  for (int c = 1; c <= nside; c++) {
    if (w1[c] > w[c]) zs.lastinc = zs.lastchg = zs.step_nr;
    if (w1[c] < w[c]) zs.lastdec = zs.lastchg = zs.step_nr;
    w[c] = w1[c];
  }
  const double wm = largest_weight();
  zs.psist = penalty_sum(zs.resst, w);
  zs.psi = penalty_sum(zs.res, w);
  if (trace_on()) tracecase(TR_SCALING);
  zs.itinfo[zs.step_nr][IT_WMAX] = wm;
  zs.itinfo[zs.step_nr][IT_CK] = zs.clow;
}

void qp_weights_failure(double feastol) {
  const int nside = 2 * zs.nres;
  double* w = zs.w;
  double* w1 = zs.w1;
  rule_increase(feastol);
  zs.psi = penalty_sum(zs.res, w1);
  zs.psist = penalty_sum(zs.resst, w1);
  for (int c = 1; c <= nside; c++) {
    if (w1[c] != w[c]) zs.lastchg = zs.step_nr;
    w[c] = w1[c];
  }
}

}  // namespace zefmin
