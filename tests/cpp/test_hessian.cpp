// Finite-difference Hessian of the objective.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host_double.h"

using zefmin::zs;

namespace {

// f(x) = x1^2 + 3 x1 x2: Hessian [[2, 3], [3, 0]].
void quadratic_problem() {
  testhost::problem = testhost::Problem();
  testhost::problem.n = 2;
  testhost::problem.f = [](const double* x, int*) {
    return x[1] * x[1] + 3 * x[1] * x[2];
  };
  testhost::problem.grad = [](const double* x, double* g) {
    g[1] = 2 * x[1] + 3 * x[2];
    g[2] = 3 * x[1];
  };
}

// A state of n variables with a Hessian matrix, at the scaled point x.
void prepare(int n, const std::vector<double>& x, int difftype, int analyt) {
  testhost::prepare_state(n, 0, 0);
  testhost::reset_host();
  zs.hess = zefmin::d2_malloc(n + 1, n + 1);
  for (int i = 1; i <= n; i++) zs.x[i] = x[i - 1];
  zs.difftype = difftype;
  zefmin::set_derivative_flags(analyt, -1, -1);
}

void finish() {
  zefmin::d2_free(zs.hess, zs.n + 1);
  zs.hess = nullptr;
  testhost::release();
}

}  // namespace

TEST(Hessian, QuadraticAllSchemes) {
  const double want[3][3] = {{0, 0, 0}, {0, 2, 3}, {0, 3, 0}};
  const struct {
    int difftype, analyt;
    double epsfcn, tol;
  } tab[] = {
      {1, 1, 1e-16, 1e-5}, {2, 1, 1e-16, 1e-8}, {3, 1, 1e-16, 1e-10},
      // differences of numerical gradients
      {1, 0, 1e-8, 1e-3},  {2, 0, 1e-8, 1e-4},  {3, 0, 1e-16, 1e-5},
  };
  quadratic_problem();
  for (const auto& t : tab) {
    SCOPED_TRACE(testing::Message() << "difftype " << t.difftype << " analyt "
                                    << t.analyt);
    prepare(2, {1.5, -0.7}, t.difftype, t.analyt);
    zs.epsfcn = t.epsfcn;
    zefmin::eshess(zs.x, zs.hess);
    for (int i = 1; i <= 2; i++)
      for (int j = 1; j <= 2; j++)
        EXPECT_NEAR(zs.hess[i][j], want[i][j], t.tol) << i << "," << j;
    // the user point is left unperturbed
    EXPECT_EQ(zs.xuser[1], 1.5);
    EXPECT_EQ(zs.xuser[2], -0.7);
    // n + 1, 2n, 6n gradient evaluations
    if (t.analyt) {
      EXPECT_EQ(testhost::n_egradf, t.difftype == 1 ? 3 : t.difftype == 2 ? 4 : 12);
    }
    finish();
  }
}

// The extrapolated scheme combines the central quotients with steps h, 2h
// and 4h so that the h^2 and h^4 terms cancel: for a gradient of degree 5
// in the perturbed variable, where the three quotients differ by about
// 60 x^2 h^2, the estimate is exact up to rounding. f = x1^6 + x1^3 x2.
TEST(Hessian, ExtrapolationCancelsTheStepTerms) {
  testhost::problem = testhost::Problem();
  testhost::problem.n = 2;
  testhost::problem.f = [](const double* x, int*) {
    return std::pow(x[1], 6) + std::pow(x[1], 3) * x[2];
  };
  testhost::problem.grad = [](const double* x, double* g) {
    g[1] = 6 * std::pow(x[1], 5) + 3 * x[1] * x[1] * x[2];
    g[2] = std::pow(x[1], 3);
  };
  prepare(2, {1.5, -0.7}, 3, 1);
  zs.epsfcn = 1e-16;
  zefmin::eshess(zs.x, zs.hess);
  const double x1 = 1.5, x2 = -0.7;
  const double want[3][3] = {{0, 0, 0},
                             {0, 30 * std::pow(x1, 4) + 6 * x1 * x2, 3 * x1 * x1},
                             {0, 3 * x1 * x1, 0}};
  for (int i = 1; i <= 2; i++)
    for (int j = 1; j <= 2; j++)
      EXPECT_NEAR(zs.hess[i][j], want[i][j], 1e-8 * std::fabs(want[1][1])) << i << "," << j;
  finish();
}

// With scaled variables the estimate is the Hessian in the solver's
// variables: D H D with D = diag(xsc).
TEST(Hessian, ScaledVariables) {
  quadratic_problem();
  prepare(2, {0.75, -1.4}, 2, 1);  // user point (1.5, -0.7)
  zs.xsc[1] = 2;
  zs.xsc[2] = 0.5;
  zefmin::eshess(zs.x, zs.hess);
  EXPECT_NEAR(zs.hess[1][1], 8, 1e-7);
  EXPECT_NEAR(zs.hess[1][2], 3, 1e-7);
  EXPECT_NEAR(zs.hess[2][1], 3, 1e-7);
  EXPECT_NEAR(zs.hess[2][2], 0, 1e-7);
  EXPECT_DOUBLE_EQ(zs.xuser[1], 1.5);
  EXPECT_DOUBLE_EQ(zs.xuser[2], -0.7);
  finish();
}

// The points at which the gradient is taken follow the step rules: forward
// steps away from zero on the side of the sign, the cap 0.01, and taubnd
// (a quarter of it for the extrapolated scheme).
TEST(Hessian, StepRules) {
  std::vector<std::vector<double>> pts;
  testhost::problem = testhost::Problem();
  testhost::problem.n = 2;
  testhost::problem.grad = [&pts](const double* x, double* g) {
    pts.push_back({x[1], x[2]});
    g[1] = g[2] = 0;
  };
  const double hd1 = 0.1 * std::pow(1e-16, 0.5);

  // forward, x = (-2, 0): base point, then x1 - 3 hd1, then x2 + hd1
  prepare(2, {-2, 0}, 1, 1);
  zs.epsfcn = 1e-16;
  pts.clear();
  zefmin::eshess(zs.x, zs.hess);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0], (std::vector<double>{-2, 0}));
  EXPECT_DOUBLE_EQ(pts[1][0], -2 - 3 * hd1);
  EXPECT_EQ(pts[1][1], 0);
  EXPECT_EQ(pts[2][0], -2);
  EXPECT_DOUBLE_EQ(pts[2][1], hd1);
  EXPECT_EQ(zs.hdif, hd1);
  finish();

  // central with a large epsfcn: hdif = 0.01 is the cap, h = 0.01
  prepare(2, {3, 1}, 2, 1);
  zs.epsfcn = 1.0;
  pts.clear();
  zefmin::eshess(zs.x, zs.hess);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_DOUBLE_EQ(pts[0][0], 3.01);
  EXPECT_DOUBLE_EQ(pts[1][0], 2.99);
  EXPECT_DOUBLE_EQ(pts[2][1], 1.01);
  EXPECT_DOUBLE_EQ(pts[3][1], 0.99);
  finish();

  // extrapolated with taubnd = 0.004: h = 0.001, points -h, +h, -2h, ... +4h
  prepare(2, {3, 1}, 3, 1);
  zs.epsfcn = 1.0;
  zs.taubnd = 0.004;
  pts.clear();
  zefmin::eshess(zs.x, zs.hess);
  ASSERT_EQ(pts.size(), 12u);
  const double off[6] = {-0.001, 0.001, -0.002, 0.002, -0.004, 0.004};
  for (int k = 0; k < 6; k++) {
    EXPECT_DOUBLE_EQ(pts[k][0], 3 + off[k]) << k;
    EXPECT_EQ(pts[k][1], 1) << k;
    EXPECT_DOUBLE_EQ(pts[6 + k][1], 1 + off[k]) << k;
  }
  finish();

  // central with taubnd = 0.004: the step is taubnd itself
  prepare(2, {3, 1}, 2, 1);
  zs.epsfcn = 1.0;
  zs.taubnd = 0.004;
  pts.clear();
  zefmin::eshess(zs.x, zs.hess);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_DOUBLE_EQ(pts[0][0], 3.004);
  finish();
}

// Not symmetrised: for f = x1^3 x2 the forward estimate differs between
// hess[1][2] and hess[2][1].
TEST(Hessian, NotSymmetrised) {
  testhost::problem = testhost::Problem();
  testhost::problem.n = 2;
  testhost::problem.grad = [](const double* x, double* g) {
    g[1] = 3 * x[1] * x[1] * x[2];
    g[2] = x[1] * x[1] * x[1];
  };
  prepare(2, {1, 1}, 1, 1);
  zs.epsfcn = 1.0;  // h = 0.01 shows the truncation error
  zefmin::eshess(zs.x, zs.hess);
  EXPECT_NEAR(zs.hess[1][2], 3, 1e-9);            // exact: g1 is linear in x2
  EXPECT_NEAR(zs.hess[2][1], 3.0301, 1e-9);       // ((1.01)^3 - 1) / 0.01
  finish();
}

TEST(Hessian, UnknownSchemeIsFatal) {
  quadratic_problem();
  for (int dt : {0, 4}) {
    prepare(2, {1, 1}, dt, 1);
    try {
      zefmin::eshess(zs.x, zs.hess);
      ADD_FAILURE() << "expected the host error for difftype " << dt;
    } catch (const testhost::HostFatal& e) {
      EXPECT_EQ(e.msg, "BUG in eshess(): contact the author.");
    }
    EXPECT_EQ(testhost::n_egradf, 0);
    finish();
  }
}
