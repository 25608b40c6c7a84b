// The dual QP solver: its solution is compared with an exhaustive
// active-set solve of the same QP written out here from its definition;
// then the special exits (degenerate addition, tauqp growth, no progress,
// zero step, zero gradients).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host_double.h"
#include "report_capture.h"

using zefmin::zs;

namespace {

typedef std::vector<double> Vec;
typedef std::vector<Vec> Mat;

// One active side as the test describes it.
struct Side {
  int bound;   // variable index (1..n) for a bound, 0 for a general constraint
  int k;       // general constraint number
  int upper;   // upper side
  int eq;      // equality-type constraint (lower side)
  double res;
  Vec grad;    // gradient of a general constraint (0-based, n entries)
};

int side_id(const Side& s) {
  const int i = s.bound ? s.bound : zs.n + s.k;
  return s.upper ? 2 * i : 2 * i - 1;
}

// Puts the sides, the objective gradient and the factor into the state.
void load(const std::vector<Side>& sides, const Vec& gradf, const Mat& a) {
  const int n = zs.n;
  zs.actlist[0] = 0;
  for (const Side& s : sides) {
    const int c = side_id(s);
    const int i = (c + 1) / 2;
    zs.actlist[++zs.actlist[0]] = c;
    zs.act[c] = 1;
    zs.res[c] = s.res;
    if (s.eq) zs.low[i] = zs.up[i] = 0;
    if (!s.bound) {
      zs.cgrad[0][s.k] = s.upper ? -1 : 1;
      for (int v = 1; v <= n; v++) zs.cgrad[v][s.k] = s.grad[v - 1];
    }
  }
  for (int v = 1; v <= n; v++) zs.gradf[v] = gradf[v - 1];
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) zs.a[i][j] = a[i - 1][j - 1];
}

// The QP of the definition: variables (s_1..s_nr, d), G = diag(sigma I, a'a),
// linear term (tauqp.., scf gradf); equalities E v + be = 0, inequalities
// C v + bc >= 0 (slack bounds first, then the inequality-type sides).
struct DenseQp {
  int nq;
  Mat g;
  Vec q;
  Mat e, c;
  Vec be, bc;
  std::vector<int> cside;  // side of each inequality row (0 for slack bounds)
  std::vector<int> eside;
};

DenseQp build(const std::vector<Side>& sides, const Vec& gradf, const Mat& a,
              double tauqp) {
  const int n = zs.n, nr = sides.size();
  DenseQp p;
  p.nq = nr + n;
  p.g.assign(p.nq, Vec(p.nq, 0));
  double fro = 0;
  for (int i = 0; i < n; i++)
    for (int j = i; j < n; j++) fro += a[i][j] * a[i][j];
  for (int l = 0; l < nr; l++) p.g[l][l] = fro / n;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      for (int k = 0; k < n; k++) p.g[nr + i][nr + j] += a[k][i] * a[k][j];
  p.q.assign(p.nq, tauqp);
  for (int i = 0; i < n; i++) p.q[nr + i] = zs.scf * gradf[i];
  for (int l = 0; l < nr; l++) {
    Vec row(p.nq, 0);
    row[l] = 1;
    p.c.push_back(row);
    p.bc.push_back(0);
    p.cside.push_back(0);
  }
  int meq = 0;
  for (const Side& s : sides) meq += s.eq;
  int ke = 0, ki = 0;
  for (const Side& s : sides) {
    Vec row(p.nq, 0);
    Vec gv(n, 0);
    if (s.bound)
      gv[s.bound - 1] = 1;
    else
      gv = s.grad;
    if (s.eq) {
      row[ke++] = s.res > 0 ? -1 : 1;
      for (int i = 0; i < n; i++) row[nr + i] = gv[i];
      p.e.push_back(row);
      p.be.push_back(s.res);
      p.eside.push_back(side_id(s));
    } else {
      row[meq + ki++] = 1;
      const double sg = s.upper ? -1 : 1;
      for (int i = 0; i < n; i++) row[nr + i] = sg * gv[i];
      p.c.push_back(row);
      p.bc.push_back(s.res);
      p.cside.push_back(side_id(s));
    }
  }
  return p;
}

// Dense solve with partial pivoting; false when singular.
bool dense_solve(Mat m, Vec b, Vec& x) {
  const int k = b.size();
  for (int col = 0; col < k; col++) {
    int piv = col;
    for (int i = col + 1; i < k; i++)
      if (std::fabs(m[i][col]) > std::fabs(m[piv][col])) piv = i;
    if (std::fabs(m[piv][col]) < 1e-11) return false;
    std::swap(m[piv], m[col]);
    std::swap(b[piv], b[col]);
    for (int i = col + 1; i < k; i++) {
      const double f = m[i][col] / m[col][col];
      for (int j = col; j < k; j++) m[i][j] -= f * m[col][j];
      b[i] -= f * b[col];
    }
  }
  x.assign(k, 0);
  for (int i = k - 1; i >= 0; i--) {
    double s = b[i];
    for (int j = i + 1; j < k; j++) s -= m[i][j] * x[j];
    x[i] = s / m[i][i];
  }
  return true;
}

// Minimiser and multipliers by trying every subset of the inequalities as
// the active set: the strictly convex QP has exactly one KKT point.
struct Kkt {
  Vec v;
  Vec lam_e, lam_c;
};

bool exhaustive(const DenseQp& p, Kkt& out) {
  const int me = p.e.size(), mc = p.c.size(), nq = p.nq;
  for (long mask = 0; mask < (1L << mc); mask++) {
    std::vector<int> act;
    for (int j = 0; j < mc; j++)
      if (mask >> j & 1) act.push_back(j);
    const int k = nq + me + act.size();
    Mat m(k, Vec(k, 0));
    Vec b(k, 0);
    for (int i = 0; i < nq; i++) {
      for (int j = 0; j < nq; j++) m[i][j] = p.g[i][j];
      b[i] = -p.q[i];
      for (int r = 0; r < me; r++) m[i][nq + r] = -p.e[r][i];
      for (size_t r = 0; r < act.size(); r++) m[i][nq + me + r] = -p.c[act[r]][i];
    }
    for (int r = 0; r < me; r++) {
      for (int j = 0; j < nq; j++) m[nq + r][j] = p.e[r][j];
      b[nq + r] = -p.be[r];
    }
    for (size_t r = 0; r < act.size(); r++) {
      for (int j = 0; j < nq; j++) m[nq + me + r][j] = p.c[act[r]][j];
      b[nq + me + r] = -p.bc[act[r]];
    }
    Vec x;
    if (!dense_solve(m, b, x)) continue;
    bool ok = true;
    for (size_t r = 0; r < act.size(); r++)
      if (x[nq + me + r] < -1e-9) ok = false;
    for (int j = 0; j < mc && ok; j++) {
      double s = p.bc[j];
      for (int i = 0; i < nq; i++) s += p.c[j][i] * x[i];
      if (s < -1e-9) ok = false;
    }
    if (!ok) continue;
    out.v.assign(x.begin(), x.begin() + nq);
    out.lam_e.assign(x.begin() + nq, x.begin() + nq + me);
    out.lam_c.assign(mc, 0);
    for (size_t r = 0; r < act.size(); r++) out.lam_c[act[r]] = x[nq + me + r];
    return true;
  }
  return false;
}

// A random upper-triangular factor; its sum of squares, and so the slack
// curvature sigma of the QP, is not 1 in general.
Mat random_factor(int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> off(-0.5, 0.5), dia(0.7, 1.5);
  Mat a(n, Vec(n, 0));
  for (int i = 0; i < n; i++)
    for (int j = i; j < n; j++) a[i][j] = i == j ? dia(gen) : off(gen);
  return a;
}

// State for a QP test: far from the zero-step rule and the slack test.
void prepare(int n, int nlin) {
  testhost::prepare_state(n, nlin, 0);
  for (int c = 1; c <= 2 * zs.nres; c++) {
    zs.res[c] = 1;
    zs.resst[c] = 1;
  }
  zs.upsi = 100;
  zs.phase = 0;
  zs.step_nr = 3;
}

double qp_objective_at_xq();

// Solves, then checks the QP's point, the multipliers of the sides, the
// slack of each side, infeas and b2n against the exhaustive solve.
void solve_and_check(const std::vector<Side>& sides, const Vec& gradf,
                     const Mat& a, const std::string& what) {
  load(sides, gradf, a);
  zefmin::o8qpdu();
  DenseQp p = build(sides, gradf, a, zs.tauqp);
  Kkt k;
  ASSERT_TRUE(exhaustive(p, k)) << what;
  double scale = 1;
  for (double x : k.v) scale = std::fmax(scale, std::fabs(x));
  for (int i = 0; i < p.nq; i++) EXPECT_NEAR(zs.xq[i + 1], k.v[i], 1e-9 * scale) << what << " v" << i + 1;
  double infeas = 0;
  for (size_t l = 0; l < sides.size(); l++) infeas += std::fabs(k.v[l]);
  EXPECT_NEAR(zs.infeas, infeas, 1e-9 * scale) << what;
  ASSERT_EQ(zs.qpterm, 1) << what;
  // each side's multiplier and its own slack variable
  int meq = 0;
  for (const Side& s : sides) meq += s.eq;
  int ke = 0, ki = 0;
  for (const Side& s : sides) {
    const int c = side_id(s);
    const int sl = s.eq ? ke++ : meq + ki++;
    EXPECT_NEAR(zs.slack[c], k.v[sl], 1e-9 * scale) << what << " slack of side " << c;
  }
  // multipliers and b2n relative to their own size as well
  auto tol = [scale](double v) { return 1e-8 * std::fmax(scale, std::fabs(v)); };
  for (size_t r = 0; r < p.eside.size(); r++)
    EXPECT_NEAR(zs.u[p.eside[r]], k.lam_e[r], tol(k.lam_e[r])) << what << " u" << p.eside[r];
  for (size_t r = 0; r < p.cside.size(); r++)
    if (p.cside[r]) {
      EXPECT_NEAR(zs.u[p.cside[r]], k.lam_c[r], tol(k.lam_c[r])) << what << " u" << p.cside[r];
    }
  // at the KKT point the Lagrangian gradient is -A d
  const int n = zs.n, nr = sides.size();
  Vec ad(n, 0);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) ad[i] += p.g[nr + i][nr + j] * k.v[nr + j];
  double nad = 0;
  for (double x : ad) nad += x * x;
  EXPECT_NEAR(zs.b2n, std::sqrt(nad), tol(std::sqrt(nad))) << what;
  // the objective tracked over the steps is the objective at the solution
  double obj = 0;
  for (int i = 0; i < p.nq; i++) {
    obj += p.q[i] * k.v[i];
    for (int j = 0; j < p.nq; j++) obj += 0.5 * k.v[i] * p.g[i][j] * k.v[j];
  }
  EXPECT_NEAR(zs.fq, obj, 1e-9 * std::fmax(1, std::fabs(obj))) << what;
}

// The QP objective at xq, from the state after the solve: the slack block
// with sigma = |a|_F^2 / n of the regularised factor, the d block with A.
double qp_objective_at_xq() {
  const int n = zs.n, nr = zs.actlist[0];
  double fro = 0;
  for (int i = 1; i <= n; i++)
    for (int j = i; j <= n; j++) fro += zs.a[i][j] * zs.a[i][j];
  const double sigma = fro / n;
  double f = 0;
  for (int l = 1; l <= nr; l++) f += zs.tauqp * zs.xq[l] + 0.5 * sigma * zs.xq[l] * zs.xq[l];
  for (int i = 1; i <= n; i++) {
    double ad = 0;
    for (int j = i; j <= n; j++) ad += zs.a[i][j] * zs.xq[nr + j];
    f += zs.scf * zs.gradf[i] * zs.xq[nr + i] + 0.5 * ad * ad;
  }
  return f;
}

Side bound_side(int i, int upper, double res) { return {i, 0, upper, 0, res, {}}; }
Side general(int k, int upper, int eq, double res, Vec g) { return {0, k, upper, eq, res, g}; }

// J' N = [R; 0] for the working set in aiq, where nrm.at(id) is the normal
// of working-set entry id (a vector of rows or a map, for equality entries
// -c).
template <class Normals>
void expect_factors_match(const Normals& nrm) {
  const int nq = zs.nqvar;
  for (int l = 1; l <= zs.iq; l++) {
    const int id = zs.aiq[l];
    double colmax = 0;
    for (int i = 1; i <= l; i++) colmax = std::fmax(colmax, std::fabs(zs.r[i][l]));
    for (int i = 1; i <= nq; i++) {
      double t = 0;
      for (int j = 1; j <= nq; j++) t += zs.xj[j][i] * nrm.at(id)[j];
      EXPECT_NEAR(t, i <= l ? zs.r[i][l] : 0, 1e-12 * colmax) << "row " << i << " entry " << l;
    }
  }
}

}  // namespace

TEST(DualQp, FixedCasesMatchTheExhaustiveSolve) {
  std::mt19937 gen(7);
  {
    prepare(3, 3);
    std::vector<Side> s = {bound_side(1, 0, -0.4), general(1, 1, 0, -0.3, {1, 2, -1}),
                           general(2, 0, 0, 0.2, {0.5, -1, 1})};
    solve_and_check(s, {1, -2, 0.5}, random_factor(3, gen), "inequalities only");
    EXPECT_EQ(zs.mi, 6);
    EXPECT_EQ(zs.meq, 0);
  }
  {
    prepare(3, 3);
    std::vector<Side> s = {general(1, 0, 1, 0.3, {1, 1, 0}), general(2, 0, 1, -0.5, {0, 1, 1})};
    solve_and_check(s, {0.2, 0.1, -1}, random_factor(3, gen), "equalities only");
    EXPECT_EQ(zs.mi, 2);
    EXPECT_EQ(zs.meq, 2);
  }
  {
    // an inequality listed before an equality, and incompatible
    // linearizations (x1 >= 1 against x1 <= -1 and x1 = 0.5): the slacks are
    // positive and each must come back on its own side
    prepare(2, 3);
    zs.tauqp = 0.6;
    std::vector<Side> s = {general(1, 0, 0, -1, {1, 0}), general(2, 1, 0, -1, {1, 0}),
                           general(3, 0, 1, -0.5, {1, 0})};
    solve_and_check(s, {0, 0.3}, random_factor(2, gen), "incompatible, mixed order");
    EXPECT_GT(zs.slack[2 * 2 + 1], 0.1);
    EXPECT_GT(zs.slack[2 * 3 + 2], 0.1);
  }
  {
    // a large factor: the slack diagonal of R is 1/sqrt(sigma) = 1e-4 from
    // the start, and the primal step of the equality, |zq| = 1.4e-8 below
    // the tolerance 2e-8 of numerical gradients, is well above it on that
    // scale
    prepare(2, 1);
    zs.analyt = 0;
    zs.tauqp = 1e8;
    std::vector<Side> s = {general(1, 0, 1, -0.5, {1, 1})};
    solve_and_check(s, {1, 0}, {{1e4, 0}, {0, 1e4}}, "large factor");
  }
}

TEST(DualQp, RandomSmallQpsMatchTheExhaustiveSolve) {
  std::mt19937 gen(2024);
  std::uniform_int_distribution<int> dim(2, 4), coin(0, 1), kind(0, 2);
  std::uniform_real_distribution<double> uni(-1, 1);
  std::normal_distribution<double> nd;
  for (int trial = 0; trial < 40; trial++) {
    const int n = dim(gen), nlin = 4;
    prepare(n, nlin);
    zs.tauqp = trial % 3 == 0 ? 0.7 : 1;
    std::vector<Side> sides;
    std::vector<int> used(n + nlin + 1, 0);
    const int nr = 1 + trial % 5;
    while ((int)sides.size() < nr) {
      const int i = 1 + (int)((uni(gen) + 1) / 2 * (n + nlin - 1e-9));
      if (used[i]) continue;
      used[i] = 1;
      if (i <= n) {
        sides.push_back(bound_side(i, coin(gen), uni(gen)));
      } else {
        Vec g(n);
        for (double& x : g) x = nd(gen);
        const int t = kind(gen);
        sides.push_back(general(i - n, t == 1, t == 2, uni(gen), g));
      }
    }
    Vec gradf(n);
    for (double& x : gradf) x = nd(gen);
    solve_and_check(sides, gradf, random_factor(n, gen), "trial " + std::to_string(trial));
  }
}

// Without active sides: d = -A^-1 gradf, with the diagonal of the factor
// raised to sqrt(rho1) times ten times its largest element.
TEST(DualQp, NoActiveSidesAndRegularisedFactor) {
  prepare(2, 0);
  zs.a[1][1] = 2;
  zs.a[1][2] = 1;
  zs.a[2][2] = 1e-9;
  zs.gradf[1] = 1;
  zs.gradf[2] = 2e-4;
  zs.actlist[0] = 0;
  zefmin::o8qpdu();
  EXPECT_DOUBLE_EQ(zs.a[2][2], std::sqrt(1e-10) * 20);
  // a = [2 1; 0 2e-4] now; A d = -g by the two triangular solves
  const double a22 = zs.a[2][2];
  const double y1 = 1 / 2.0, y2 = (2e-4 - 1 * y1) / a22;
  const double d2 = -y2 / a22, d1 = -(y1 - 1 * (y2 / a22)) / 2;
  EXPECT_NEAR(zs.xq[1], d1, 1e-9 * std::fabs(d1));
  EXPECT_NEAR(zs.xq[2], d2, 1e-9 * std::fabs(d2));
  EXPECT_EQ(zs.qpterm, 1);
  EXPECT_EQ(zs.infeas, 0);
  const double* row = zs.itinfo[3];
  EXPECT_EQ(row[zefmin::IT_QPTERM], 1);
  EXPECT_EQ(row[zefmin::IT_COND_R], 1);
  EXPECT_DOUBLE_EQ(row[zefmin::IT_COND_H], 2 / a22);
  EXPECT_EQ(row[zefmin::IT_TAUQP], 1);
  EXPECT_EQ(row[zefmin::IT_INFEAS], 0);
}

// Two active sides with (almost) the same linearization in d: the second
// normal lies within rounding of the span of the working set while its
// primal step is still above the tolerance, so its addition is degenerate;
// it is reported, skipped, and the solve ends with the working set before.
TEST(DualQp, DegenerateAdditionIsReportedAndSkipped) {
  testhost::prepare_report_state(2, 2, 0);
  const double R = 1e15, al = 1e-6, delta = 0.05, v = 2e9;
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.upsi = 100;
  zs.step_nr = 3;
  zs.tauqp = 1e8;
  zs.a[1][1] = zs.a[2][2] = al;
  std::vector<Side> s = {general(1, 0, 0, -R, {R, 0}), general(2, 0, 0, 1 - v, {-1, delta})};
  load(s, {0, 0}, {{al, 0}, {0, al}});
  zefmin::o8qpdu();
  const std::string mes = testhost::take_mes();
  EXPECT_NE(mes.find("step=3\ndegeneracy in dual QP\nrestr. 4 to be added\nnew rii= "),
            std::string::npos) << mes;
  EXPECT_NE(mes.find("length of current working set=3\nworking set\n   1    2    3 \n"
                     "primal feasibility violation is= -"),
            std::string::npos) << mes;
  EXPECT_NE(mes.find("QPsolver did not complete, try d anyway, may fail"), std::string::npos);
  EXPECT_EQ(zs.qp_add_index, 4);
  EXPECT_EQ(zs.qp_wset_len, 3);
  EXPECT_NEAR(zs.qp_pfviol, -v, 1e-3);
  EXPECT_LT(zs.qp_new_rii, zs.eps * zs.rmax);
  EXPECT_EQ(zs.qpterm, 1);
  // the point before the degenerate step: d = (1, 0)
  EXPECT_NEAR(zs.d[1], 1, 1e-12);
  EXPECT_EQ(zs.d[2], 0);
  // list and factors describe the same working set {s1 >= 0, s2 >= 0, side 1}
  ASSERT_EQ(zs.iq, 3);
  EXPECT_EQ(zs.aiq[3], 3);
  Mat nrm(4, Vec(5, 0));
  nrm[1][1] = nrm[2][2] = 1;
  nrm[3][1] = 1;
  nrm[3][3] = R;
  expect_factors_match(nrm);
  // the objective went back with the point
  const double f = qp_objective_at_xq();
  EXPECT_NEAR(zs.fq, f, 1e-12 * std::fabs(f));
}

// Re-solves with tauqp = 10, 100, ..., 1e8; the next increase would pass
// tauqp_max, so the solve gives up with qpterm -1 and d = 0.
TEST(DualQp, TauqpGrowsToItsLimitThenGivesUp) {
  // (a) d = 0 is no descent direction (message 18 each time)
  testhost::prepare_report_state(2, 1, 0);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.phase = -1;
  zs.upsi = 0;
  zs.step_nr = 2;
  load({general(1, 0, 0, 1, {1, 1})}, {0, 0}, {{1, 0}, {0, 1}});
  zefmin::o8qpdu();
  std::string mes = testhost::take_mes();
  auto count = [](const std::string& s, const std::string& w) {
    int k = 0;
    for (size_t p = s.find(w); p != std::string::npos; p = s.find(w, p + 1)) k++;
    return k;
  };
  EXPECT_EQ(count(mes, "since no direction of descent has been obtained\n"), 9);
  EXPECT_EQ(count(mes, "qpterm<0: no dir. of. desc., tauqp max\n"), 1);
  EXPECT_EQ(mes.substr(mes.size() - 39), "qpterm<0: no dir. of. desc., tauqp max\n");
  EXPECT_EQ(zs.tauqp, 1e8);
  EXPECT_EQ(zs.qpterm, -1);
  EXPECT_EQ(zs.itinfo[2][zefmin::IT_QPTERM], -1);
  EXPECT_EQ(zs.itinfo[2][zefmin::IT_TAUQP], 1e8);
  EXPECT_EQ(zs.dnorm, 0);

  // (b) incompatible linearizations keep the slacks large (message 17)
  testhost::prepare_report_state(1, 2, 0);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.upsi = 1;
  zs.phase = 0;
  zs.step_nr = 2;
  zs.d[1] = 5;
  load({general(1, 0, 0, -1, {1}), general(2, 0, 0, -1, {-1})}, {0.1}, {{1}});
  zefmin::o8qpdu();
  mes = testhost::take_mes();
  EXPECT_EQ(count(mes, "and incompatibility large\n"), 9);
  EXPECT_EQ(count(mes, "qpterm<0: no dir. of. desc., tauqp max\n"), 1);
  EXPECT_EQ(zs.tauqp, 1e8);
  EXPECT_EQ(zs.qpterm, -1);
  EXPECT_EQ(zs.d[1], 0);
  EXPECT_EQ(zs.u[5], 0);
  EXPECT_EQ(zs.slack[5], 0);
  EXPECT_NEAR(zs.itinfo[2][zefmin::IT_INFEAS], 2, 1e-6);
}

// A full step that does not raise the QP objective counts against
// qp_noinc_max; the solve stops with qpterm -3 (-2 in the record), and the
// direction is still returned when it passes the descent test.
TEST(DualQp, NoProgressEndsTheSolve) {
  testhost::prepare_report_state(2, 1, 0);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.upsi = 1;
  zs.step_nr = 4;
  zs.qp_noinc_max = 0;
  load({general(1, 0, 0, -1e-10, {1, 0})}, {0, 0}, {{1, 0}, {0, 1}});
  zefmin::o8qpdu();
  const std::string mes = testhost::take_mes();
  EXPECT_NE(mes.find("step4\ndual qp: no increase in primal objective: terminate\n"),
            std::string::npos) << mes;
  EXPECT_EQ(zs.qpterm, -3);
  EXPECT_EQ(zs.itinfo[4][zefmin::IT_QPTERM], -2);
  EXPECT_NEAR(zs.d[1], 1e-10, 1e-20);
  EXPECT_LT(zs.dirder, 0);
  EXPECT_EQ(zs.itinfo[4][zefmin::IT_TAUQP], 1);

  // the same at a point that satisfies the relaxed Kuhn-Tucker conditions:
  // zero step, dirder left alone
  testhost::prepare_state(2, 1, 0);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.upsi = 0;
  zs.step_nr = 4;
  zs.qp_noinc_max = 0;
  zs.dirder = 123;
  load({general(1, 0, 0, -1e-10, {1, 0})}, {0, 0}, {{1, 0}, {0, 1}});
  zefmin::o8qpdu();
  EXPECT_EQ(zs.qpterm, 1);
  EXPECT_EQ(zs.optite, 3);
  EXPECT_EQ(zs.dnorm, 0);
  EXPECT_EQ(zs.d[1], 0);
  EXPECT_EQ(zs.dirder, 123);
}

TEST(DualQp, ZeroStepAfterSuccess) {
  prepare(2, 1);
  zs.upsi = 0;
  zs.dirder = 5;
  load({general(1, 0, 0, 0.5, {1, 0})}, {1e-9, 0}, {{1, 0}, {0, 1}});
  zefmin::o8qpdu();
  EXPECT_EQ(zs.optite, 3);
  EXPECT_EQ(zs.qpterm, 1);
  EXPECT_EQ(zs.dnorm, 0);
  EXPECT_EQ(zs.d[1], 0);
  EXPECT_EQ(zs.dirder, 0);
}

// A general active constraint whose gradient is exactly zero: message 8;
// its slack takes the violation but does not count in the slack test.
TEST(DualQp, ZeroGradientConstraint) {
  testhost::prepare_report_state(2, 2, 0);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.upsi = 0.1;
  zs.step_nr = 5;
  load({general(1, 0, 0, 0.2, {1, 1}), general(2, 0, 0, -0.5, {0, 0})}, {1, 0.5},
       {{1, 0}, {0, 1}});
  zefmin::o8qpdu();
  const std::string mes = testhost::take_mes();
  EXPECT_NE(mes.find("step=5\nsome constraint has gradient equal to zero \n"
                     "resulting d may be no direction of descent\n"),
            std::string::npos) << mes;
  EXPECT_EQ(zs.gradnz[1], 1.0);
  EXPECT_EQ(zs.gradnz[2], 0.0);
  EXPECT_EQ(zs.qpterm, 1);
  EXPECT_EQ(zs.tauqp, 1);  // no re-solve although infeas = 0.5 > upsi
  EXPECT_NEAR(zs.slack[2 * 4 - 1], 0.5, 1e-12);
  EXPECT_NEAR(zs.infeas, 0.5, 1e-12);
}

// The same degeneracy after a dual step has dropped a constraint from the
// working set (side 3 goes, its removal makes room for side 2's primal
// step): the restored working set brings it back, and J, R and iq must be
// restored with the list.
TEST(DualQp, DegenerateAdditionRestoresFactorsWithTheList) {
  testhost::prepare_report_state(2, 3, 0);
  const double R = 1e15, al = 1e-6, delta = 0.05, v = 1e10, ra = 1e31, rc = 1e11;
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.upsi = 100;
  zs.step_nr = 3;
  zs.tauqp = 1e8;
  zs.a[1][1] = zs.a[2][2] = al;
  // side 1 moves d1 to ra/R, side 3 moves d2 to rc; side 2 is then violated
  // by v and lies in the span of the working set while side 3 is in it
  std::vector<Side> s = {general(1, 0, 0, -ra, {R, 0}),
                         general(2, 0, 0, ra / R - v - delta * rc, {-1, delta}),
                         general(3, 0, 0, -rc, {0, 1})};
  load(s, {0, 0}, {{al, 0}, {0, al}});
  zefmin::o8qpdu();
  const std::string mes = testhost::take_mes();
  // at the degenerate addition the set had lost side 3 (id 6)
  EXPECT_NE(mes.find("restr. 5 to be added\n"), std::string::npos) << mes;
  EXPECT_NE(mes.find("length of current working set=4\nworking set\n   1    2    3    4 \n"),
            std::string::npos) << mes;
  // restored: {s1, s2, s3 >= 0, side 1, side 3}
  ASSERT_EQ(zs.iq, 5);
  EXPECT_EQ(zs.aiq[4], 4);
  EXPECT_EQ(zs.aiq[5], 6);
  Mat nrm(7, Vec(6, 0));
  for (int l = 1; l <= 3; l++) nrm[l][l] = 1;
  nrm[4][1] = 1;
  nrm[4][4] = R;
  nrm[6][3] = 1;
  nrm[6][5] = 1;
  expect_factors_match(nrm);
  EXPECT_NEAR(zs.xq[4], ra / R, 1e-12 * ra / R);
  EXPECT_NEAR(zs.xq[5], rc, 1e-12 * rc);
  const double f = qp_objective_at_xq();
  EXPECT_NEAR(zs.fq, f, 1e-12 * std::fabs(f));
}


// With a large objective gradient the QP objective (-5e19) does not change
// within rounding, so every full step counts against qp_noinc_max = 1. Side
// A (d2 >= 3) is added; side B (d2 <= 1) then first drops the slack bound of
// A by a dual step, shifting the working set, and its next step ends the
// solve with -3. At that point the working set {s_B >= 0, A} carries the
// multipliers (0, 11.5): with the partial multiplier 10 of B they make up
// the gradient (11.5, 10, 0, 1.5) of the QP objective at xq = (1.5, 0, -G,
// 1.5). The multiplier of A and the weight that Rule I raises from it
// (tau + wfac * 11.5) must be those, not the values of the shifted-out
// entries.
TEST(DualQp, FailureExitAfterADropKeepsMultipliersOnTheirSides) {
  testhost::prepare_report_state(2, 2, 0);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.upsi = 100;
  zs.step_nr = 2;
  zs.tauqp = 10;
  zs.qp_noinc_max = 1;
  const double G = 1e10;
  load({general(1, 0, 0, -3, {0, 1}), general(2, 1, 0, 1, {0, 1})}, {G, 0},
       {{1, 0}, {0, 1}});
  zefmin::o8qpdu();
  const std::string mes = testhost::take_mes();
  EXPECT_NE(mes.find("dual qp: no increase in primal objective: terminate"), std::string::npos)
      << mes;
  ASSERT_EQ(zs.qpterm, -3);
  ASSERT_EQ(zs.iq, 2);
  EXPECT_EQ(zs.aiq[1], 2);
  EXPECT_EQ(zs.aiq[2], 3);
  EXPECT_NEAR(zs.xq[1], 1.5, 1e-9);
  EXPECT_NEAR(zs.xq[4], 1.5, 1e-9);
  EXPECT_NEAR(zs.u[5], 11.5, 1e-9);
  EXPECT_EQ(zs.u[8], 0);
  EXPECT_NEAR(zs.w[5], 0.1 + 2 * 11.5, 1e-9);
  EXPECT_NEAR(zs.w[8], 1 + 2 * 0.1, 1e-12);  // active, multiplier 0
}

// Both limits of the step length reached at once (t1 = t2 = tauqp = 2): the
// slack bound of the side being added leaves the working set in the same
// step, and the step directions must be computed again for the new J before
// the side goes in. In the equality phase with an equality-type bound
// x1 = 0, in the inequality phase with x1 >= 2. The slack bound leaves from
// the first position, so that the drop rotates J.
TEST(DualQp, TieDropsAndAddsInOneStep) {
  const struct {
    const char* what;
    Side tied;
    int id;  // working-set entry of the tied side
  } cases[] = {
      {"equality phase, bound x1 = 0", {1, 0, 0, 1, -2, {}}, -1},
      {"inequality phase", general(1, 0, 0, -2, {1, 0}), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(2, 2);
    zs.tauqp = 2;
    std::vector<Side> s = {c.tied, general(2, 0, 0, 1, {0, 1})};
    solve_and_check(s, {0, 0}, {{1, 0}, {0, 1}}, c.what);
    ASSERT_EQ(zs.iq, 2);
    EXPECT_EQ(zs.aiq[1], 2);
    EXPECT_EQ(zs.aiq[2], c.id);
    EXPECT_EQ(zs.xq[1], 0);
    std::map<int, Vec> nrm;
    nrm[2] = {0, 0, 1, 0, 0};
    nrm[c.id] = {0, 1, 0, 1, 0};
    expect_factors_match(nrm);
  }
}

// A full step counts against qp_noinc_max while the objective (-5e19) does
// not change within rounding, and an increase starts the count again: below
// the limit the solve goes on and succeeds.
TEST(DualQp, NoProgressCountBelowItsLimit) {
  // d2 >= 3 moves the objective by 4.5 only: one step without increase
  prepare(2, 1);
  zs.tauqp = 10;
  zs.qp_noinc_max = 1;
  load({general(1, 0, 0, -3, {0, 1})}, {1e10, 0}, {{1, 0}, {0, 1}});
  zefmin::o8qpdu();
  EXPECT_EQ(zs.qpterm, 1);
  EXPECT_EQ(zs.qp_noinc, 1);
  EXPECT_NEAR(zs.xq[3], 3, 1e-12);

  // the same as an equality, then d1 >= 0 against the gradient: its first
  // step, limited by the slack bound, counts too, its second raises the
  // objective by about 2.5e19 and clears the count
  prepare(2, 2);
  zs.tauqp = 10;
  zs.qp_noinc_max = 2;
  zs.upsi = 1e11;  // keeps the slack test quiet
  solve_and_check({general(1, 0, 1, -3, {0, 1}), general(2, 0, 0, 0, {1, 0})}, {1e10, 0},
                  {{1, 0}, {0, 1}}, "equality, then inequality");
  EXPECT_EQ(zs.qp_noinc, 0);
}

// A factor of 1e7: once the slack bound has left, the working set is empty
// and every step direction (1e-14) is below feastol * rmax with rmax = 1;
// neither step length is finite and the solve stops with -2, returning the
// point reached.
TEST(DualQp, SeeminglyInfeasibleExit) {
  testhost::prepare_report_state(2, 1, 0);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = zs.resst[c] = 1;
  zs.upsi = 100;
  zs.step_nr = 3;
  load({general(1, 0, 1, -0.5, {1, 1})}, {0, 0}, {{1e7, 0}, {0, 1e7}});
  zefmin::o8qpdu();
  const std::string mes = testhost::take_mes();
  EXPECT_NE(mes.find("step=3\ndual QP seemingly infeasible \ntheoretically impossible\n"),
            std::string::npos) << mes;
  EXPECT_EQ(zs.qpterm, -2);
  EXPECT_EQ(zs.itinfo[3][zefmin::IT_QPTERM], -2);
  EXPECT_EQ(zs.iq, 0);
  EXPECT_NEAR(zs.d[1], 1e-14, 1e-20);
  EXPECT_NEAR(zs.d[2], 1e-14, 1e-20);
  EXPECT_EQ(zs.u[5], 0);  // the equality never entered the working set
}
