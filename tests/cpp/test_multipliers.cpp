// Multiplier estimates, Kuhn-Tucker measures, the regular direction and the
// second-order correction, checked against dense solves of the underlying
// least-squares and KKT problems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host_double.h"
#include "report_capture.h"

using zefmin::zs;

namespace {

using Vec = std::vector<double>;
using Mat = std::vector<Vec>;

// Solves M x = r by Gaussian elimination with partial pivoting (0-based).
Vec dense_solve(Mat m, Vec r) {
  const int k = static_cast<int>(r.size());
  for (int c = 0; c < k; c++) {
    int p = c;
    for (int i = c + 1; i < k; i++)
      if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
    std::swap(m[c], m[p]);
    std::swap(r[c], r[p]);
    for (int i = c + 1; i < k; i++) {
      double f = m[i][c] / m[c][c];
      for (int j = c; j < k; j++) m[i][j] -= f * m[c][j];
      r[i] -= f * r[c];
    }
  }
  Vec x(k);
  for (int i = k - 1; i >= 0; i--) {
    double s = r[i];
    for (int j = i + 1; j < k; j++) s -= m[i][j] * x[j];
    x[i] = s / m[i][i];
  }
  return x;
}

// Gradient of side c as the constraint "residual >= 0" sees it (0-based).
Vec side_grad(int c) {
  const int n = zs.n, i = (c + 1) / 2;
  Vec g(n, 0.0);
  const double sg = (c % 2 == 1) ? 1.0 : -1.0;
  if (i <= n) {
    g[i - 1] = sg;
  } else {
    for (int v = 1; v <= n; v++) g[v - 1] = sg * zs.cgrad[v][i - n];
  }
  return g;
}

// A = a'a (0-based).
Mat metric() {
  const int n = zs.n;
  Mat A(n, Vec(n, 0.0));
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++)
      for (int k = 1; k <= n; k++) A[i - 1][j - 1] += zs.a[k][i] * zs.a[k][j];
  return A;
}

// The minimizer of 1/2 d'Ad + q'd subject to n_c'd = b_c for the active
// sides, by the KKT system [A N; N' 0].
Vec kkt_direction(const Vec& q, const Vec& b) {
  const int n = zs.n, m = zs.actlist[0];
  Mat A = metric();
  Mat K(n + m, Vec(n + m, 0.0));
  Vec r(n + m, 0.0);
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) K[i][j] = A[i][j];
    r[i] = -q[i];
  }
  for (int j = 0; j < m; j++) {
    Vec g = side_grad(zs.actlist[j + 1]);
    for (int i = 0; i < n; i++) K[i][n + j] = K[n + j][i] = g[i];
    r[n + j] = b[j];
  }
  Vec x = dense_solve(K, r);
  x.resize(n);
  return x;
}

// Multipliers of the active sides minimizing ||scf g - N u|| in the metric
// of A^-1, in actlist order.
Vec ls_multipliers(const Vec& sg) {
  const int n = zs.n, m = zs.actlist[0];
  Mat A = metric();
  Mat AiN(m);  // columns A^-1 n_j
  for (int j = 0; j < m; j++) AiN[j] = dense_solve(A, side_grad(zs.actlist[j + 1]));
  Vec Aig = dense_solve(A, sg);
  Mat M(m, Vec(m, 0.0));
  Vec r(m, 0.0);
  for (int j = 0; j < m; j++) {
    Vec nj = side_grad(zs.actlist[j + 1]);
    for (int l = 0; l < m; l++)
      for (int i = 0; i < n; i++) M[j][l] += nj[i] * AiN[l][i];
    for (int i = 0; i < n; i++) r[j] += nj[i] * Aig[i];
  }
  return dense_solve(M, r);
}

// n = 3 with one linear constraint (gradient (1, 2, 0)) and one nonlinear
// constraint (gradient (0, 1, -1)); a non-identity factor a and row
// permutation.
void fixture() {
  testhost::prepare_state(3, 1, 1, 20, 5);
  const double a[4][4] = {{0, 0, 0, 0}, {0, 2, 0.5, -0.3}, {0, 0, 1.5, 0.2},
                          {0, 0, 0, 0.8}};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) zs.a[i][j] = a[i][j];
  const int p[4] = {0, 2, 3, 1};
  for (int i = 1; i <= 3; i++) zs.perm[i] = zs.perm1[i] = p[i];
  zs.cgrad[1][1] = 1;
  zs.cgrad[2][1] = 2;
  zs.cgrad[3][1] = 0;
  zs.normgrad[1] = std::sqrt(5.0);
  zs.cgrad[1][2] = 0;
  zs.cgrad[2][2] = 1;
  zs.cgrad[3][2] = -1;
  zs.normgrad[2] = std::sqrt(2.0);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = 5;
  zs.gradf[1] = 1;
  zs.gradf[2] = -1;
  zs.gradf[3] = 0.5;
  zs.scf = 2;
  zs.step_nr = 2;
}

// Decomposition and transformed gradient as the main loop forms them.
void decompose() {
  const int n = zs.n;
  zs.rank = 0;
  if (zs.actlist[0] > 0) zefmin::decompose_active(1, zs.actlist[0]);
  std::vector<double> v(n + 1);
  zefmin::solve_factor_transposed(zs.a, zs.gradf, v.data(), n);
  for (int i = 1; i <= n; i++) zs.gtr[i] = v[zs.perm[i]];
  zefmin::apply_reflections(1, 1, zs.rank, n, zs.qr, zs.betaq, zs.gtr);
}

void activate(std::initializer_list<int> sides) {
  for (int c : sides) zefmin::activate_side(c);
}

Vec gradf_vec(double f) {
  return {f * zs.gradf[1], f * zs.gradf[2], f * zs.gradf[3]};
}

}  // namespace

TEST(Multipliers, LeastSquaresEstimate) {
  fixture();
  activate({8, 1});  // upper side of the linear constraint, lower bound x1
  zs.gradf[2] = 1;    // a negative multiplier on side 8
  for (int c = 1; c <= 10; c++) zs.u[c] = 99;
  decompose();
  ASSERT_EQ(zs.rank, 2);
  zefmin::estimate_multipliers();
  Vec u = ls_multipliers(gradf_vec(zs.scf));
  EXPECT_NEAR(zs.u[8], u[0], 1e-12);
  EXPECT_NEAR(zs.u[1], u[1], 1e-12);
  for (int c : {2, 3, 4, 5, 6, 7, 9, 10}) EXPECT_EQ(zs.u[c], 0) << c;
  // residual of the Lagrangian gradient, divided by scf
  Vec g = gradf_vec(zs.scf), n8 = side_grad(8), n1 = side_grad(1);
  double s = 0;
  for (int i = 0; i < 3; i++) {
    double t = g[i] - u[0] * n8[i] - u[1] * n1[i];
    s += t * t;
  }
  EXPECT_NEAR(zs.b2n, std::sqrt(s) / zs.scf, 1e-12);
  EXPECT_GT(zs.b2n, 0.1);  // the gradient is not in the range
  double um = std::min({0.0, u[0] / std::sqrt(5.0), u[1]});
  EXPECT_LT(u[0], 0);
  EXPECT_GT(u[1], 0);
  EXPECT_NEAR(zs.umin, um, 1e-12);
  EXPECT_NEAR(zefmin::lagrangian_norm(), std::sqrt(s), 1e-12);
}

TEST(Multipliers, ExactRangeAndEqualities) {
  fixture();
  zs.low[4] = zs.up[4] = 1;  // the linear constraint is an equality
  activate({7, 10});
  // scf gradf = -2 n_7 + 3 n_10 exactly
  Vec n7 = side_grad(7), n10 = side_grad(10);
  for (int i = 1; i <= 3; i++) zs.gradf[i] = (-2 * n7[i - 1] + 3 * n10[i - 1]) / zs.scf;
  decompose();
  zefmin::estimate_multipliers();
  EXPECT_NEAR(zs.u[7], -2, 1e-12);
  EXPECT_NEAR(zs.u[10], 3, 1e-12);
  EXPECT_NEAR(zs.b2n, 0, 1e-12);
  EXPECT_EQ(zs.umin, 0);  // the negative multiplier is an equality's
}

TEST(Multipliers, NoActiveSidesAndInfeasibilityPhase) {
  fixture();
  decompose();
  zefmin::estimate_multipliers();
  EXPECT_EQ(zs.umin, 0);
  EXPECT_NEAR(zs.b2n, std::sqrt(1 + 1 + 0.25), 1e-14);
  zefmin::regular_direction();
  Vec d = kkt_direction(gradf_vec(zs.scf), {});
  for (int i = 0; i < 3; i++) EXPECT_NEAR(zs.d[i + 1], d[i], 1e-12);

  // scf = 0: no Lagrangian test, the direction only corrects the constraints
  fixture();
  zs.scf = 0;
  activate({8, 1});
  zs.res[8] = 0.3;
  zs.res[1] = -0.2;
  decompose();
  zefmin::estimate_multipliers();
  EXPECT_EQ(zs.b2n, -1);
  for (int i = 1; i <= 3; i++) EXPECT_EQ(zs.wv[i], 0);
  zefmin::regular_direction();
  d = kkt_direction({0, 0, 0}, {-0.3, 0.2});
  for (int i = 0; i < 3; i++) EXPECT_NEAR(zs.d[i + 1], d[i], 1e-12);
}

TEST(RegularDirection, MatchesKktSolution) {
  struct Case {
    const char* what;
    double g[3], scf0, upsi;
    int negative;  // number of negative multipliers
  };
  const Case cases[] = {
      {"positive multipliers", {1, -1, 0.5}, 1, 0, 0},
      {"negative multiplier on the bound", {-1, -1.5, 0}, 1, 0, 1},
      {"the same far from feasibility", {-1, -1.5, 0}, 1, 0.7, 1},
      {"scaled tangential part", {1, -1, 0.5}, 0.25, 0, 0},
      {"both negative", {-3, 2, 1}, 1, 0.2, 2},
  };
  for (const Case& k : cases) {
    fixture();
    for (int i = 1; i <= 3; i++) zs.gradf[i] = k.g[i - 1];
    zs.scf0 = k.scf0;
    zs.upsi = k.upsi;
    activate({8, 1});
    zs.res[8] = 0.3;
    zs.res[1] = -0.2;
    decompose();
    zefmin::estimate_multipliers();
    zefmin::regular_direction();
    ASSERT_EQ((zs.u[8] < 0) + (zs.u[1] < 0), k.negative) << k.what;
    // right-hand sides: the boundary, or for a negative multiplier the
    // interior by |res| + c1 |u|
    const double c1 = k.upsi > zs.tau0 / 2 ? 0 : 1;
    Vec b;
    for (int c : {8, 1}) {
      double r = zs.res[c];
      if (zs.u[c] < 0) r = -std::fabs(r) + c1 * zs.u[c];
      b.push_back(-r);
    }
    Vec d = kkt_direction(gradf_vec(zs.scf * k.scf0), b);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(zs.d[i + 1], d[i], 1e-12) << k.what;
  }
}

TEST(RegularDirection, RightHandSidesOfNegativeMultipliers) {
  // u = -0.5 on an inequality with res 0.2: the side moves to 0.7 inside,
  // or only to its boundary when upsi > tau0/2; an equality reaches its
  // boundary whatever its multiplier
  fixture();
  zs.low[5] = zs.up[5] = 0;
  activate({1, 9});
  Vec n1 = side_grad(1), n9 = side_grad(9);
  for (int i = 1; i <= 3; i++)
    zs.gradf[i] = (-0.5 * n1[i - 1] - 2 * n9[i - 1]) / zs.scf;
  zs.res[1] = 0.2;
  zs.res[9] = 0.1;
  decompose();
  zefmin::estimate_multipliers();
  ASSERT_NEAR(zs.u[1], -0.5, 1e-12);
  for (double upsi : {0.0, 0.6}) {
    zs.upsi = upsi;
    zefmin::regular_direction();
    double s1 = 0, s9 = 0;
    for (int i = 1; i <= 3; i++) {
      s1 += n1[i - 1] * zs.d[i];
      s9 += n9[i - 1] * zs.d[i];
    }
    EXPECT_NEAR(s1, upsi == 0 ? 0.7 : 0.2, 1e-12);
    EXPECT_NEAR(s9, -0.1, 1e-12);
  }
}

TEST(Measures, InfsumAndComplementarity) {
  testhost::prepare_state(1, 1, 1);
  zs.normgrad[1] = 2;
  zs.normgrad[2] = 4;
  zs.low[3] = zs.up[3] = 0;
  const double res[7] = {0, -0.1, 0.5, 0.3, -0.6, 0.8, -0.8};
  const double u[7] = {0, 1, 2, 1, -1, 3, 0};
  for (int c = 1; c <= 6; c++) {
    zs.res[c] = res[c];
    zs.u[c] = u[c];
  }
  zefmin::infsum_measure();
  EXPECT_DOUBLE_EQ(zs.infsum, 0.1 + 0.6 / 2 + 0.8 / 4);
  zefmin::compl_measure();
  const double dm = zs.delmin, sw = zs.sw;
  EXPECT_DOUBLE_EQ(zs.compl_, (0.5 - dm) * (2 - sw) + (0.15 - dm) * (1 - sw) / 2 +
                                  (0.2 - dm) * (3 - sw) / 4);
}

TEST(SecondOrderCorrection, RestoresActiveNonlinearSides) {
  fixture();
  activate({1, 9});
  zs.low[5] = 0.5;
  decompose();
  for (int i = 1; i <= 3; i++) zs.x1[i] = 0.1 * i;
  testhost::problem.con = [](int k, const double* x, int* err) {
    *err = 0;
    return k == 1 ? x[2] * x[2] + x[3] : 0.0;
  };
  zs.dnorm = 10;
  zefmin::second_order_correction();
  ASSERT_EQ(zs.nonlist[0], 1);
  EXPECT_EQ(zs.nceval[2], 1);
  const double val = 0.04 + 0.3;
  Vec dd = kkt_direction({0, 0, 0}, {0, -(val - 0.5)});
  for (int i = 0; i < 3; i++) EXPECT_NEAR(zs.dd[i + 1], dd[i], 1e-12);
  EXPECT_GT(std::fabs(zs.dd[2]), 0.01);

  // the upper side of the same constraint
  fixture();
  activate({1, 10});
  zs.up[5] = 0.2;
  decompose();
  for (int i = 1; i <= 3; i++) zs.x1[i] = 0.1 * i;
  zs.dnorm = 10;
  zefmin::second_order_correction();
  dd = kkt_direction({0, 0, 0}, {0, -(0.2 - val)});
  for (int i = 0; i < 3; i++) EXPECT_NEAR(zs.dd[i + 1], dd[i], 1e-12);
}

TEST(SecondOrderCorrection, ErrorAndLengthSuppress) {
  fixture();
  activate({9, 8});
  zs.low[5] = 0.5;
  decompose();
  for (int i = 1; i <= 3; i++) zs.dd[i] = 7;
  testhost::problem.con = [](int, const double*, int* err) {
    *err = 1;
    return 0.0;
  };
  zs.dnorm = 10;
  zefmin::second_order_correction();
  for (int i = 1; i <= 3; i++) EXPECT_EQ(zs.dd[i], 0);
  EXPECT_EQ(zs.nceval[2], 1);

  // a correction longer than half of d is dropped with message 6; the
  // function now gives no indicator, so the error flag of the evaluation
  // above must not carry over
  testhost::problem.con = [](int, const double*, int*) { return 1.5; };
  zs.mesfile = std::tmpfile();
  zs.silent = 0;
  zs.nofiles = 0;
  zs.dnorm = 0.1;
  zefmin::second_order_correction();
  for (int i = 1; i <= 3; i++) EXPECT_EQ(zs.dd[i], 0);
  EXPECT_NE(testhost::take_mes().find("second order correction suppressed! \n"),
            std::string::npos);
  EXPECT_EQ(zs.nceval[2], 2);
  // the same length passes with a longer d
  zs.dnorm = 10;
  zefmin::second_order_correction();
  double s = 0;
  for (int i = 1; i <= 3; i++) s += zs.dd[i] * zs.dd[i];
  EXPECT_GT(std::sqrt(s), 0.05);
  EXPECT_LT(std::sqrt(s), 5);
  // message suppressed when silent
  zs.silent = 1;
  zs.dnorm = 0.1;
  testhost::take_mes();  // what came before
  zefmin::second_order_correction();
  EXPECT_EQ(testhost::take_mes(), "");
}
