// The regularized QP of the full SQP step, solved by a dual active-set
// method of the Goldfarb-Idnani type.
//
// Variables v = (s, d): one nonnegative slack per active side, penalised by
// tauqp, and the step d weighted by A = a'a. The solve starts from the
// minimiser over d with all slacks at zero and every slack bound in the
// working set, brings the equality-type constraints in, then adds the most
// violated inequality until the violation sum is within the tolerance.
// Slacks that stay too large, or a d that is no descent direction of the
// merit function, make it re-solve with a larger tauqp.
//
// Slack numbering: the k-th equality-type side (in actlist order) owns
// slack k, the j-th inequality-type side owns slack meq + j. Working-set
// entries: l > 0 is QP inequality l (1..nr the slack bounds, nr + j the
// j-th inequality-type side), -c the equality-type side c.
#include <cmath>

#include "../solver/solver.h"
#include "../linalg/linalg.h"
#include "qp.h"
#include "../sqp/sqp.h"
#include "../report/report.h"

namespace zefmin {

namespace {

enum PassEnd { PASS_SUCCESS, PASS_FAILURE };
enum ExitEnd { EXIT_RETURN, EXIT_RESOLVE, EXIT_DESCENT };

// Per-call values of the solve.
double inf_;      // every infinite step length
double feastol_;  // tolerance of the violation and multiplier tests
double conda_;    // max|a_ll| * max|(a^-1)_ll|
double vratio_;   // rmax/rmin of the last selection (cond.r)

inline double* row() { return zs.itinfo[zs.step_nr]; }

inline double dot(const double* x, const double* y, int m) {
  double s = 0;
  for (int i = 1; i <= m; i++) s += x[i] * y[i];
  return s;
}

// Gradient n_j of active side c (general constraints with the sign row,
// bounds +-xsc) into v[off+1..off+n].
void side_normal(int c, double* v, int off) {
  const int n = zs.n;
  for (int i = 1; i <= n; i++) v[off + i] = 0;
  if (c > 2 * n) {
    const int k = (c - 2 * n + 1) / 2;
    const double sg = zs.cgrad[0][k];
    for (int i = 1; i <= n; i++) v[off + i] = sg * zs.cgrad[i][k];
  } else {
    const int i = (c + 1) / 2;
    v[off + i] = (c % 2 == 1) ? zs.xsc[i] : -zs.xsc[i];
  }
}

// Normal of QP inequality l into v[1..nqvar]; returns its constant term.
double inequality_normal(int l, double* v) {
  const int nr = zs.actlist[0], nq = zs.nqvar;
  for (int i = 1; i <= nq; i++) v[i] = 0;
  if (l <= nr) {
    v[l] = 1;
    return 0;
  }
  const int c = zs.qpcon[l] - nr;
  side_normal(c, v, nr);
  v[l - nr + zs.meq] = 1;
  return zs.res[c];
}

// Value of QP inequality l at xq (the normal times xq plus the constant).
double inequality_value(int l) {
  const int nr = zs.actlist[0], n = zs.n;
  const double* xq = zs.xq;
  if (l <= nr) return xq[l];
  const int c = zs.qpcon[l] - nr;
  double s = xq[l - nr + zs.meq];
  if (c > 2 * n) {
    const int k = (c - 2 * n + 1) / 2;
    const double sg = zs.cgrad[0][k];
    for (int i = 1; i <= n; i++) s += sg * zs.cgrad[i][k] * xq[nr + i];
  } else {
    const int i = (c + 1) / 2;
    s += ((c % 2 == 1) ? zs.xsc[i] : -zs.xsc[i]) * xq[nr + i];
  }
  return s + zs.res[c];
}

// The dual part of a step of length t: multipliers of the working set move
// along -rq (inequalities stay nonnegative), the one being added grows by t.
// A primal step changes the QP objective by t*zn*(t/2 + ud[iq+1]) with the
// multiplier of the constraint being added as it was before this call.
void dual_update(double t) {
  const int iq = zs.iq;
  for (int l = 1; l <= iq; l++) {
    double v = zs.ud[l] - t * zs.rq[l];
    if (zs.aiq[l] > 0 && v < 0) v = 0;
    zs.ud[l] = v;
  }
  zs.ud[iq + 1] += t;
}

// Removes every inequality of the working set whose multiplier has fallen
// to the tolerance, in working-set order; marks it free when `mark` is set.
// Returns the number removed.
int drop_small(int mark) {
  int* dl = zs.droplist;
  dl[0] = 0;
  for (int l = 1; l <= zs.iq; l++)
    if (zs.aiq[l] > 0 && zs.ud[l] <= feastol_) dl[++dl[0]] = zs.aiq[l];
  for (int k = 1; k <= dl[0]; k++) {
    qp_drop_constraint(zs.aiq, dl[k]);
    if (mark) zs.qpfree[dl[k]] = dl[k];
  }
  return dl[0];
}

// After every full step: a run of more than qp_noinc_max steps without
// increase of the QP objective ends the solve. Returns 0 then. An increase
// must exceed the rounding level of fqmax, whatever its sign.
int progress_ok() {
  const double eps = zs.eps;
  if (zs.fq > zs.fqmax + eps * (1 + std::fabs(zs.fqmax))) {
    zs.qp_noinc = 0;
    return 1;
  }
  zs.qp_noinc++;
  if (zs.qp_noinc > zs.qp_noinc_max) {
    zs.qpterm = -3;
    if (messages_on()) putmsg(MSG_QP_NO_INCREASE);
    return 0;
  }
  return 1;
}

// Both step lengths infinite: the dual problem looks unbounded.
void dual_infeasible() {
  zs.qpterm = -2;
  if (messages_on()) putmsg(MSG_DUAL_INFEASIBLE);
}

// Step directions for the current normal np: zq, ddual and rq.
void directions() {
  qp_step_directions(zs.zq);
  if (zs.iq > 0) qp_dual_direction(zs.rq);
}

// Working set, multipliers, primal point, its objective and the factors at
// the start of a selection cycle, and their restoration after a degenerate
// addition.
void save_cycle() {
  const int nq = zs.nqvar, iq = zs.iq;
  for (int l = 1; l <= iq; l++) {
    zs.aiq0[l] = zs.aiq[l];
    zs.uq0[l] = zs.uq[l];
  }
  for (int i = 1; i <= nq; i++) zs.xq0[i] = zs.xq[i];
  for (int i = 1; i <= nq; i++) {
    const double* xr = zs.xj[i];
    const double* rr = zs.r[i];
    double* xs = zs.xj_sav[i];
    double* rs = zs.r_sav[i];
    for (int j = 1; j <= nq; j++) {
      xs[j] = xr[j];
      rs[j] = rr[j];
    }
  }
  zs.iq_sav = iq;
  zs.rmax_sav = zs.rmax;
  zs.rmin_sav = zs.rmin;
  zs.fq_sav = zs.fq;
}

void restore_cycle() {
  const int nq = zs.nqvar;
  const int iq = zs.iq_sav;
  for (int i = 1; i <= nq; i++) {
    const double* xs = zs.xj_sav[i];
    const double* rs = zs.r_sav[i];
    double* xr = zs.xj[i];
    double* rr = zs.r[i];
    for (int j = 1; j <= nq; j++) {
      xr[j] = xs[j];
      rr[j] = rs[j];
    }
  }
  zs.iq = iq;
  zs.rmax = zs.rmax_sav;
  zs.rmin = zs.rmin_sav;
  zs.fq = zs.fq_sav;
  for (int l = 1; l <= iq; l++) {
    zs.aiq[l] = zs.aiq0[l];
    zs.ud[l] = zs.uq0[l];
    zs.uq[l] = zs.uq0[l];
  }
  for (int i = 1; i <= nq; i++) zs.xq[i] = zs.xq0[i];
}

// Initial factors, start point and working set of one pass.
void start_pass() {
  SolverState& z = zs;
  const int n = z.n, nr = z.actlist[0], nq = z.nqvar;
  z.qp_noinc = 0;
  for (int i = 1; i <= nq; i++) {
    z.ddual[i] = 0;
    for (int j = 1; j <= nq; j++) z.xj[i][j] = z.r[i][j] = 0;
  }
  double wmax = 0;
  for (int c = 1; c <= 2 * z.nres; c++) {
    z.u[c] = 0;
    if (z.w[c] > wmax) wmax = z.w[c];
  }
  row()[IT_CK] = z.clow;
  row()[IT_WMAX] = wmax;
  row()[IT_TAUQP] = z.tauqp;
  for (int l = 1; l <= 2 * nr; l++) z.uq[l] = 0;

  // keep the diagonal of the factor away from zero: its condition is then
  // bounded by 1/sqrt(rho1)
  double amax = 0;
  for (int l = 1; l <= n; l++)
    if (std::fabs(z.a[l][l]) > amax) amax = std::fabs(z.a[l][l]);
  amax *= 10;
  const double floor_a = std::sqrt(z.rho1) * amax;
  for (int l = 1; l <= n; l++)
    if (std::fabs(z.a[l][l]) < floor_a) z.a[l][l] = floor_a;

  // J = diag(I/sqrt(sigma), a^-1), so that J J' = G^-1
  invert_upper_into(n, z.a, nq, z.xj);
  double dm = 0, im = 0, fro = 0;
  for (int l = 1; l <= n; l++) {
    if (std::fabs(z.a[l][l]) > dm) dm = std::fabs(z.a[l][l]);
    const double t = std::fabs(z.xj[nr + l][nr + l]);
    if (t > im) im = t;
    for (int j = 1; j <= l; j++) fro += z.a[j][l] * z.a[j][l];
  }
  conda_ = dm * im;
  const double sigma = n > 0 ? fro / n : 1;
  for (int l = 1; l <= nr; l++) z.xj[l][l] = 1 / std::sqrt(sigma);

  for (int l = 1; l <= nr; l++) z.gq[l] = z.tauqp;
  for (int i = 1; i <= n; i++) z.gq[nr + i] = z.scf * z.gradf[i];

  // start point: slacks 0, d = -A^-1 scf gradf
  for (int l = 1; l <= nr; l++) z.x0q[l] = 0;
  solve_factor_transposed(z.a, z.gq + nr, z.x0q + nr, n);
  solve_a(z.a, z.x0q + nr, z.x0q + nr, n);
  for (int i = 1; i <= nq; i++) z.xq[i] = -z.x0q[i];
  z.fq = 0.5 * dot(z.gq, z.xq, nq);
  z.fqmax = z.fq;

  // every slack bound in the working set, multiplier = its cost; its column
  // of R is J'e_l, so that J and R describe the same working set whatever
  // the scale sigma of the slack block
  z.iq = nr;
  for (int l = 1; l <= nr; l++) {
    z.aiq[l] = l;
    z.r[l][l] = z.xj[l][l];
    z.uq[l] = z.tauqp;
  }
  // the tolerance tests measure against the diagonal of this R
  z.rmax = z.rmin = nr > 0 ? std::fabs(z.r[1][1]) : 1;
}

// Brings the equality-type sides into the working set. Returns 0 when the
// solve fails (qpterm set).
int equality_phase() {
  SolverState& z = zs;
  const int n = z.n, nr = z.actlist[0], nq = z.nqvar;
  const double inf = inf_, feastol = feastol_;
  for (int k = 1; k <= z.meq; k++) {
    const int c = z.eqcon[k];
    const int i = (c + 1) / 2;
    for (int l = 1; l <= z.iq; l++) z.ud[l] = z.uq[l];
    z.ud[z.iq + 1] = 0;
    z.aiq[z.iq + 1] = -c;
    // the relaxed linearized equality g'd + e s_k + res = 0
    double* np = z.np;
    for (int l = 1; l <= nq; l++) np[l] = 0;
    np[k] = z.res[c] > 0 ? -1 : 1;
    if (i > n) {
      for (int v = 1; v <= n; v++) np[nr + v] = z.cgrad[v][i - n];
    } else {
      np[nr + i] = z.xsc[i];
    }
    for (;;) {
      interrupt_point(static_cast<double>(nq) * nq);
      directions();
      const double zn = dot(z.zq, np, nq);
      const double v = -dot(np, z.xq, nq) - z.res[c];
      double t2;
      if (norm_range(1, nq, z.zq) >= feastol * z.rmax && zn > 0)
        t2 = v / zn;
      else
        t2 = v >= 0 ? inf : -inf;
      double t1, t;
      if (t2 > 0) {
        t1 = inf;
        for (int l = 1; l <= z.iq; l++)
          if (z.aiq[l] > 0 && z.rq[l] > 0) {
            const double q = z.ud[l] / z.rq[l];
            if (q < t1) t1 = q;
          }
        t = t1 < t2 ? t1 : t2;
      } else {
        double m = inf;
        for (int l = 1; l <= z.iq; l++)
          if (z.aiq[l] > 0 && z.rq[l] < 0) {
            const double q = z.ud[l] / std::fabs(z.rq[l]);
            if (q < m) m = q;
          }
        t1 = -m;
        t = t2 > t1 ? t2 : t1;
      }
      if (std::fabs(t) >= inf) {
        dual_infeasible();
        return 0;
      }
      if (std::fabs(t2) >= inf) {
        // dual step only
        dual_update(t);
        drop_small(0);
        continue;
      }
      for (int l = 1; l <= nq; l++) z.xq[l] += t * z.zq[l];
      z.fq += t * zn * (t / 2 + z.ud[z.iq + 1]);
      dual_update(t);
      if (!progress_ok()) return 0;
      int add;
      if (feastol >= std::fabs(t2 - t1)) {
        // both limits reached together
        if (drop_small(0) > 0) qp_step_directions(z.zq);
        add = 1;
      } else if (t != t2) {
        drop_small(0);
        add = 0;
      } else {
        add = 1;
      }
      if (add) {
        z.aiq[z.iq + 1] = -c;
        qp_add_constraint();
        break;
      }
    }
    for (int l = 1; l <= z.iq; l++) z.uq[l] = z.ud[l];
  }
  return 1;
}

// Adds violated inequalities until the violation sum is within the
// tolerance. Returns PASS_SUCCESS or PASS_FAILURE (qpterm set).
PassEnd inequality_phase() {
  SolverState& z = zs;
  const int nq = z.nqvar, mi = z.mi;
  const double inf = inf_, feastol = feastol_, eps = z.eps;
  for (int l = 1; l <= mi; l++) z.qpfree[l] = l;
  for (;;) {
    // start of a selection cycle
    for (int l = 1; l <= z.iq; l++)
      if (z.aiq[l] > 0) z.qpfree[z.aiq[l]] = 0;
    double viol = 0;
    for (int l = 1; l <= mi; l++) {
      z.qpallow[l] = 1;
      z.bq[l] = l <= z.actlist[0] ? 0 : z.res[z.qpcon[l] - z.actlist[0]];
      z.sq[l] = inequality_value(l);
      if (z.sq[l] < 0) viol += z.sq[l];
    }
    save_cycle();
    for (;;) {
      // selection of the most violated eligible inequality
      int p = 0;
      double smin = 0;
      for (int l = 1; l <= mi; l++)
        if (z.qpfree[l] != 0 && z.qpallow[l] != 0 && z.sq[l] < smin) {
          smin = z.sq[l];
          p = l;
        }
      vratio_ = z.iq >= 2 ? z.rmax / z.rmin : 1;
      if ((vratio_ + conda_) * feastol >= std::fabs(viol)) return PASS_SUCCESS;
      if (p == 0) {
        if (messages_on()) putmsg(MSG_QP_INCOMPLETE);
        return PASS_SUCCESS;
      }
      const double pfviol = z.sq[p];
      z.bq[p] = inequality_normal(p, z.np);
      for (int l = 1; l <= z.iq; l++) z.ud[l] = z.uq[l];
      z.ud[z.iq + 1] = 0;
      z.aiq[z.iq + 1] = p;
      int stale = 0;  // ddual computed before working-set entries were dropped
      for (;;) {
        interrupt_point(static_cast<double>(nq) * nq);
        directions();
        stale = 0;
        double t1 = inf;
        for (int l = 1; l <= z.iq; l++)
          if (z.aiq[l] > 0 && z.rq[l] > 0) {
            const double q = z.ud[l] / z.rq[l];
            if (q < t1) t1 = q;
          }
        const double zn = dot(z.zq, z.np, nq);
        double t2 = inf;
        if (norm_range(1, nq, z.zq) >= feastol * z.rmax && zn > 0)
          t2 = -z.sq[p] / zn;
        const double t = t2 <= t1 ? t2 : t1;
        if (t >= inf) {
          dual_infeasible();
          return PASS_FAILURE;
        }
        if (t2 >= inf) {
          // dual step only
          dual_update(t);
          drop_small(1);
          continue;
        }
        for (int l = 1; l <= nq; l++) z.xq[l] += t * z.zq[l];
        z.fq += t * zn * (t / 2 + z.ud[z.iq + 1]);
        dual_update(t);
        if (!progress_ok()) return PASS_FAILURE;
        if (z.fq > z.fqmax) z.fqmax = z.fq;
        if (t2 <= t1 - feastol) break;
        z.sq[p] = dot(z.np, z.xq, nq) + z.bq[p];
        if (drop_small(1) > 0) stale = 1;
        if (t2 <= t1 + feastol) break;
      }
      // add p to the working set unless that makes R singular
      if (stale) qp_step_directions(z.zq);
      const double rii = norm_range(z.iq + 1, nq, z.ddual);
      if (rii < eps * z.rmax) {
        z.qp_wset_len = z.iq;
        z.qp_add_index = p;
        z.qp_wset[0] = z.iq;
        for (int l = 1; l <= z.iq; l++) z.qp_wset[l] = z.aiq[l];
        z.qp_pfviol = pfviol;
        z.qp_new_rii = rii;
        if (messages_on()) putmsg(MSG_QP_DEGENERATE);
        z.qpallow[p] = 0;
        for (int l = 1; l <= mi; l++) z.qpfree[l] = l;
        restore_cycle();
        z.sq[p] = pfviol;
        for (int l = 1; l <= z.iq; l++)
          if (z.aiq[l] > 0) z.qpfree[z.aiq[l]] = 0;
        continue;  // select again, p excluded
      }
      z.aiq[z.iq + 1] = p;
      qp_add_constraint();
      z.qpfree[p] = 0;
      for (int l = 1; l <= z.iq; l++) z.uq[l] = z.ud[l];
      break;  // next selection cycle
    }
  }
}

// One complete solve for the current tauqp.
PassEnd qp_pass() {
  start_pass();
  if (!equality_phase()) return PASS_FAILURE;
  return inequality_phase();
}

// d, its norm, the slack sum and the multipliers of the sides from the QP's
// solution; b2n from the Lagrangian gradient (in x0q).
void extract_solution() {
  SolverState& z = zs;
  const int n = z.n, nr = z.actlist[0];
  for (int i = 1; i <= n; i++) z.d[i] = z.xq[nr + i];
  z.dnorm = norm_range(1, n, z.d);
  double s = 0;
  for (int l = 1; l <= nr; l++) s += std::fabs(z.xq[l]);
  z.infeas = s;
  for (int l = 1; l <= z.iq; l++) {
    const int e = z.aiq[l];
    if (e < 0)
      z.u[-e] = z.uq[l];
    else if (e > nr)
      z.u[z.qpcon[e] - nr] = z.uq[l];
  }
  double* g = z.x0q;
  for (int v = 1; v <= n; v++) g[v] = z.scf * z.gradf[v];
  for (int i = 1; i <= z.nres; i++) {
    const double du = z.u[2 * i - 1] - z.u[2 * i];
    if (du == 0) continue;
    if (i <= n) {
      g[i] -= du * z.xsc[i];
    } else {
      for (int v = 1; v <= n; v++) g[v] -= du * z.cgrad[v][i - n];
    }
  }
  const double gn = norm_range(1, n, g);
  z.b2n = z.scf != 0 ? gn / z.scf : gn;
}

// Slack variable owned by the j-th active side: the equality-type sides
// own the first meq slacks, the inequality-type sides the rest, each group
// in actlist order.
inline int slack_index(int j, int& ke, int& ki) {
  return is_equality((zs.actlist[j] + 1) / 2) ? ++ke : zs.meq + ++ki;
}

// Sum of the slacks of the sides whose gradient is not zero.
double slack_sum() {
  int ke = 0, ki = 0;
  double s = 0;
  for (int j = 1; j <= zs.actlist[0]; j++)
    s += std::fabs(zs.xq[slack_index(j, ke, ki)]) * zs.gradnz[j];
  return s;
}

// Each side's own slack value, 0 for the sides that are not active.
void fill_slack() {
  for (int c = 1; c <= 2 * zs.nres; c++) zs.slack[c] = 0;
  int ke = 0, ki = 0;
  for (int j = 1; j <= zs.actlist[0]; j++)
    zs.slack[zs.actlist[j]] = zs.xq[slack_index(j, ke, ki)];
}

// The relaxed Kuhn-Tucker conditions hold at x: no correction is needed.
// Complementarity belongs to them as in the test after a full step: with
// two sides within del at a vertex in two variables, any gradient is a
// combination of theirs and b2n says nothing, while their residuals (1e-3
// for hs023 at f = 2.011, its solution f = 2 one correction away) and
// multipliers show the way on.
int zero_step() {
  SolverState& z = zs;
  const double nd = z.nres * z.delmin;
  if (!(nd >= z.upsi && z.b2n <= (z.gfn + 1) * z.epsx * 100 && z.phase >= 0 &&
        nd >= z.infeas && singular_end_allowed()))
    return 0;
  compl_measure();
  if (z.compl_ <= z.sw * nd) {
    for (int i = 1; i <= z.n; i++) z.d[i] = 0;
    z.optite = KKT_RELAXED_SINGULAR;
    z.dnorm = 0;
    z.qpterm = 1;
    return 1;
  }
  return 0;
}

// tauqp cannot grow any further: no usable direction.
void give_up() {
  SolverState& z = zs;
  if (messages_on()) putmsg(MSG_NO_DESCENT_TAUQP_MAX);
  z.qpterm = -1;
  row()[IT_QPTERM] = -1;
  row()[IT_TAUQP] = z.tauqp;
  row()[IT_INFEAS] = z.infeas;
  for (int i = 1; i <= z.n; i++) z.d[i] = 0;
  z.dnorm = 0;
}

ExitEnd success_exit() {
  SolverState& z = zs;
  z.qpterm = 1;
  row()[IT_QPTERM] = 1;
  row()[IT_COND_R] = vratio_;
  row()[IT_COND_H] = conda_;
  extract_solution();
  row()[IT_TAUQP] = z.tauqp;
  row()[IT_INFEAS] = z.infeas;
  const double sgrad = slack_sum();
  if (zero_step()) {
    z.dirder = 0;
    return EXIT_RETURN;
  }
  const double big = sgrad > sgrad * sgrad ? sgrad : sgrad * sgrad;
  if (sgrad > (1 - z.linfac / z.tauqp) * z.upsi &&
      (z.dnorm <= 10 * big || z.upsi > 0.5 * z.tau0)) {
    // the linearization is too far from compatible for this tauqp
    for (int c = 1; c <= 2 * z.nres; c++) z.u[c] = z.slack[c] = 0;
    if (messages_on()) putmsg(MSG_REGULARIZED_INCOMPATIBLE);
    const double tn = z.taufac * z.tauqp;
    if (tn > z.tauqp_max) {
      give_up();
      return EXIT_RETURN;
    }
    z.tauqp = tn;
    return EXIT_RESOLVE;
  }
  fill_slack();
  qp_weights_success(feastol_);
  return EXIT_DESCENT;
}

ExitEnd failure_exit() {
  SolverState& z = zs;
  // the multipliers that move with the working set: drops in the step loop
  // have shifted aiq and ud, not uq
  for (int l = 1; l <= z.iq; l++) z.uq[l] = z.ud[l];
  row()[IT_QPTERM] = -2;
  row()[IT_COND_R] = vratio_;
  row()[IT_COND_H] = conda_;
  extract_solution();
  row()[IT_INFEAS] = z.infeas;
  fill_slack();
  qp_weights_failure(feastol_);
  if (trace_on()) tracecase(TR_SCALING);
  double wmax = 0;
  for (int c = 1; c <= 2 * z.nres; c++)
    if (z.w[c] > wmax) wmax = z.w[c];
  row()[IT_CK] = z.clow;
  row()[IT_WMAX] = wmax;
  row()[IT_TAUQP] = z.tauqp;
  if (zero_step()) return EXIT_RETURN;
  return EXIT_DESCENT;
}

// d must be a descent direction of the merit function, unless it brings
// the slacks within the current violation.
ExitEnd descent_test() {
  SolverState& z = zs;
  direction_norms();
  penalty_dirder();
  const double nd = z.nres * z.delmin;
  if (z.dirder < 0 &&
      (-z.dirder > 100 * z.eps * (std::fabs(z.fx) * z.scf + z.psi + 1) ||
       z.infeas <= (z.upsi > nd ? z.upsi : nd)))
    return EXIT_RETURN;
  if (messages_on()) putmsg(MSG_REGULARIZED_NO_DESCENT);
  if (z.tauqp <= z.tauqp_max / z.taufac) {
    z.tauqp *= z.taufac;
    return EXIT_RESOLVE;
  }
  give_up();
  return EXIT_RETURN;
}

}  // namespace

void o8qpdu() {
  // the dual QP's matrices are taken by its first run in a solve
  alloc_dual_qp_work();
  SolverState& z = zs;
  const int n = z.n, nr = z.actlist[0];

  // split the active sides into equality-type and inequality-type
  z.meq = 0;
  int nin = 0;
  for (int j = 1; j <= nr; j++) {
    const int c = z.actlist[j];
    if (is_equality((c + 1) / 2))
      z.eqcon[++z.meq] = c;
    else
      z.qpcon[nr + ++nin] = c + nr;
  }
  z.eqcon[0] = z.meq;
  for (int l = 1; l <= nr; l++) z.qpcon[l] = l;
  z.mi = nr + nin;
  z.qpcon[0] = z.mi;
  z.nqvar = nr + n;

  // general constraints whose gradient vanishes do not count in the slack
  // test
  for (int j = 1; j <= nr; j++) {
    const int c = z.actlist[j];
    z.gradnz[j] = 1.0;
    if (c > 2 * n) {
      const int k = (c - 2 * n + 1) / 2;
      double s = 0;
      for (int v = 1; v <= n; v++) s += std::fabs(z.cgrad[v][k]);
      if (s == 0) {
        z.gradnz[j] = 0.0;
        if (messages_on()) putmsg(MSG_ZERO_GRADIENT);
      }
    }
  }

  inf_ = z.eps / z.tol;
  const double e3 = 1000 * z.eps;
  feastol_ = z.analyt ? 2 * nr * e3 : 2 * nr * (z.epsdif > e3 ? z.epsdif : e3);
  z.qpterm = 0;
  vratio_ = 1;

  for (;;) {
    const ExitEnd e = qp_pass() == PASS_SUCCESS ? success_exit() : failure_exit();
    if (e == EXIT_RETURN) return;
    if (e == EXIT_RESOLVE) continue;
    if (descent_test() == EXIT_RETURN) return;
  }
}

}  // namespace zefmin
