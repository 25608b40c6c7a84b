// Whole solves through the driver and the main loop: classical problems
// with analytic and numerical gradients, and the termination paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host_double.h"
#include "test_problems.h"

using testhost::problem;
using zefmin::zs;

namespace {

// Stands for a missing bound: no finite value lies beyond it, so max_violation adds nothing for
// that side.
const double INF = HUGE_VAL;

struct Classic {
  const char* name;
  testhost::Problem p;
  double fstar;
};

// min (x1 + 1)^3 / 3 + x2, x1 >= 1, x2 >= 0
testhost::Problem hs4() {
  // The objective grows in both variables over the whole box, so the minimum sits at the corner
  // (1, 0), where both bounds bind: 2^3 / 3 + 0 = 8/3.
  testhost::Problem p;
  p.n = 2;
  p.par = {1.125, 0.125};
  p.lower = {1, 0};
  p.upper = {INF, INF};
  // Callbacks index from 1, so x[0] and g[0] stay unused, while par, lower, upper and lincoef are
  // filled from index 0.
  p.f = [](const double* x, int*) { return std::pow(x[1] + 1, 3) / 3 + x[2]; };
  p.grad = [](const double* x, double* g) {
    g[1] = std::pow(x[1] + 1, 2);
    g[2] = 1;
  };
  return p;
}

// min (x1-1)^2 + (x2-x3)^2 + (x4-x5)^2 with two linear equalities
testhost::Problem hs48() {
  testhost::Problem p;
  p.n = 5;
  p.nlin = 2;
  p.par = {3, 5, -3, 2, -2};
  // The n variable bounds come first, then one entry per linear constraint, then one per nonlinear
  // constraint. Equal lower and upper values make an equality, here 5 and -3.
  p.lower = {-INF, -INF, -INF, -INF, -INF, 5, -3};
  p.upper = {INF, INF, INF, INF, INF, 5, -3};
  // Row by row, n coefficients each: x1 + ... + x5 = 5 and x3 - 2 x4 - 2 x5 = -3. The start
  // satisfies both, and so does the solution with every variable 1, where f is 0.
  p.lincoef = {1, 1, 1, 1, 1, 0, 0, 1, -2, -2};
  p.f = [](const double* x, int*) {
    return std::pow(x[1] - 1, 2) + std::pow(x[2] - x[3], 2) +
           std::pow(x[4] - x[5], 2);
  };
  p.grad = [](const double* x, double* g) {
    g[1] = 2 * (x[1] - 1);
    g[2] = 2 * (x[2] - x[3]);
    g[3] = -2 * (x[2] - x[3]);
    g[4] = 2 * (x[4] - x[5]);
    g[5] = -2 * (x[4] - x[5]);
  };
  return p;
}

// min (1 - x1)^2 s.t. 10 (x2 - x1^2) = 0
testhost::Problem hs6() {
  testhost::Problem p;
  p.n = 2;
  p.nonlin = 1;
  // An infeasible start: the constraint value is 10 (1 - 1.44) = -4.4 instead of 0. The solution
  // is (1, 1).
  p.par = {-1.2, 1};
  p.lower = {-INF, -INF, 0};
  p.upper = {INF, INF, 0};
  p.f = [](const double* x, int*) { return std::pow(1 - x[1], 2); };
  p.grad = [](const double* x, double* g) {
    g[1] = -2 * (1 - x[1]);
    g[2] = 0;
  };
  p.con = [](int, const double* x, int*) { return 10 * (x[2] - x[1] * x[1]); };
  p.congrad = [](int, const double* x, double* g) {
    g[1] = -20 * x[1];
    g[2] = 10;
  };
  return p;
}

std::vector<Classic> classics() {
  return {{"rosenbrock", rosenbrock(), 0},
          {"hs4", hs4(), 8.0 / 3.0},
          {"hs48", hs48(), 0},
          {"hs35", hs35(), 1.0 / 9.0},
          {"hs71", hs71(), 17.0140172891563},
          {"hs6", hs6(), 0}};
}

// Evaluates the host's own function at the final point instead of reading zs.fx, which is on the
// solver's scale. The copy has n + 1 entries because the callbacks index from 1.
double fval(const testhost::Problem& p) {
  int err = 0;
  std::vector<double> x(p.n + 1);
  for (int i = 1; i <= p.n; i++) x[i] = zs.x[i];
  return p.f(x.data(), &err);
}

// Returns the largest amount by which the final point misses a bound, a linear or a nonlinear
// constraint, in absolute terms, or 0 if it meets them all. An equality is covered by both
// comparisons, since its two limits are the same.
double max_violation(const testhost::Problem& p) {
  double v = 0;
  std::vector<double> x(p.n + 1);
  for (int i = 1; i <= p.n; i++) x[i] = zs.x[i];
  auto add = [&](double c, double lo, double hi) {
    if (c < lo) v = std::max(v, lo - c);
    if (c > hi) v = std::max(v, c - hi);
  };
  for (int i = 1; i <= p.n; i++) add(x[i], p.lower[i - 1], p.upper[i - 1]);
  for (int k = 1; k <= p.nlin; k++) {
    double s = 0;
    // Row k starts at (k - 1) n. In hs48, k = 2 and j = 3 give index 7, the coefficient 1 of x3.
    for (int j = 1; j <= p.n; j++) s += p.lincoef[(k - 1) * p.n + j - 1] * x[j];
    add(s, p.lower[p.n + k - 1], p.upper[p.n + k - 1]);
  }
  for (int k = 1; k <= p.nonlin; k++) {
    int err = 0;
    add(p.con(k, x.data(), &err), p.lower[p.n + p.nlin + k - 1],
        p.upper[p.n + p.nlin + k - 1]);
  }
  return v;
}

// The solver state zs and testhost::problem are global, and a solve leaves its arrays allocated so
// that the tests can read the result. Releasing in TearDown also covers a test that an ASSERT ends
// early.
class Solve : public ::testing::Test {
 protected:
  void TearDown() override { testhost::release(); }
};

}  // namespace

TEST_F(Solve, ClassicProblemsWithEveryKindOfGradients) {
  // Both analytic, both differenced, and one of each: the analytic one is
  // asked of the user, only the other is differenced.
  const struct {
    const char* name;
    // A value of -1 in analyt_f or analyt_c means that analyt decides; 0 or 1 overrides it for
    // that kind of gradient alone.
    int analyt, analyt_f, analyt_c;
  } modes[] = {{"analytic", 1, -1, -1},
               {"numerical", 0, -1, -1},
               {"analytic objective gradient", 0, 1, 0},
               {"analytic constraint gradients", 0, 0, 1}};
  for (const auto& m : modes) {
    for (auto& c : classics()) {
      SCOPED_TRACE(std::string(c.name) + " " + m.name);
      // Assigning the whole problem drops the settings of the previous mode before the new ones
      // are written.
      problem = c.p;
      problem.analyt = m.analyt;
      problem.analyt_f = m.analyt_f;
      problem.analyt_c = m.analyt_c;
      testhost::solve();
      int code = static_cast<int>(zs.optite);
      EXPECT_TRUE(code == 0 || code == 1) << "code " << code << ": "
                                          << testhost::result_message;
      double f = fval(problem);
      // The tolerance is relative only above 1: about 1.7e-5 for hs71, 1e-6 for an optimum of 0.
      // The test is two-sided because a slightly infeasible point can have an objective below
      // fstar.
      EXPECT_LE(std::fabs(f - c.fstar), 1e-6 * std::max(1.0, std::fabs(c.fstar)))
          << "f = " << f;
      EXPECT_LE(max_violation(problem), 1e-6);
      const bool af = m.analyt_f < 0 ? m.analyt : m.analyt_f;
      const bool ac = m.analyt_c < 0 ? m.analyt : m.analyt_c;
      EXPECT_EQ(testhost::n_egradf > 0, af);
      // Without nonlinear constraints there is no constraint gradient to ask for, so the count
      // would say nothing about the mode.
      if (problem.nonlin > 0) {
        EXPECT_EQ(testhost::n_econgrad > 0, ac);
      }
      // The flag is expected to hold only if both kinds are analytic, even for a problem without
      // nonlinear constraints: rosenbrock with analyt_c = 0 must give false.
      EXPECT_EQ(zs.analyt, af && ac);
    }
  }
}

TEST_F(Solve, IterationLimitEndsWithMinusThree) {
  problem = rosenbrock();
  problem.iterma = 3;
  testhost::solve();
  EXPECT_EQ(static_cast<int>(zs.optite), -3);
  EXPECT_EQ(zs.step_nr, 3);
  // History rows are indexed by step number, so row 3 belongs to the last step and must agree with
  // the current value.
  EXPECT_EQ(zs.b2n, zs.itinfo[3][zefmin::IT_B2N]);
  EXPECT_EQ(testhost::result_message, "more than MAXIT iteration steps");
}

TEST_F(Solve, CallbackStopsBeforeTheNextStep) {
  problem = rosenbrock();
  problem.report = 1;
  problem.accept = [](int step) { return step == 4 ? 0 : 1; };
  testhost::solve();
  EXPECT_EQ(static_cast<int>(zs.optite), 8);
  EXPECT_EQ(zs.step_nr, 4);
  // Must be fatal, as back() on an empty vector is undefined.
  ASSERT_FALSE(testhost::newx_steps.empty());
  EXPECT_EQ(testhost::newx_steps.back(), 4);
}

TEST_F(Solve, EvaluationErrorsAtTheStartPoint) {
  problem = rosenbrock();
  problem.f = [](const double*, int* err) {
    *err = 1;
    return 0.0;
  };
  EXPECT_THROW(testhost::solve(), testhost::HostFatal);  // no step was counted
  EXPECT_EQ(static_cast<int>(zs.optite), -9);
  EXPECT_EQ(zs.step_nr, 0);

  problem = hs71();
  // The original callback is copied before problem.con is replaced; a wrapper calling problem.con
  // would call itself without end.
  auto con = problem.con;
  problem.con = [con](int k, const double* x, int* err) {
    if (k == 2) *err = 1;
    return con(k, x, err);
  };
  EXPECT_THROW(testhost::solve(), testhost::HostFatal);
  EXPECT_EQ(static_cast<int>(zs.optite), -10);
  // The constraints come first at the start point, so their failure ends the solve before any
  // objective evaluation.
  EXPECT_EQ(testhost::n_ef, 0);
}

TEST_F(Solve, ControlDelminAboveATenthOfDel0IsCapped) {
  // A delmin of 1e-6 on a range of 1e-9 put both sides of x1 within delmin
  // at the start, a fatal error; capped at del0/10 the solve goes through.
  problem = hs4();
  problem.lower = {1, 0};
  problem.upper = {1 + 1e-9, INF};
  problem.par = {1, 0.125};
  problem.delmin = 1e-6;
  testhost::solve();
  // del0 is a quarter of the range of x1 here, 2.5e-10, so the cap is 2.5e-11. The tolerance of
  // 1e-16 leaves room for the rounding of 1 + 1e-9.
  EXPECT_NEAR(zs.del0, 1e-9 / 4, 1e-16);
  EXPECT_EQ(zs.delmin, zs.del0 / 10);
  ASSERT_EQ(testhost::warnings.size(), 1u);
  // rfind with position 0 matches only at the start of the text, so this compares a prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(testhost::warnings[0].rfind("control 'delmin' = 1e-06 is larger "
                                        "than del0/10 = 2.5e-11", 0),
            0u);
  EXPECT_GE(zs.optite, 0);
  EXPECT_NEAR(zs.x[1], 1, 1e-9);
  EXPECT_NEAR(zs.x[2], 0, 1e-9);
  // a delmin within the cap is taken as given, without a warning
  problem.upper = {INF, INF};
  problem.par = {1.125, 0.125};
  testhost::solve();
  EXPECT_EQ(zs.delmin, 1e-6);
  EXPECT_TRUE(testhost::warnings.empty());
}

TEST_F(Solve, FailedStepSizeRepeatsTheStepWithTheSameNumber) {
  // From the head of step 3 on, the next nstep objective evaluations fail:
  // every trial of step 3 fails, the step is repeated under the same number
  // (newx sees 3 twice) and the repetition goes on to the solution.
  problem = rosenbrock();
  problem.report = 1;
  problem.nstep = 10;
  // Static, so that both lambdas share the counter without capturing it. It is set separately
  // below because the test may be run repeatedly in one process.
  static int fail_left;
  fail_left = 0;
  problem.accept = [](int step) {
    // Ten failures match nstep = 10, so they last exactly for the trials of step 3. A larger count
    // would spill into the repetition.
    if (step == 2) fail_left = 10;
    return 1;
  };
  auto f = problem.f;
  problem.f = [f](const double* x, int* err) {
    if (fail_left > 0) {
      fail_left--;
      *err = 1;
    }
    return f(x, err);
  };
  testhost::solve();
  int code = static_cast<int>(zs.optite);
  EXPECT_TRUE(code == 0 || code == 1) << testhost::result_message;
  const auto& s = testhost::newx_steps;
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[0], 1);
  EXPECT_EQ(s[1], 2);
  EXPECT_EQ(s[2], 3);
  EXPECT_EQ(s[3], 3);
  // All the failures were used up, so the repeated step ran on a working objective.
  EXPECT_EQ(fail_left, 0);
}

TEST_F(Solve, MaximisationWithNegativeFnscale) {
  // max -(x1 - 1)^2 - (x2 + 2)^2 + 3
  problem = testhost::Problem();
  problem.n = 2;
  problem.par = {0, 0};
  problem.lower = {-INF, -INF};
  problem.upper = {INF, INF};
  problem.fnscale = -1;
  problem.f = [](const double* x, int*) {
    return -std::pow(x[1] - 1, 2) - std::pow(x[2] + 2, 2) + 3;
  };
  problem.grad = [](const double* x, double* g) {
    // The gradient belongs to the host's function as written; the sign change for maximisation
    // comes from fnscale, not from the callbacks.
    g[1] = -2 * (x[1] - 1);
    g[2] = -2 * (x[2] + 2);
  };
  testhost::solve();
  int code = static_cast<int>(zs.optite);
  EXPECT_TRUE(code == 0 || code == 1);
  EXPECT_NEAR(zs.x[1], 1, 1e-6);
  EXPECT_NEAR(zs.x[2], -2, 1e-6);
  EXPECT_NEAR(zs.fx, -3, 1e-9);  // the solver's scale: host value / fnscale
}

namespace {

// Squared distance to (c1, c2). The centre is captured by value because the callbacks outlive this
// call. Start point, bounds and constraints are left to the caller.
testhost::Problem quadratic2(double c1, double c2) {
  testhost::Problem p;
  p.n = 2;
  p.f = [c1, c2](const double* x, int*) {
    return std::pow(x[1] - c1, 2) + std::pow(x[2] - c2, 2);
  };
  p.grad = [c1, c2](const double* x, double* g) {
    g[1] = 2 * (x[1] - c1);
    g[2] = 2 * (x[2] - c2);
  };
  return p;
}

}  // namespace

TEST_F(Solve, DependentActiveGradients) {
  struct Case {
    const char* name;
    testhost::Problem p;
    double fstar;
  };
  std::vector<Case> cases;
  {
    // two parallel inequalities, both binding at the solution (1, 1)
    testhost::Problem p = quadratic2(2, 2);
    p.nlin = 2;
    // Both rows describe the half-plane x1 + x2 <= 2. Its point nearest to (2, 2) is (1, 1), which
    // gives f = 1 + 1 = 2.
    p.par = {0, 0};
    p.lower = {-INF, -INF, -INF, -INF};
    p.upper = {INF, INF, 2, 4};
    p.lincoef = {1, 1, 2, 2};
    cases.push_back({"parallel", p, 2});
  }
  {
    // four sides active at (1, 1) with two variables
    testhost::Problem p = quadratic2(0, 0);
    p.nlin = 2;
    p.par = {3, 2};
    // The sides are x1 >= 1, x2 >= 1, x1 + x2 >= 2 and x1 - x2 <= 0. The start (3, 2) violates the
    // last one, as 3 - 2 = 1.
    p.lower = {1, 1, 2, -INF};
    p.upper = {INF, INF, INF, 0};
    p.lincoef = {1, 1, 1, -1};
    cases.push_back({"more active than variables", p, 2});
  }
  {
    // a nonlinear inequality parallel to a bound at the solution
    testhost::Problem p = quadratic2(2, 0);
    p.nonlin = 1;
    p.par = {0.2, 0.3};
    p.lower = {-INF, -INF, -INF};
    // The solution is (1, 0) with f = 1. There the gradient of x1 + x2^2 is (1, 0), the same as
    // that of the bound x1 <= 1.
    p.upper = {1, INF, 1};
    p.con = [](int, const double* x, int*) { return x[1] + x[2] * x[2]; };
    p.congrad = [](int, const double* x, double* g) {
      g[1] = 1;
      g[2] = 2 * x[2];
    };
    cases.push_back({"bound and nonlinear side", p, 1});
  }
  for (int analyt = 1; analyt >= 0; analyt--) {
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (analyt ? " analytic" : " numerical"));
      problem = c.p;
      problem.analyt = analyt;
      testhost::solve();
      int code = static_cast<int>(zs.optite);
      // Codes 3 and 6 are accepted here as well; the checks of the objective and the violation
      // below decide whether the point is good enough.
      EXPECT_TRUE(code == 0 || code == 1 || code == 3 || code == 6)
          << "code " << code << ": " << testhost::result_message;
      EXPECT_NEAR(fval(problem), c.fstar, 1e-6 * std::max(1.0, c.fstar));
      EXPECT_LE(max_violation(problem), 1e-6);
    }
  }
}

TEST_F(Solve, InconsistentLinearisationAtTheStart) {
  // min x1 on the unit circle and the line x1 + x2 = 1.2, from (2, 2):
  // there the gradients of the two equalities are parallel while their
  // linearisations ask for different values of d1 + d2.
  problem = testhost::Problem();
  problem.n = 2;
  problem.nlin = 1;
  problem.nonlin = 1;
  // At (2, 2) the line asks for d1 + d2 = 1.2 - 4 = -2.8, while the circle, 8 + 4 (d1 + d2) = 1,
  // asks for -1.75.
  problem.par = {2, 2};
  problem.lower = {-INF, -INF, 1.2, 1};
  problem.upper = {INF, INF, 1.2, 1};
  problem.lincoef = {1, 1};
  problem.f = [](const double* x, int*) { return x[1]; };
  problem.grad = [](const double*, double* g) {
    g[1] = 1;
    g[2] = 0;
  };
  problem.con = [](int, const double* x, int*) {
    return x[1] * x[1] + x[2] * x[2];
  };
  problem.congrad = [](int, const double* x, double* g) {
    g[1] = 2 * x[1];
    g[2] = 2 * x[2];
  };
  for (int analyt = 1; analyt >= 0; analyt--) {
    SCOPED_TRACE(analyt ? "analytic" : "numerical");
    problem.analyt = analyt;
    testhost::solve();
    int code = static_cast<int>(zs.optite);
    EXPECT_TRUE(code >= 0 && code <= 6) << "code " << code << ": "
                                        << testhost::result_message;
    // Putting x2 = 1.2 - x1 into the circle gives 2 x1^2 - 2.4 x1 + 0.44 = 0, with roots (1.2 ±
    // sqrt(0.56)) / 2. The smaller one, about 0.226, is the minimum.
    EXPECT_NEAR(fval(problem), (1.2 - std::sqrt(0.56)) / 2, 1e-6);
    EXPECT_LE(max_violation(problem), 1e-6);
  }
}
