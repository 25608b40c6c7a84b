// Evaluation wrappers: scaling between solver and user coordinates, the
// three difference schemes and their steps, and the fatal constraint error
// during numerical differentiation.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "host_double.h"

using zefmin::zs;
using Vec = std::vector<double>;

namespace {

// Fresh state and hooks: n variables, nlin linear and nonlin nonlinear
// constraints, numerical derivatives with the given scheme.
void setup(int n, int nlin, int nonlin, int difftype, double epsfcn) {
  testhost::prepare_state(n, nlin, nonlin);
  testhost::reset_host();
  testhost::problem = testhost::Problem();
  testhost::problem.n = n;
  testhost::problem.nlin = nlin;
  testhost::problem.nonlin = nonlin;
  zefmin::set_derivative_flags(0, 0, 0);
  zs.difftype = difftype;
  zs.epsfcn = epsfcn;
  zs.taubnd = 1;
}

// A polynomial of degree 6 in each variable separately, with mixed terms,
// and its gradient.
double poly6(const double* x) {
  return std::pow(x[1], 6) - 2 * std::pow(x[1], 3) * x[2] * x[2] +
         0.5 * std::pow(x[2], 5) * x[3] + 3 * x[1] * std::pow(x[3], 4) - x[3];
}
void poly6_grad(const double* x, double* g) {
  g[1] = 6 * std::pow(x[1], 5) - 6 * x[1] * x[1] * x[2] * x[2] +
         3 * std::pow(x[3], 4);
  g[2] = -4 * std::pow(x[1], 3) * x[2] + 2.5 * std::pow(x[2], 4) * x[3];
  g[3] = 0.5 * std::pow(x[2], 5) + 12 * x[1] * std::pow(x[3], 3) - 1;
}

double quad(const double* x) {
  return 3 * x[1] * x[1] - x[1] * x[2] + 0.5 * x[2] * x[2] * x[3] +
         2 * x[3] * x[3] - 4 * x[2];
}
void quad_grad(const double* x, double* g) {
  g[1] = 6 * x[1] - x[2];
  g[2] = -x[1] + x[2] * x[3] - 4;
  g[3] = 0.5 * x[2] * x[2] + 4 * x[3];
}

const double kPoint[] = {0, 1.3, -0.7, 2.1};

}  // namespace

TEST(Evaluate, BaseStepByScheme) {
  struct Case {
    int difftype;
    double epsfcn, expect;
  } cases[] = {
      {1, 1e-16, 1e-9},
      {2, 1e-16, 0.1 * std::pow(1e-16, 1.0 / 3)},
      {3, 1e-16, 0.1 * std::pow(1e-16, 1.0 / 7)},
      {0, 1e-16, 0.1 * std::pow(1e-16, 1.0 / 7)},
      {4, 1e-16, 0.1 * std::pow(1e-16, 1.0 / 7)},
      {1, 1e-2, 0.01},  // 0.1 * 0.1 is not below 0.01
      {3, 1, 0.01},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(zefmin::diff_base_step(c.difftype, c.epsfcn) / c.expect, 1,
                1e-14)
        << c.difftype << " " << c.epsfcn;
}

// Each scheme is exact, up to rounding, for the polynomials it is built for;
// with the large step of epsfcn = 1 a scheme of lower order would be off by
// far more than the tolerance.
TEST(Evaluate, ObjectiveDifferencesExactOnPolynomials) {
  struct Case {
    int difftype;
    double (*f)(const double*);
    void (*g)(const double*, double*);
    int evals;  // per variable, plus one base value for forward
    double tol;
  } cases[] = {
      {2, quad, quad_grad, 2, 1e-11},
      {3, poly6, poly6_grad, 6, 1e-10},
      {0, poly6, poly6_grad, 6, 1e-10},
      {4, poly6, poly6_grad, 6, 1e-10},
  };
  for (const Case& c : cases) {
    setup(3, 0, 0, c.difftype, 1.0);
    testhost::problem.f = [&](const double* x, int*) { return c.f(x); };
    double g[4], ge[4];
    zefmin::evgradf(kPoint, g);
    c.g(kPoint, ge);
    for (int i = 1; i <= 3; i++)
      EXPECT_NEAR(g[i], ge[i], c.tol * (1 + std::fabs(ge[i])))
          << "difftype " << c.difftype << " i " << i;
    EXPECT_EQ(testhost::n_ef, 3 * c.evals);
    EXPECT_DOUBLE_EQ(zs.hdif, 0.01);
    for (int i = 1; i <= 3; i++) EXPECT_EQ(zs.xuser[i], kPoint[i]);
  }
  // the central scheme is not exact beyond degree 2: the tolerance above
  // separates the schemes
  setup(3, 0, 0, 2, 1.0);
  testhost::problem.f = [](const double* x, int*) { return poly6(x); };
  double g[4], ge[4];
  zefmin::evgradf(kPoint, g);
  poly6_grad(kPoint, ge);
  EXPECT_GT(std::fabs(g[1] - ge[1]), 1e-5);
  testhost::release();
}

// The points of the schemes and the step rule h = min(hdif (1 + |xi|), 0.01,
// taubnd [/ 4 for the extrapolated scheme]).
TEST(Evaluate, DifferencePointsAndStepLimits) {
  struct Case {
    int difftype;
    double epsfcn, taubnd, xi, h;
    std::vector<double> offsets;  // of the perturbed variable, in units of h
  } cases[] = {
      {1, 1, 1, 2, 0.01, {0, 1}},
      {1, 1, 0.001, 2, 0.001, {0, 1}},
      {1, 1, 1, -2, 0.01, {0, -1}},  // negative coordinate: downwards
      {1, 1e-16, 1, -3, 4e-9, {0, -1}},
      {2, 1, 1, 2, 0.01, {1, -1}},
      {2, 1, 0.001, 2, 0.001, {1, -1}},
      {3, 1, 1, 2, 0.01, {-1, 1, -2, 2, -4, 4}},
      {3, 1, 0.001, 2, 0.00025, {-1, 1, -2, 2, -4, 4}},
      {0, 1, 0.001, 2, 0.00025, {-1, 1, -2, 2, -4, 4}},
  };
  for (const Case& c : cases) {
    setup(1, 0, 1, c.difftype, c.epsfcn);
    zs.taubnd = c.taubnd;
    std::vector<double> fx, cx;
    testhost::problem.f = [&](const double* x, int*) {
      fx.push_back(x[1]);
      return 5 * x[1];
    };
    testhost::problem.con = [&](int, const double* x, int*) {
      cx.push_back(x[1]);
      return -3 * x[1];
    };
    double x[] = {0, c.xi}, g[2];
    zefmin::evgradf(x, g);
    int list[] = {1, 1};
    zefmin::evgradc(list, 0, x, zs.cgrad);
    ASSERT_EQ(fx.size(), c.offsets.size());
    ASSERT_EQ(cx.size(), c.offsets.size());
    for (size_t e = 0; e < c.offsets.size(); e++) {
      EXPECT_NEAR(fx[e], c.xi + c.offsets[e] * c.h, 1e-15)
          << "difftype " << c.difftype << " point " << e;
      EXPECT_EQ(cx[e], fx[e]);
    }
    // linear functions: every scheme gets value and sign of the slope
    EXPECT_NEAR(g[1], 5, 1e-5);
    EXPECT_NEAR(zs.cgrad[1][1], -3, 1e-5);
  }
  testhost::release();
}

// One engine differences the objective and the constraints: a constraint
// that is the objective gets the objective's gradient bit for bit, from the
// same points in the same order, wherever the variables lie in their
// bounds (unit scaling: the objective's gradient is scaled afterwards, the
// constraints' inside the formula).
TEST(Evaluate, ObjectiveAndConstraintShareTheDifferences) {
  struct Case {
    const char* where;
    double lo, up;  // of variable 1; variables 2 and 3 are free
  } cases[] = {
      {"interior", -1e20, 1e20},
      {"at the lower bound", kPoint[1], 1e20},
      {"near the upper bound", -1e20, kPoint[1] + 1e-4},
      {"in a narrow box", kPoint[1] - 1e-9, kPoint[1] + 1e-9},
      {"fixed", kPoint[1], kPoint[1]},
  };
  for (int difftype = 1; difftype <= 3; difftype++) {
    for (const Case& c : cases) {
      setup(3, 0, 1, difftype, 1e-16);
      zs.xlow_on[1] = c.lo > -1e20;
      zs.xup_on[1] = c.up < 1e20;
      zs.xlow[1] = c.lo;
      zs.xup[1] = c.up;
      std::vector<Vec> fx, cx;
      testhost::problem.f = [&](const double* x, int*) {
        fx.push_back(Vec(x + 1, x + 4));
        return poly6(x);
      };
      testhost::problem.con = [&](int, const double* x, int*) {
        cx.push_back(Vec(x + 1, x + 4));
        return poly6(x);
      };
      double g[4];
      zefmin::evgradf(kPoint, g);
      int list[] = {1, 1};
      zefmin::evgradc(list, 0, kPoint, zs.cgrad);
      EXPECT_EQ(fx, cx) << c.where << ", difftype " << difftype;
      for (int i = 1; i <= 3; i++)
        EXPECT_EQ(std::memcmp(&g[i], &zs.cgrad[i][1], sizeof(double)), 0)
            << c.where << ", difftype " << difftype << ", variable " << i;
    }
  }
  testhost::release();
}

// Gradients with respect to the scaled variables: xuser = x * xsc, the user
// gradient times xsc; neither wrapper counts evaluations.
TEST(Evaluate, ScalingAndRestoredPoint) {
  const double xsc[] = {0, 2, 0.5, -1.5};
  const double xs[] = {0, kPoint[1] / xsc[1], kPoint[2] / xsc[2],
                       kPoint[3] / xsc[3]};
  for (int difftype : {1, 2, 3, -1}) {  // -1: analytic
    setup(3, 1, 2, difftype < 0 ? 3 : difftype, 1e-16);
    zefmin::set_derivative_flags(difftype < 0, -1, -1);
    for (int i = 1; i <= 3; i++) zs.xsc[i] = xsc[i];
    testhost::problem.f = [](const double* x, int*) { return poly6(x); };
    testhost::problem.grad = poly6_grad;
    testhost::problem.con = [](int k, const double* x, int*) {
      return k == 1 ? quad(x) : poly6(x);
    };
    testhost::problem.congrad = [](int k, const double* x, double* g) {
      if (k == 1)
        quad_grad(x, g);
      else
        poly6_grad(x, g);
    };
    zs.nfeval = 7;
    zs.ngeval = 8;
    double g[4], gq[4], gp[4];
    zefmin::evgradf(xs, g);
    quad_grad(kPoint, gq);
    poly6_grad(kPoint, gp);
    const double tol = difftype == 1 ? 1e-6 : 1e-7;
    for (int i = 1; i <= 3; i++) {
      EXPECT_NEAR(g[i], gp[i] * xsc[i], tol * (1 + std::fabs(gp[i])))
          << difftype << " " << i;
      EXPECT_EQ(zs.xuser[i], xs[i] * xsc[i]);
    }
    for (int i = 0; i <= 3; i++)
      for (int c = 0; c <= 3; c++) zs.cgrad[i][c] = -99;
    int list[] = {2, 2, 1};  // nonlinear constraints 2 and 1
    zefmin::evgradc(list, 1, xs, zs.cgrad);
    for (int i = 1; i <= 3; i++) {
      EXPECT_NEAR(zs.cgrad[i][2], gq[i] * xsc[i], tol * (1 + std::fabs(gq[i])));
      EXPECT_NEAR(zs.cgrad[i][3], gp[i] * xsc[i], tol * (1 + std::fabs(gp[i])));
      EXPECT_EQ(zs.cgrad[i][1], -99);  // the linear constraint's column
      EXPECT_EQ(zs.xuser[i], xs[i] * xsc[i]);
    }
    EXPECT_EQ(zs.nfeval, 7);
    EXPECT_EQ(zs.ngeval, 8);
    for (int k = 0; k <= 3; k++) {
      EXPECT_EQ(zs.nceval[k], 0);
      EXPECT_EQ(zs.ncgeval[k], 0);
    }
  }
  testhost::release();
}

TEST(Evaluate, EvconPassesScaledPoint) {
  setup(2, 0, 3, 1, 1e-16);
  zs.xsc[1] = 4;
  zs.xsc[2] = -1;
  testhost::problem.con = [](int k, const double* x, int* err) {
    *err = k == 3;
    return k * 100 + x[1] + 10 * x[2];
  };
  double x[] = {0, 0.5, 2}, con[4] = {0, -1, -1, -1};
  int err[4] = {0, 0, 0, 0}, list[] = {2, 3, 1};
  zefmin::evcon(2, list, x, con, err);
  EXPECT_EQ(con[1], 100 + 2 - 20);
  EXPECT_EQ(con[2], -1);
  EXPECT_EQ(con[3], 300 + 2 - 20);
  EXPECT_EQ(err[3], 1);  // reported, not fatal here
  EXPECT_EQ(err[1], 0);
  EXPECT_EQ(zs.xuser[1], 2);
  EXPECT_EQ(zs.xuser[2], -2);
  testhost::release();
}

// A failed constraint evaluation while differencing (error indicator or a
// value that is not finite) marks the gradients as not usable, naming the
// first failing constraint of the list; the differences stop there and the
// point is restored. The main loop then ends the run with -10.
TEST(Evaluate, ConstraintFailureDuringDifferencesMarksGradient) {
  struct Case {
    int difftype;
    bool fail_at_base;  // fail at the unperturbed point already
    bool nan;           // a NaN value instead of the error indicator
    int econ_calls;     // calls made up to the failure
  } cases[] = {
      {1, true, false, 1},   // forward: the base values come first
      {1, false, false, 2},  // first perturbed point
      {1, false, true, 2},
      {2, false, false, 1},
      {2, false, true, 1},
      {3, false, false, 1},
      {3, false, true, 1},
  };
  for (const Case& c : cases) {
    setup(2, 0, 4, c.difftype, 1e-16);
    const double x[] = {0, 1, 1};
    testhost::problem.con = [&](int k, const double* p, int* err) {
      bool perturbed = p[1] != 1 || p[2] != 1;
      if ((k == 2 || k == 4) && (c.fail_at_base || perturbed)) {
        if (c.nan) return static_cast<double>(NAN);
        *err = 1;
      }
      return p[1] + k;
    };
    int list[] = {3, 1, 4, 2};  // 4 comes before 2 in the list
    zefmin::evgradc(list, 0, x, zs.cgrad);
    EXPECT_EQ(zs.cgerr, 4) << "difftype " << c.difftype;
    EXPECT_EQ(testhost::n_econ, c.econ_calls) << "difftype " << c.difftype;
    EXPECT_EQ(zs.xuser[1], 1);
    EXPECT_EQ(zs.xuser[2], 1);
    EXPECT_TRUE(testhost::errstream.empty());
    // the next call starts afresh
    testhost::problem.con = [](int k, const double* p, int*) {
      return p[1] + k;
    };
    zefmin::evgradc(list, 0, x, zs.cgrad);
    EXPECT_EQ(zs.cgerr, 0);
  }
  // the objective likewise: a reported error or a value that is not finite
  // at a point of the differences marks the gradient (zs.fgerr)
  for (int difftype : {1, 2, 3}) {
    for (int nan : {0, 1}) {
      setup(2, 0, 1, difftype, 1e-16);
      testhost::problem.f = [&](const double* x, int* err) {
        if (x[1] != 1) {
          if (nan) return static_cast<double>(INFINITY);
          *err = 1;
        }
        return x[1] * 2;
      };
      double x[] = {0, 1, 1}, g[3];
      zefmin::evgradf(x, g);
      EXPECT_EQ(zs.fgerr, 1) << difftype << " " << nan;
      EXPECT_EQ(zs.xuser[1], 1);
      // at most the first variable's points were evaluated
      EXPECT_LE(testhost::n_ef, difftype == 3 ? 1 : 2);
    }
  }
  testhost::release();
}

// Analytic gradients and Jacobians with entries that are not finite are
// marked as well (NaN, NA and infinity alike).
TEST(Evaluate, AnalyticGradientsThatAreNotFiniteAreMarked) {
  for (double bad : {static_cast<double>(NAN), static_cast<double>(INFINITY),
                     -static_cast<double>(INFINITY)}) {
    setup(2, 0, 3, 3, 1e-16);
    zefmin::set_derivative_flags(1, 1, 1);
    testhost::problem.grad = [&](const double*, double* g) {
      g[1] = 1;
      g[2] = bad;
    };
    testhost::problem.congrad = [&](int k, const double*, double* g) {
      g[1] = k == 3 ? bad : 1;
      g[2] = k == 1 ? bad : 1;
    };
    double x[] = {0, 1, 1}, g[3];
    zefmin::evgradf(x, g);
    EXPECT_EQ(zs.fgerr, 1);
    int list[] = {3, 2, 3, 1};
    zefmin::evgradc(list, 0, x, zs.cgrad);
    EXPECT_EQ(zs.cgerr, 3);  // the first failing one in list order
    int ok[] = {1, 2};
    zefmin::evgradc(ok, 0, x, zs.cgrad);
    EXPECT_EQ(zs.cgerr, 0);
  }
  testhost::release();
}

// Each wrapper follows its own flag: an analytic objective gradient next to
// a differenced Jacobian and the other way round. A flag the host did not
// give (any value but 0 and 1) follows analyt.
TEST(Evaluate, PerFunctionDerivativeFlags) {
  const struct {
    int analyt, af, ac;
    int want_f, want_c;
  } tab[] = {{0, 1, 0, 1, 0}, {0, 0, 1, 0, 1}, {1, INT_MIN, INT_MIN, 1, 1},
             {0, INT_MIN, 1, 0, 1}, {INT_MIN, INT_MIN, 0, 1, 0}};
  for (const auto& t : tab) {
    SCOPED_TRACE(testing::Message() << "analyt " << t.analyt << " af " << t.af
                                    << " ac " << t.ac);
    setup(3, 0, 1, 2, 1e-16);
    zefmin::set_derivative_flags(t.analyt, t.af, t.ac);
    EXPECT_EQ(zs.analyt_f, t.want_f);
    EXPECT_EQ(zs.analyt_c, t.want_c);
    EXPECT_EQ(zs.analyt, t.want_f && t.want_c);
    testhost::problem.f = [](const double* x, int*) { return quad(x); };
    testhost::problem.grad = quad_grad;
    testhost::problem.con = [](int, const double* x, int*) { return poly6(x); };
    testhost::problem.congrad = [](int, const double* x, double* g) {
      poly6_grad(x, g);
    };
    double g[4], want[4];
    zefmin::evgradf(kPoint, g);
    quad_grad(kPoint, want);
    for (int i = 1; i <= 3; i++) EXPECT_NEAR(g[i], want[i], 1e-6);
    EXPECT_EQ(testhost::n_egradf, t.want_f);
    EXPECT_EQ(testhost::n_ef, t.want_f ? 0 : 6);
    int list[] = {1, 1};
    zefmin::evgradc(list, 0, kPoint, zs.cgrad);
    poly6_grad(kPoint, want);
    for (int i = 1; i <= 3; i++)
      EXPECT_NEAR(zs.cgrad[i][1], want[i], 1e-6 * std::fabs(want[i]) + 1e-6);
    EXPECT_EQ(testhost::n_econgrad, t.want_c);
    EXPECT_EQ(testhost::n_econ, t.want_c ? 0 : 6);
    testhost::release();
  }
}
