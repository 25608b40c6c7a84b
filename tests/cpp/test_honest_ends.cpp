// Honest ends: values that are not numbers never give a regular end, the
// user's functions are never called outside the bounds (differences, the
// Hessian estimate, the second-order correction), an unbounded objective
// ends with -11, a regular end at an infeasible point with -12, and the
// row of the last step describes the returned point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host_double.h"
#include "test_problems.h"

using testhost::problem;
using zefmin::zs;

namespace {

const double INF = HUGE_VAL;
const double NaN = std::nan("");

int code() { return static_cast<int>(zs.optite); }

// ---- problems

// min (x1 - 2)^2 + (x2 - 2)^2 with one nonlinear constraint c(x) in
// [lo, up]; c and its gradient given.
using ConFn = std::function<double(const double*)>;
using ConGrad = std::function<void(const double*, double*)>;
testhost::Problem with_constraint(ConFn c, ConGrad cg, double lo, double up) {
  testhost::Problem p;
  p.n = 2;
  p.nonlin = 1;
  p.par = {0, 0};
  p.lower = {-INF, -INF, lo};
  p.upper = {INF, INF, up};
  p.f = [](const double* x, int*) {
    return std::pow(x[1] - 2, 2) + std::pow(x[2] - 2, 2);
  };
  p.grad = [](const double* x, double* g) {
    g[1] = 2 * (x[1] - 2);
    g[2] = 2 * (x[2] - 2);
  };
  p.con = [c](int, const double* x, int*) { return c(x); };
  p.congrad = [cg](int, const double* x, double* g) { cg(x, g); };
  return p;
}

// sum x_i log x_i over x >= 1e-8 (undefined below 0), minimum at 1/e;
// the start on the bound
testhost::Problem entropy() {
  testhost::Problem p;
  p.n = 2;
  p.par = {1e-8, 1};
  p.lower = {1e-8, 1e-8};
  p.upper = {INF, INF};
  p.f = [](const double* x, int*) {
    return x[1] * std::log(x[1]) + x[2] * std::log(x[2]);
  };
  p.grad = [](const double* x, double* g) {
    g[1] = std::log(x[1]) + 1;
    g[2] = std::log(x[2]) + 1;
  };
  return p;
}

// a narrow box (width 1e-6, narrower than the points of the central and
// the extrapolated scheme), a fixed variable and a variable whose minimum
// lies on its upper bound; the minimum is at (1 + 1e-6, 1, 0.5)
testhost::Problem narrow() {
  testhost::Problem p;
  p.n = 3;
  p.par = {1, 1, 0.5};
  p.lower = {1, 1, -INF};
  p.upper = {1 + 1e-6, 1, 0.5};
  p.f = [](const double* x, int*) {
    return std::pow(x[1] - 3, 2) + x[2] * x[2] * x[1] + std::pow(x[3] - 4, 2);
  };
  p.grad = [](const double* x, double* g) {
    g[1] = 2 * (x[1] - 3) + x[2] * x[2];
    g[2] = 2 * x[2] * x[1];
    g[3] = 2 * (x[3] - 4);
  };
  return p;
}

// Counts the calls of the problem's functions at points outside its bounds.
struct BoxWatch {
  int outside = 0, calls = 0;
  void wrap(testhost::Problem& p) {
    const std::vector<double> lo(p.lower.begin(), p.lower.begin() + p.n);
    const std::vector<double> up(p.upper.begin(), p.upper.begin() + p.n);
    const int n = p.n;
    auto check = [this, lo, up, n](const double* x) {
      calls++;
      for (int i = 1; i <= n; i++)
        if (x[i] < lo[i - 1] || x[i] > up[i - 1]) {
          outside++;
          return;
        }
    };
    auto f = p.f;
    p.f = [f, check](const double* x, int* e) {
      check(x);
      return f(x, e);
    };
    auto g = p.grad;
    p.grad = [g, check](const double* x, double* out) {
      check(x);
      g(x, out);
    };
    if (p.nonlin > 0) {
      auto c = p.con;
      p.con = [c, check](int k, const double* x, int* e) {
        check(x);
        return c(k, x, e);
      };
      auto cg = p.congrad;
      p.congrad = [cg, check](int k, const double* x, double* out) {
        check(x);
        cg(k, x, out);
      };
    }
  }
};

class HonestEnds : public ::testing::Test {
 protected:
  void TearDown() override {
    testhost::release();
    problem = testhost::Problem();
  }
};

// Whether the solve raised the "no step" host error (a failure at the start
// point), or else its code.
int solve_code() {
  try {
    testhost::solve();
  } catch (const testhost::HostFatal& e) {
    EXPECT_EQ(e.msg, "call_zefmin(): zefmin terminates without any iterations");
    return -100;
  }
  return code();
}

// The functions of the problem at the returned point are all finite.
bool finite_at_x(const testhost::Problem& p) {
  std::vector<double> x(p.n + 1), g(p.n + 1);
  for (int i = 1; i <= p.n; i++) x[i] = zs.x[i];
  int e = 0;
  if (!std::isfinite(p.f(x.data(), &e))) return false;
  for (int k = 1; k <= p.nonlin; k++)
    if (!std::isfinite(p.con(k, x.data(), &e))) return false;
  return true;
}

}  // namespace

// ---- norms and rotations

TEST(HonestKernels, NormAndHypotPropagateNaN) {
  const double v[] = {0, 1, NaN, 3};
  EXPECT_TRUE(std::isnan(zefmin::norm_range(1, 3, v)));
  const double w[] = {0, NaN, 0, 0};
  EXPECT_TRUE(std::isnan(zefmin::norm_range(1, 3, w)));
  const double u[] = {0, 1, INF, 3};
  EXPECT_EQ(zefmin::norm_range(1, 3, u), INF);
  const double z[] = {0, 3, 4};
  EXPECT_EQ(zefmin::norm_range(1, 2, z), 5);  // unchanged otherwise
  EXPECT_TRUE(std::isnan(zefmin::hypot(3, NaN)));
  EXPECT_TRUE(std::isnan(zefmin::hypot(NaN, 3)));
  EXPECT_TRUE(std::isnan(zefmin::hypot(0, NaN)));
  EXPECT_EQ(zefmin::hypot(INF, 3), INF);
  EXPECT_EQ(zefmin::hypot(-3, 4), 5);
}

// ---- differences inside the bounds

namespace {

// A state for the wrappers with bounds lo/up on n variables (infinite ones
// absent), numerical derivatives with the given scheme.
void diff_state(int n, int nonlin, int difftype, const std::vector<double>& lo,
                const std::vector<double>& up, double epsfcn = 1e-16) {
  testhost::prepare_state(n, 0, nonlin);
  testhost::reset_host();
  problem = testhost::Problem();
  problem.n = n;
  problem.nonlin = nonlin;
  zefmin::set_derivative_flags(0, 0, 0);
  zs.difftype = difftype;
  zs.epsfcn = epsfcn;
  zs.taubnd = 1;
  for (int i = 1; i <= n; i++) {
    zs.xlow_on[i] = std::isfinite(lo[i - 1]);
    zs.xup_on[i] = std::isfinite(up[i - 1]);
    zs.xlow[i] = zs.xlow_on[i] ? lo[i - 1] : -1e20;
    zs.xup[i] = zs.xup_on[i] ? up[i - 1] : 1e20;
  }
}

}  // namespace

TEST_F(HonestEnds, DifferencesStayInsideTheBoundsWithTheSchemesOrder) {
  // f = x1^2 x2 + ... : a polynomial of degree 6 in x1, the point on the
  // lower bound of x1, near the upper bound of x2, x3 in a box narrower
  // than the step
  auto f = [](const double* x) {
    return std::pow(x[1], 6) - 2 * x[1] * x[1] * x[2] + 3 * x[2] * x[2] +
           x[3] * x[3] * 5 + x[1] * x[3];
  };
  auto g = [](const double* x, double* out) {
    out[1] = 6 * std::pow(x[1], 5) - 4 * x[1] * x[2] + x[3];
    out[2] = -2 * x[1] * x[1] + 6 * x[2];
    out[3] = 10 * x[3] + x[1];
  };
  const std::vector<double> lo = {0.5, -INF, 2}, up = {INF, 1, 2 + 1e-7};
  const double x[] = {0, 0.5, 1 - 1e-9, 2 + 5e-8};
  for (int dt : {1, 2, 3, 0, 4}) {
    SCOPED_TRACE("difftype " + std::to_string(dt));
    diff_state(3, 1, dt, lo, up, dt == 1 ? 1e-16 : 1e-12);
    int outside = 0;
    auto inside = [&](const double* p) {
      for (int i = 1; i <= 3; i++)
        if ((std::isfinite(lo[i - 1]) && p[i] < lo[i - 1]) ||
            (std::isfinite(up[i - 1]) && p[i] > up[i - 1]))
          outside++;
    };
    problem.f = [&](const double* p, int*) {
      inside(p);
      return f(p);
    };
    problem.con = [&](int, const double* p, int*) {
      inside(p);
      return -f(p);
    };
    double gn[4], ge[4];
    zefmin::evgradf(x, gn);
    int list[] = {1, 1};
    zefmin::evgradc(list, 0, x, zs.cgrad);
    g(x, ge);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(zs.fgerr, 0);
    EXPECT_EQ(zs.cgerr, 0);
    // forward differences are first order; the others keep their order at
    // the bounds (the narrow box limits the step of x3)
    const double tol = dt == 1 ? 1e-5 : 1e-6;
    for (int i = 1; i <= 3; i++) {
      EXPECT_NEAR(gn[i], ge[i], tol * (1 + std::fabs(ge[i]))) << i;
      EXPECT_NEAR(zs.cgrad[i][1], -ge[i], tol * (1 + std::fabs(ge[i]))) << i;
    }
    for (int i = 1; i <= 3; i++) EXPECT_EQ(zs.xuser[i], x[i]);
  }
  testhost::release();
}

TEST_F(HonestEnds, OneSidedFormulasKeepTheSchemesExactness) {
  // quadratic (central) and degree 6 (extrapolated) functions on the lower
  // bound: the one-sided formulas are exact up to rounding, like the
  // schemes they replace
  auto p6 = [](const double* x) {
    return std::pow(x[1], 6) - 3 * std::pow(x[1], 5) + x[1] * x[1];
  };
  auto p6g = [](const double* x) {
    return 6 * std::pow(x[1], 5) - 15 * std::pow(x[1], 4) + 2 * x[1];
  };
  for (int dt : {2, 3}) {
    diff_state(1, 0, dt, {0.7}, {INF}, 1.0);  // the largest steps
    std::vector<double> at;
    problem.f = [&](const double* p, int*) {
      at.push_back(p[1]);
      return dt == 2 ? 3 * p[1] * p[1] - p[1] : p6(p);
    };
    const double x[] = {0, 0.7};
    double g[2];
    zefmin::evgradf(x, g);
    const double want = dt == 2 ? 6 * 0.7 - 1 : p6g(x);
    EXPECT_NEAR(g[1], want, 1e-10 * (1 + std::fabs(want))) << dt;
    for (double a : at) EXPECT_GE(a, 0.7);
    // the value at the point itself and two (six) points above it
    EXPECT_EQ(at.size(), dt == 2 ? 3u : 7u);
  }
  testhost::release();
}

TEST_F(HonestEnds, ForwardDifferencesInABoxNarrowerThanTheStep) {
  // the forward step (2e-9 here) goes towards larger |x|; in a box of width
  // 5e-10 it fits on neither side, so the widest step that fits is taken,
  // towards the side with room: from the upper bound of x1 > 0 downwards,
  // from the lower bound of x2 < 0 upwards (on the scheme's own side
  // there is no room at all, and the variable would not be differenced)
  diff_state(2, 0, 1, {1 - 5e-10, -1}, {1, -1 + 5e-10});
  std::vector<double> x1s, x2s;
  problem.f = [&](const double* p, int*) {
    x1s.push_back(p[1]);
    x2s.push_back(p[2]);
    return 3 * p[1] + p[1] * p[1] - 2 * p[2];
  };
  const double x[] = {0, 1, -1};
  double g[3];
  zefmin::evgradf(x, g);
  EXPECT_EQ(zs.fgerr, 0);
  EXPECT_NEAR(g[1], 5, 1e-5);
  EXPECT_NEAR(g[2], -2, 1e-5);
  EXPECT_EQ(*std::min_element(x1s.begin(), x1s.end()), 1 - 5e-10);
  EXPECT_EQ(*std::max_element(x2s.begin(), x2s.end()), -1 + 5e-10);
  for (double v : x1s) EXPECT_LE(v, 1);
  for (double v : x2s) EXPECT_GE(v, -1);
  testhost::release();
}

TEST_F(HonestEnds, FixedVariableIsNotDifferenced) {
  diff_state(2, 0, 2, {1, -INF}, {1, INF});
  std::vector<double> x1s;
  problem.f = [&](const double* p, int*) {
    x1s.push_back(p[1]);
    return p[1] * p[2] + p[2] * p[2];
  };
  const double x[] = {0, 1, 3};
  double g[3];
  zefmin::evgradf(x, g);
  EXPECT_EQ(g[1], 0);
  EXPECT_NEAR(g[2], 7, 1e-6);
  for (double v : x1s) EXPECT_EQ(v, 1);
  testhost::release();
}

TEST_F(HonestEnds, LargeCoordinatesAreDifferencedAboveTheirRounding) {
  // at |x| >= 1e14 the step rule gives less than the spacing of doubles;
  // the floor of a few units of rounding keeps the quotient meaningful
  for (double xi : {1e14, -3e15, 1e16, 4e18}) {
    for (int dt : {1, 2, 3}) {
      SCOPED_TRACE(std::to_string(xi) + " difftype " + std::to_string(dt));
      diff_state(1, 1, dt, {-INF}, {INF});
      // functions whose values are well conditioned there (the rounding of
      // a value of size |x| would swamp any difference of a few units of
      // rounding of x): linear for the forward scheme, quadratic otherwise
      const double c = xi + 7 * std::fabs(xi) * 1e-12;
      problem.f = [&](const double* p, int*) {
        return dt == 1 ? 5 * (p[1] - xi)
                       : (p[1] - c) * (p[1] - c) * 1e-10 / (xi * 1e-12);
      };
      problem.con = [&](int, const double* p, int*) {
        return -2 * (p[1] - xi);
      };
      const double x[] = {0, xi};
      double g[2];
      zefmin::evgradf(x, g);
      const double want = dt == 1 ? 5 : 2 * (xi - c) * 1e-10 / (xi * 1e-12);
      ASSERT_TRUE(std::isfinite(g[1]));
      EXPECT_NEAR(g[1], want, 1e-6 * std::fabs(want));
      int list[] = {1, 1};
      zefmin::evgradc(list, 0, x, zs.cgrad);
      EXPECT_NEAR(zs.cgrad[1][1], -2, 1e-9);
    }
  }
  testhost::release();
}

TEST_F(HonestEnds, HessianEstimateStaysInsideTheBounds) {
  // f = x1^2 + 3 x1 x2 at x1 on its lower bound, x2 on its upper bound:
  // [[2, 3], [3, 0]] by every scheme, with analytic and with numerical
  // gradients, no point outside the box
  for (int analyt : {1, 0}) {
    for (int dt : {1, 2, 3}) {
      SCOPED_TRACE("difftype " + std::to_string(dt) +
                   (analyt ? " analytic" : " numerical"));
      diff_state(2, 0, dt, {1, -INF}, {INF, 2}, analyt ? 1e-16 : 1e-8);
      zefmin::set_derivative_flags(analyt, analyt, analyt);
      int outside = 0;
      auto inside = [&](const double* p) {
        if (p[1] < 1 || p[2] > 2) outside++;
      };
      problem.f = [&](const double* p, int*) {
        inside(p);
        return p[1] * p[1] + 3 * p[1] * p[2];
      };
      problem.grad = [&](const double* p, double* g) {
        inside(p);
        g[1] = 2 * p[1] + 3 * p[2];
        g[2] = 3 * p[1];
      };
      const double x[] = {0, 1, 2};
      zs.hess = zefmin::d2_malloc(3, 3);
      zefmin::eshess(x, zs.hess);
      EXPECT_EQ(outside, 0);
      const double want[3][3] = {{0, 0, 0}, {0, 2, 3}, {0, 3, 0}};
      const double tol = analyt ? (dt == 1 ? 1e-6 : 1e-8) : 1e-3;
      for (int i = 1; i <= 2; i++)
        for (int j = 1; j <= 2; j++)
          EXPECT_NEAR(zs.hess[i][j], want[i][j], tol) << i << "," << j;
      zefmin::d2_free(zs.hess, 3);
      zs.hess = nullptr;
    }
  }
  testhost::release();
}

TEST_F(HonestEnds, SolvesNeverCallTheFunctionsOutsideTheBounds) {
  struct Case {
    const char* name;
    testhost::Problem (*make)();
    double fstar;
  } cases[] = {
      {"hs71", hs71, 17.0140172891563},
      {"hs35", hs35, 1.0 / 9.0},
      {"entropy", entropy, -2 / std::exp(1.0)},
      {"narrow", narrow,
       (1e-6 - 2) * (1e-6 - 2) + (1 + 1e-6) + (0.5 - 4) * (0.5 - 4)},
  };
  for (const Case& c : cases) {
    for (int analyt : {1, 0}) {
      for (int dt : {1, 2, 3, 4}) {
        if (analyt && dt != 2) continue;
        SCOPED_TRACE(std::string(c.name) + " difftype " + std::to_string(dt) +
                     (analyt ? " analytic" : " numerical"));
        problem = c.make();
        problem.analyt = analyt;
        problem.difftype = dt;
        problem.hessian = dt <= 3;
        BoxWatch watch;
        watch.wrap(problem);
        testhost::solve();
        EXPECT_GT(watch.calls, 0);
        EXPECT_EQ(watch.outside, 0);
        EXPECT_TRUE(code() >= 0 && code() <= 7) << testhost::result_message;
        std::vector<double> x(problem.n + 1);
        for (int i = 1; i <= problem.n; i++) x[i] = zs.x[i];
        int e = 0;
        const double f = problem.f(x.data(), &e);
        EXPECT_NEAR(f, c.fstar, 1e-5 * (1 + std::fabs(c.fstar)));
      }
    }
  }
}

// ---- bad numbers never end in success

namespace {

// Where a bad number appears: at the start point, after some calls (at the
// accepted points of the run), or in a region of the variables.
enum Where { AT_START, MID_RUN, IN_REGION };
// Which function gives it.
enum What { VALUE_F, GRAD_F, VALUE_C, GRAD_C };

struct BadCase {
  What what;
  Where where;
  double bad;
};

std::string describe(const BadCase& c, int analyt) {
  const char* what[] = {"objective", "gradient", "constraint", "jacobian"};
  const char* where[] = {"at start", "mid-run", "in region"};
  return std::string(what[c.what]) + " " + where[c.where] + " " +
         std::to_string(c.bad) + (analyt ? " analytic" : " numerical");
}

// min (x1 - 2)^2 + (x2 - 2)^2 subject to x1^2 + x2^2 <= 10 (inactive at the
// solution (2, 2)) with the bad number injected. The region is x1 > 1.
testhost::Problem injected(const BadCase& c, int* calls) {
  testhost::Problem p = with_constraint(
      [](const double* x) { return x[1] * x[1] + x[2] * x[2]; },
      [](const double* x, double* g) {
        g[1] = 2 * x[1];
        g[2] = 2 * x[2];
      },
      -INF, 10);
  p.par = {0.25, 0.5};
  auto hit = [c, calls](const double* x) {
    (*calls)++;
    switch (c.where) {
      case AT_START:
        return true;
      case MID_RUN:
        return *calls > 1;
      default:
        return x[1] > 1;
    }
  };
  auto f = p.f;
  auto g = p.grad;
  auto con = p.con;
  auto cg = p.congrad;
  if (c.what == VALUE_F)
    p.f = [f, hit, c](const double* x, int* e) {
      return hit(x) ? c.bad : f(x, e);
    };
  if (c.what == GRAD_F)
    p.grad = [g, hit, c](const double* x, double* out) {
      g(x, out);
      if (hit(x)) out[2] = c.bad;
    };
  if (c.what == VALUE_C)
    p.con = [con, hit, c](int k, const double* x, int* e) {
      return hit(x) ? c.bad : con(k, x, e);
    };
  if (c.what == GRAD_C)
    p.congrad = [cg, hit, c](int k, const double* x, double* out) {
      cg(k, x, out);
      if (hit(x)) out[1] = c.bad;
    };
  // the constraint's gradient is needed at every point: make it active
  if (c.what == GRAD_C) {
    p.lower[2] = 0.3125;  // x1^2 + x2^2 >= 0.3125, active at the start
    p.upper[2] = 0.3125;
  }
  return p;
}

}  // namespace

TEST_F(HonestEnds, BadNumbersNeverEndInSuccess) {
  std::vector<BadCase> cases;
  for (What w : {VALUE_F, GRAD_F, VALUE_C, GRAD_C})
    for (Where where : {AT_START, MID_RUN, IN_REGION})
      for (double bad : {NaN, INF, -INF}) cases.push_back({w, where, bad});
  for (const BadCase& c : cases) {
    for (int analyt : {1, 0}) {
      // derivatives of a numerical run come from the values
      if (!analyt && (c.what == GRAD_F || c.what == GRAD_C)) continue;
      SCOPED_TRACE(describe(c, analyt));
      int calls = 0;
      problem = injected(c, &calls);
      problem.analyt = analyt;
      const int k = solve_code();
      if (k == -100) {
        // a failure at the start point (mid-run: within the differences
        // at the start point)
        EXPECT_NE(c.where, IN_REGION);
        continue;
      }
      EXPECT_NE(c.where, AT_START) << "code " << k;
      if (k >= 0 && k <= 7) {
        // a regular end only at a point with finite values, feasible, and
        // with the solver's own figures finite
        EXPECT_TRUE(std::isfinite(zs.fx));
        EXPECT_TRUE(std::isfinite(zs.upsi));
        EXPECT_LE(zs.upsi, zs.nres * zs.delmin);
        for (int i = 1; i <= 2; i++) EXPECT_TRUE(std::isfinite(zs.gradf[i]));
        if (c.where == IN_REGION) {
          calls = -1000000;
          EXPECT_TRUE(finite_at_x(problem));
        }
      } else {
        EXPECT_LT(k, 0);
      }
      // the solution (2, 2) lies in the region (except with the equality
      // that the Jacobian case adds): the run cannot get there, and its
      // steps cut short by the bad numbers are no regular end either
      if (c.where == IN_REGION && c.what != GRAD_C) {
        EXPECT_LT(k, 0);
      }
      // a bad derivative at the accepted point ends with -9 / -10 and a
      // result
      if (c.where == MID_RUN && analyt && c.what == GRAD_F) {
        EXPECT_EQ(k, -9);
      }
      if (c.where == MID_RUN && analyt && c.what == GRAD_C) {
        EXPECT_EQ(k, -10);
      }
    }
  }
}

TEST_F(HonestEnds, NaNGradientAtTheStartIsNoKuhnTuckerPoint) {
  // item 1 of the issue: code 0 at the start point before
  problem = rosenbrock();
  problem.grad = [](const double*, double* g) { g[1] = g[2] = NaN; };
  EXPECT_EQ(solve_code(), -100);
  EXPECT_EQ(code(), -9);
}

TEST_F(HonestEnds, ConstraintUndefinedOverARegionIsNoRegularEnd) {
  // the feasible set x1^2 + x2^2 >= 5 lies where the constraint is NaN
  // (x1 > 1); the run used to end with code 7 at an infeasible point. Its
  // steps are cut short by the failed evaluations: -10, with the text of
  // that end when the constraint is finite at the returned point (the
  // differences of the numerical run reach the region first)
  for (int analyt : {1, 0}) {
    SCOPED_TRACE(analyt ? "analytic" : "numerical");
    problem = with_constraint(
        [](const double* x) {
          return x[1] > 1 ? NaN : x[1] * x[1] + x[2] * x[2];
        },
        [](const double* x, double* g) {
          g[1] = x[1] > 1 ? NaN : 2 * x[1];
          g[2] = x[1] > 1 ? NaN : 2 * x[2];
        },
        5, INF);
    problem.par = {0.5, 0.5};
    problem.analyt = analyt;
    EXPECT_EQ(solve_code(), -10);
    EXPECT_GT(zs.upsi, 1);
    EXPECT_EQ(testhost::result_message,
              analyt ? "constraint evaluation fails at the trial points of the step"
                     : "constraint evaluation returns error with current point");
  }
}

TEST_F(HonestEnds, InconsistentConstraintsAreNoRegularEnd) {
  // x1^2 + x2^2 <= 1 and x1 + x2 >= 3: "very slow progress in x" (5) at a
  // violation of 1.59 before
  problem = testhost::Problem();
  problem.n = 2;
  problem.nonlin = 2;
  problem.par = {0, 0};
  problem.tau0 = 100;  // zefmin()'s default
  problem.lower = {-INF, -INF, -INF, 3};
  problem.upper = {INF, INF, 1, INF};
  problem.f = [](const double* x, int*) { return x[1] * x[1] + x[2] * x[2]; };
  problem.grad = [](const double* x, double* g) {
    g[1] = 2 * x[1];
    g[2] = 2 * x[2];
  };
  problem.con = [](int k, const double* x, int*) {
    return k == 1 ? x[1] * x[1] + x[2] * x[2] : x[1] + x[2];
  };
  problem.congrad = [](int k, const double* x, double* g) {
    g[1] = k == 1 ? 2 * x[1] : 1;
    g[2] = k == 1 ? 2 * x[2] : 1;
  };
  EXPECT_EQ(solve_code(), -12);
  EXPECT_TRUE(zs.optite0 >= 0 && zs.optite0 <= 7);
  EXPECT_GT(zs.upsi, 1);
  // the end came right after an accepted step, where b2n is taken afresh:
  // the last row carries it (it used to keep the 0 of a full SQP step)
  EXPECT_GT(zs.b2n, 0);
  EXPECT_EQ(zs.itinfo[zs.step_nr][zefmin::IT_B2N], zs.b2n);
  EXPECT_EQ(testhost::result_message,
            "no further progress at an infeasible point (upsi > nres*delmin)");
}

namespace {

// min (x1 - 0.3)^2 + (x2 - 0.1)^2 from (0.5, 0.5) with the equalities
// c1 = lo1 and c2 = lo2 of two functions of `kind`: 0 both linear
// (x1 + x2), 1 both |x|^2, 2 x2 and x2 + x1^2 (whose gradients are
// parallel at x1 = 0 only)
testhost::Problem equality_pair(int kind, double lo1, double lo2) {
  testhost::Problem p;
  p.n = 2;
  p.par = {0.5, 0.5};
  p.tau0 = 100;  // zefmin()'s default
  p.f = [](const double* x, int*) {
    return std::pow(x[1] - 0.3, 2) + std::pow(x[2] - 0.1, 2);
  };
  p.grad = [](const double* x, double* g) {
    g[1] = 2 * (x[1] - 0.3);
    g[2] = 2 * (x[2] - 0.1);
  };
  p.lower = {-INF, -INF, lo1, lo2};
  p.upper = {INF, INF, lo1, lo2};
  if (kind == 0) {
    p.nlin = 2;
    p.lincoef = {1, 1, 1, 1};
    return p;
  }
  p.nonlin = 2;
  p.con = [kind](int k, const double* x, int*) {
    if (kind == 1) return x[1] * x[1] + x[2] * x[2];
    return k == 1 ? x[2] : x[2] + x[1] * x[1];
  };
  p.congrad = [kind](int k, const double* x, double* g) {
    g[1] = kind == 1 ? 2 * x[1] : (k == 1 ? 0 : 2 * x[1]);
    g[2] = kind == 1 ? 2 * x[2] : 1;
  };
  return p;
}

}  // namespace

TEST_F(HonestEnds, InconsistentEqualitiesEndWithMinusThirteen) {
  struct Case {
    const char* what;
    int kind;
    double lo1, lo2, x1;
    int fails, code, found;  // fails: grad f is NaN beyond x1 + x2 = 0.9
  } cases[] = {
      // the start-up pass finds it; the run still goes to a point of
      // least violation (on x1 + x2 = 1) and ended there with -1
      {"x1 + x2 = 1 and = 2", 0, 1, 2, 0.5, 0, -13, 1},
      // ... and its finding replaces any failure (here -9: the gradient
      // at that point is not finite)
      {"the same, grad f undefined there", 0, 1, 2, 0.2, 1, -13, 1},
      // at the end: parallel gradients, values that do not follow
      {"|x|^2 = 1 and = 2", 1, 1, 2, 0.5, 0, -13, 2},
      // consistent, dependent: solved
      {"|x|^2 = 1 twice", 1, 1, 1, 0.5, 0, 0, 0},
      // consistent, with a solution at x1 = 1, from a start off x1 = 0
      {"x2 = 0 and x2 + x1^2 = 1", 2, 0, 1, 0.1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    problem = equality_pair(c.kind, c.lo1, c.lo2);
    problem.par[0] = c.x1;
    if (c.fails) {
      auto g = problem.grad;
      problem.grad = [g](const double* x, double* out) {
        g(x, out);
        if (x[1] + x[2] > 0.9) out[1] = NaN;
      };
    }
    EXPECT_EQ(solve_code(), c.code) << testhost::result_message;
    EXPECT_EQ(zs.eqincons, c.found);
    if (c.code == -13) {
      EXPECT_GT(zs.upsi, 0.4);
      EXPECT_EQ(testhost::result_message, "equality constraints are inconsistent");
    }
  }
  // the caller's stop stays
  problem = equality_pair(0, 1, 2);
  problem.report = 1;
  problem.accept = [](int) { return 0; };
  EXPECT_EQ(solve_code(), 8);
}

TEST_F(HonestEnds, RegularEndsAreJudgedAtTheReturnedPoint) {
  // an end 2 ... 7 right after an accepted step (gstale): the gradients of
  // the objective and of the constraints with a multiplier, and b2n, are
  // taken at the returned point x = (1, 2), not kept from the step's start
  // (gradf = (7, 7) there); a gradient at x that is not finite makes the
  // end -9
  for (bool nan_at_x : {false, true}) {
    SCOPED_TRACE(nan_at_x ? "NaN gradient at x" : "finite gradient at x");
    testhost::prepare_state(2, 0, 1);
    testhost::reset_host();
    problem = testhost::Problem();
    problem.n = 2;
    problem.nonlin = 1;
    problem.grad = [nan_at_x](const double* p, double* g) {
      g[1] = 2 * p[1];
      g[2] = nan_at_x ? NaN : 2 * p[2];
    };
    problem.congrad = [](int, const double* p, double* g) {
      g[1] = 1;
      g[2] = p[1];
    };
    zs.x[1] = 1;
    zs.x[2] = 2;
    zs.gradf[1] = zs.gradf[2] = 7;
    zs.fx = 5;
    zs.phase = 0;
    zs.scf = 1;
    zs.u[5] = 0.5;  // the lower side of the nonlinear constraint
    zs.optite = 4;
    zs.gstale = 1;
    zefmin::honest_end();
    EXPECT_EQ(testhost::n_egradf, 1);
    if (nan_at_x) {
      EXPECT_EQ(code(), -9);
      continue;
    }
    EXPECT_EQ(code(), 4);
    EXPECT_EQ(zs.gstale, 0);
    EXPECT_EQ(zs.gradf[1], 2);
    EXPECT_EQ(zs.gradf[2], 4);
    EXPECT_EQ(testhost::n_econgrad, 1);
    EXPECT_EQ(zs.cgrad[2][1], 1);
    // |grad f - 0.5 grad c| at x
    EXPECT_DOUBLE_EQ(zs.b2n, std::hypot(2 - 0.5, 4 - 0.5));
    EXPECT_DOUBLE_EQ(zs.gfn, std::hypot(2, 4));
  }
  testhost::release();
}

TEST_F(HonestEnds, NaNJacobianFoundByTheActivityPassEndsTheRun) {
  // x1^2 + x2^2 <= 9 is inactive at the solution (2, 2) but within the
  // activity tolerance of the step that reaches it, and its gradient is
  // NaN beyond |x| = 2.5: the pass that takes it into the active set must
  // end the run (without that check it ends with code 3, a success)
  problem = with_constraint(
      [](const double* x) { return x[1] * x[1] + x[2] * x[2]; },
      [](const double* x, double* g) {
        const bool bad = x[1] * x[1] + x[2] * x[2] > 6.25;
        g[1] = bad ? NaN : 2 * x[1];
        g[2] = bad ? NaN : 2 * x[2];
      },
      -INF, 9);
  problem.par = {1, 0.5};
  problem.tau0 = 100;  // zefmin()'s default
  EXPECT_EQ(solve_code(), -10);
  EXPECT_EQ(zs.cgerr, 1);
}

TEST_F(HonestEnds, NumericalConstraintFailureIsAFailedEvaluation) {
  // item 3 and 12: a constraint that fails near the solution ends with -10
  // and a result, not with a fatal error
  problem = with_constraint(
      [](const double* x) { return x[1] > 1.5 ? NaN : x[1]; },
      [](const double*, double* g) {
        g[1] = 1;
        g[2] = 0;
      },
      -INF, 1.5);
  problem.analyt = 0;
  const int k = solve_code();
  EXPECT_NE(k, -100);
  EXPECT_FALSE(k >= 0 && k <= 1) << "code " << k;
  EXPECT_TRUE(testhost::errstream.empty());
}

// ---- the infeasibility phase and the objective

namespace {

// f undefined for 5 < x1 < 90, on the way from the start x1 = 5 to the
// feasible set 10 x1 >= 1000; minimum at (110, 1)
testhost::Problem undefined_on_the_way() {
  testhost::Problem p;
  p.n = 2;
  p.nlin = 1;
  p.par = {5, 0};
  p.lower = {-INF, -INF, 1000};
  p.upper = {INF, INF, INF};
  p.lincoef = {10, 0};
  p.f = [](const double* x, int*) {
    return x[1] > 5 && x[1] < 90
               ? NaN
               : std::pow(x[1] - 110, 2) / 100 + std::pow(x[2] - 1, 2);
  };
  p.grad = [](const double* x, double* g) {
    g[1] = (x[1] - 110) / 50;
    g[2] = 2 * (x[2] - 1);
  };
  return p;
}

// -sum log x_i over x >= 0 with sum i x_i <= 8 from x = 1000 (the steps of
// the infeasibility phase reach the bound 0, where f is log 0); minimum
// log 8! at x_i = 1 / i
testhost::Problem log_budget() {
  testhost::Problem p;
  p.n = 8;
  p.nlin = 1;
  p.par.assign(8, 1000);
  p.lower.assign(9, 0);
  p.lower[8] = -INF;
  p.upper.assign(9, INF);
  p.upper[8] = 8;
  for (int i = 1; i <= 8; i++) p.lincoef.push_back(i);
  p.f = [](const double* x, int*) {
    double s = 0;
    for (int i = 1; i <= 8; i++) s -= std::log(x[i]);
    return s;
  };
  p.grad = [](const double* x, double* g) {
    for (int i = 1; i <= 8; i++) g[i] = -1 / x[i];
  };
  return p;
}

}  // namespace

TEST_F(HonestEnds, InfeasibilityPhaseEvaluatesTheObjectiveOnlyOnTheBounds) {
  // both start in the infeasibility phase (violation above tau0); the
  // first used to end with -9 at the start, where the phase refused every
  // step into the region of f's NaN, the second needs the refusal of the
  // phase's steps onto the bound
  struct Case {
    const char* name;
    testhost::Problem (*make)();
    double fstar;
  } cases[] = {
      {"undefined on the way", undefined_on_the_way, 0},
      {"log budget", log_budget, std::log(40320.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    problem = c.make();
    problem.tau0 = 100;  // zefmin()'s default
    problem.iterma = 1000;
    const int k = solve_code();
    EXPECT_EQ(zs.itinfo[1][zefmin::IT_PHASE], -1);
    EXPECT_GT(zs.itinfo[1][zefmin::IT_UPSI], 100);
    EXPECT_TRUE(k >= 0 && k <= 7) << k << " " << testhost::result_message;
    std::vector<double> x(problem.n + 1);
    for (int i = 1; i <= problem.n; i++) x[i] = zs.x[i];
    int e = 0;
    EXPECT_NEAR(problem.f(x.data(), &e), c.fstar, 1e-6 * (1 + c.fstar));
  }
}

// ---- unbounded problems

TEST_F(HonestEnds, UnboundedObjectiveEndsWithMinusEleven) {
  // item 6: min -sum(x^2) used to end with code 0 at 1e20
  problem = rosenbrock();
  problem.par = {0.5, 0.5};
  problem.f = [](const double* x, int*) {
    return -(x[1] * x[1] + x[2] * x[2]);
  };
  problem.grad = [](const double* x, double* g) {
    g[1] = -2 * x[1];
    g[2] = -2 * x[2];
  };
  EXPECT_EQ(solve_code(), -11);
  EXPECT_EQ(testhost::result_message,
            "objective function appears unbounded below");
  EXPECT_GE(std::fabs(zs.x[1]), 1e19);

  // a lower bound does not stop a variable from running off upwards
  problem.lower = {0, -INF};
  problem.f = [](const double* x, int*) { return -x[1] * x[1] + x[2] * x[2]; };
  problem.grad = [](const double* x, double* g) {
    g[1] = -2 * x[1];
    g[2] = 2 * x[2];
  };
  EXPECT_EQ(solve_code(), -11);

  // a finite bound at 1e19 is a genuine solution
  problem.upper = {1e19, INF};
  const int k = solve_code();
  EXPECT_TRUE(k >= 0 && k <= 7) << k;
  EXPECT_EQ(zs.x[1], 1e19);
}

TEST_F(HonestEnds, LargeButFiniteSolutionIsNotUnbounded) {
  problem = rosenbrock();
  problem.par = {1, 1};
  problem.f = [](const double* x, int*) {
    return std::pow((x[1] - 1e18) / 1e18, 2) + x[2] * x[2];
  };
  problem.grad = [](const double* x, double* g) {
    g[1] = 2 * (x[1] - 1e18) / 1e36;
    g[2] = 2 * x[2];
  };
  const int k = solve_code();
  EXPECT_TRUE(k >= 0 && k <= 7) << k;
}

// ---- the final checks of sqp_main

TEST_F(HonestEnds, FinalChecksOfTheCode) {
  testhost::prepare_state(2, 2, 0);  // nres = 4
  struct Case {
    float code;
    double upsi, x1, fx;
    int xup_on;
    float want;
    int lscut = 0;  // the last step-size selection was cut short by ...
  } cases[] = {
      {7, 1.5, 0, 0, 0, -12},     // regular end above the tolerance
      {5, 1.5, 0, 0, 0, -12},
      {2, 1.0, 0, 0, 0, 2},       // at the tolerance: stays
      {0, 0, 1e19, 0, 0, -11},    // at the stand-in for infinity
      {-2, 0, -2e19, 0, 0, -11},  // whatever the code ...
      {8, 0, 1e20, 0, 0, 8},      // ... but the caller's stop
      {0, 0, 1e19, 0, 1, 0},      // a finite bound there
      {1, 0, 0, NaN, 0, -9},      // values that are not numbers
      {1, NaN, 0, 0, 0, -10},
      {-3, 2.0, 0, 0, 0, -3},     // failures stay
      {7, 0, 0, 0, 0, -9, 1},     // no progress: ... failed objective values
      {-2, 0, 0, 0, 0, -9, 1},    // no acceptable step: the same
      {-2, 0, 0, 0, 0, -10, 2},   // ... failed constraint values
      {-2, 0, 0, 0, 0, -2},       // without them it stays
      {-3, 0, 0, 0, 0, -3, 1},
  };
  for (const Case& c : cases) {
    zs.delmin = 0.25;  // tolerance 1
    zs.optite = c.code;
    zs.upsi = c.upsi;
    zs.psi = 0;
    zs.fx = c.fx;
    zs.phase = 0;
    zs.x[1] = c.x1;
    zs.x[2] = 0;
    zs.gradf[1] = zs.gradf[2] = 0;
    zs.xup_on[1] = c.xup_on;
    zs.xup[1] = c.xup_on ? 1e19 : 1e20;
    zs.lscut = c.lscut;
    zs.cutend = 0;
    zefmin::honest_end();
    EXPECT_EQ(zs.optite, c.want) << "code " << c.code;
    EXPECT_EQ(zs.optite0, c.code);
    // an end on steps cut short has texts of its own
    const bool cut = c.lscut && (c.want == -9 || c.want == -10);
    EXPECT_EQ(zs.cutend, cut ? 1 : 0) << "code " << c.code;
    const std::string text = zefmin::end_text();
    if (!cut)
      EXPECT_EQ(text, zefmin::termination_text(static_cast<int>(c.want)));
    else if (c.want == -9)
      EXPECT_EQ(text, "objective evaluation fails at the trial points of the step");
    else
      EXPECT_EQ(text, "constraint evaluation fails at the trial points of the step");
  }
}

// ---- the last step's row

TEST_F(HonestEnds, RowOfAKuhnTuckerEndIsComplete) {
  problem = rosenbrock();
  testhost::solve();
  ASSERT_EQ(code(), 0);
  const double* r = zs.itinfo[zs.step_nr];
  EXPECT_EQ(r[zefmin::IT_STEP_NR], zs.step_nr);
  EXPECT_EQ(r[zefmin::IT_FX], zs.fx);
  EXPECT_EQ(r[zefmin::IT_UPSI], zs.upsi);
  EXPECT_EQ(r[zefmin::IT_B2N], zs.b2n);
  EXPECT_EQ(r[zefmin::IT_B2N0], zs.b2n0);
  EXPECT_EQ(r[zefmin::IT_DEL], zs.del);
  EXPECT_EQ(r[zefmin::IT_NR], zs.actlist[0]);
  EXPECT_EQ(r[zefmin::IT_SING], -1);
  EXPECT_EQ(r[zefmin::IT_COND_H], zefmin::cond_factor());
  EXPECT_EQ(r[zefmin::IT_XNORM], zefmin::norm_range(1, 2, zs.x));
  EXPECT_EQ(r[zefmin::IT_DNORM], 0);
  EXPECT_EQ(r[zefmin::IT_PHASE], zs.phase);
  EXPECT_GT(r[zefmin::IT_B2N], 0);
}

// ---- step-size selection

TEST_F(HonestEnds, TrialPointsWithUndefinedValuesAreNeverAccepted) {
  // an enlarged trial whose merit value is NaN: the saved point is taken
  testhost::prepare_state(1, 0, 0, 50, 20);
  testhost::reset_host();
  problem = testhost::Problem();
  problem.n = 1;
  problem.f = [](const double* x, int*) { return x[1] > 1.5 ? NaN : -x[1]; };
  zs.d[1] = 1;
  zs.phase = 1;
  zs.step_nr = 1;
  zs.scf = 1;
  zs.dirder = -1;
  zs.sigbnd = 8;
  zs.cosphi = 1;
  zs.sig0 = 1;
  zs.dnorm = 1;
  zs.fx = 0;
  zs.sig = 1;
  zefmin::unimin(1);
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.x[1], 1);
  EXPECT_TRUE(std::isfinite(zs.fx));

  // a direction that is not a number: no trial point is formed
  zs.x[1] = 0;
  zs.d[1] = NaN;
  zs.sigbnd = 1;
  zefmin::unimin(1);
  EXPECT_EQ(zs.lsterm, -1.0);
  EXPECT_EQ(zs.x[1], 0);
}

TEST_F(HonestEnds, SecondOrderCorrectionOnlyWhereXPlusDIsInsideTheBounds) {
  // c = x1^2 + x2 = 1 active, x1 >= 0. From x + d = (-0.5, 0.5) the point
  // moved into the box, (0, 0.5), has the residual -0.5 of the move alone
  // (c is 0.75 at x + d): a correction from it would undo the move, not
  // the curvature. So outside the box there is none and nothing is
  // evaluated; inside, the constraint is evaluated at x + d itself.
  testhost::prepare_state(2, 0, 1);
  testhost::reset_host();
  problem = testhost::Problem();
  problem.n = 2;
  problem.nonlin = 1;
  std::vector<double> seen;
  problem.con = [&](int, const double* x, int*) {
    seen.push_back(x[1]);
    return x[1] * x[1] + x[2];
  };
  zs.xlow_on[1] = 1;
  zs.xlow[1] = 0;
  zs.low[3] = 1;
  zs.up[3] = 1;
  zs.actlist[0] = 1;
  zs.actlist[1] = 5;  // lower side of the nonlinear constraint
  zs.colno[1] = 1;
  zs.rank = 1;
  zs.diag[1] = 1;
  zs.dnorm = 10;
  for (double x1 : {-0.5, -1e-12, 0.5}) {
    SCOPED_TRACE(x1);
    seen.clear();
    zs.nceval[1] = 0;
    zs.x1[1] = x1;
    zs.x1[2] = 0.5;
    for (int i = 1; i <= 2; i++) zs.dd[i] = 7;
    zefmin::second_order_correction();
    if (x1 < 0) {
      EXPECT_TRUE(seen.empty());
      EXPECT_EQ(zs.nceval[1], 0);
      EXPECT_EQ(zs.dd[1], 0);
      EXPECT_EQ(zs.dd[2], 0);
      EXPECT_EQ(zs.x1[1], x1);
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0], x1);
      EXPECT_EQ(zs.nceval[1], 1);
    }
  }
}
