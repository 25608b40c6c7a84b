// Whole solves built to end by one particular road: each case asserts the
// end code, the returned point and what marks the road taken (a message,
// a counter of the main loop, the history or the repeated step).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host_double.h"
#include "temp_dir.h"

using testhost::problem;
using zefmin::zs;
namespace fs = std::filesystem;

namespace {

const double INF = HUGE_VAL;

testhost::Problem blank(int n, int nlin, int nonlin) {
  testhost::Problem p;
  p.n = n;
  p.nlin = nlin;
  p.nonlin = nonlin;
  p.par.assign(n, 0);
  p.lower.assign(n + nlin + nonlin, -INF);
  p.upper.assign(n + nlin + nonlin, INF);
  return p;
}

double rosen_f(const double* x) {
  return 100 * std::pow(x[2] - x[1] * x[1], 2) + std::pow(1 - x[1], 2);
}

void rosen_g(const double* x, double* g) {
  g[1] = -400 * x[1] * (x[2] - x[1] * x[1]) - 2 * (1 - x[1]);
  g[2] = 200 * (x[2] - x[1] * x[1]);
}

size_t count(const std::string& text, const std::string& what) {
  size_t k = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) k++;
  return k;
}

const char* const RETRY = "retry next step with a=id";                // message 7
const char* const NO_DESCENT = "direct. deriv. positive!";            // message 11
const char* const INCOMPATIBLE = "and incompatibility large";         // message 17
const char* const TAUQP_MAX = "qpterm<0: no dir. of. desc., tauqp max";  // message 5

// Runs in a fresh directory with the message file on; the text of the
// message file after the solve.
class Termination : public InTempDir {
 protected:
  std::string solve(testhost::Problem p) {
    p.silent = 0;
    p.nofiles = 0;
    p.name = "path";
    p.report = 1;
    problem = p;
    testhost::solve();
    return read("pathxxxx.mes", zs.mesfile);
  }
  // The protocol file of the last solve.
  std::string protocol() { return read("pathxxxx.pro", zs.protfile); }
  std::string read(const char* name, FILE* f) {
    std::fflush(f);
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

struct Case {
  const char* what;
  testhost::Problem p;
  int code;
  std::vector<double> x;  // the returned point
  double xtol;
  std::function<void(const std::string& mes)> road;
};

std::vector<Case> cases() {
  std::vector<Case> t;
  {
    // Rosenbrock plus 1e6 with an inactive bound: at the solution the
    // descent along d falls below the rounding level of phi before the
    // Kuhn-Tucker test holds
    testhost::Problem p = blank(2, 0, 0);
    p.par = {-2, 1};
    p.lower[1] = -1.5;
    p.f = [](const double* x, int*) { return 1e6 + rosen_f(x); };
    p.grad = rosen_g;
    t.push_back({"2: negligible descent at a feasible point", p, 2, {1, 1}, 1e-5,
                 [](const std::string&) {
                   const double* r = zs.itinfo[zs.step_nr];
                   EXPECT_EQ(r[zefmin::IT_SIG], 0);
                   EXPECT_EQ(r[zefmin::IT_CFINCR], 0);
                   EXPECT_EQ(zs.lsterm, 1);
                 }});
  }
  {
    // a gradient 100 times the slope of the linear part keeps b2n = 5e-4
    // within 100 epsx of a Kuhn-Tucker point while f no longer changes;
    // the steep x2 part leaves the factor ill-conditioned
    testhost::Problem p = blank(2, 0, 0);
    p.par = {0, 1};
    p.f = [](const double* x, int*) { return 1e5 + 5e-6 * x[1] + 500 * x[2] * x[2]; };
    p.grad = [](const double* x, double* g) {
      g[1] = 5e-4;
      g[2] = 1000 * x[2];
    };
    t.push_back({"4: slow Kuhn-Tucker progress, ill-conditioned", p, 4, {-0.0155005, 0}, 1e-9,
                 [](const std::string&) {
                   EXPECT_EQ(zs.nktslow, zs.n + 1);
                   EXPECT_GT(zs.itinfo[zs.step_nr][zefmin::IT_COND_H], 1000);
                 }});
  }
  {
    // two dependent active sides on x1 = 0 make every step a full SQP step;
    // the gradient claims a slope of 1e-2 in x2 where f has 1e-4, so each
    // step moves x2 by 0.01, too little against |x2| = 1e4
    testhost::Problem p = blank(2, 1, 0);
    p.par = {0, 1e4};
    p.lower[0] = 0;
    p.lower[2] = 0;
    p.lincoef = {1, 0};
    p.f = [](const double* x, int*) { return x[1] + 1e-4 * x[2]; };
    p.grad = [](const double*, double* g) {
      g[1] = 1;
      g[2] = 1e-2;
    };
    t.push_back({"5: no progress in x after full SQP steps", p, 5, {0, 1e4 - 0.03}, 1e-9,
                 [](const std::string&) {
                   EXPECT_EQ(zs.nxslow, zs.nreset + 1);
                   for (int k = 1; k <= zs.step_nr; k++)
                     EXPECT_EQ(zs.itinfo[k][zefmin::IT_SING], 1) << "step " << k;
                 }});
  }
  {
    // the gradient claims 100 times the slope of f = 1e7 + 1e-4 x: each
    // step is accepted, and changes phi by 1e-6, below 1000 eps |phi|
    testhost::Problem p = blank(1, 0, 0);
    p.f = [](const double* x, int*) { return 1e7 + 1e-4 * x[1]; };
    p.grad = [](const double*, double* g) { g[1] = 1e-2; };
    t.push_back({"7: no change of phi", p, 7, {-0.11}, 1e-12, [](const std::string&) {
                   EXPECT_EQ(zs.nflat, 11);
                   EXPECT_EQ(zs.step_nr, 11);
                 }});
  }
  {
    // a violation of 1e10 against a gradient of 1e-5: within the step bound
    // the descent of phi stays below its rounding level, twice
    testhost::Problem p = blank(2, 1, 0);
    p.lower[2] = 1e10;
    p.lincoef = {1e-5, 0};
    p.f = [](const double* x, int*) { return x[2] * x[2]; };
    p.grad = [](const double* x, double* g) {
      g[1] = 0;
      g[2] = 2 * x[2];
    };
    t.push_back({"-1: negligible descent at an infeasible point", p, -1, {0, 0}, 0,
                 [](const std::string& mes) {
                   EXPECT_EQ(count(mes, RETRY), 1u);
                   EXPECT_EQ(zs.phase, -1);
                   EXPECT_EQ(zs.nfeval, 0);  // infeasible throughout
                   EXPECT_EQ(zs.itinfo[1][zefmin::IT_SIG], 0);
                   EXPECT_EQ(zs.lsterm, -1);
                 }});
  }
  {
    // x1 >= 1 and x1 <= -1: the QP's slacks stay large up to tauqp_max; the
    // repetition with w = 1 and tauqp = 1 (again 9 increases) fails too
    testhost::Problem p = blank(2, 2, 0);
    p.lower[2] = 1;
    p.upper[3] = -1;
    p.lincoef = {1, 0, 1, 0};
    p.f = [](const double* x, int*) { return x[1] * x[1] + x[2] * x[2]; };
    p.grad = [](const double* x, double* g) {
      g[1] = 2 * x[1];
      g[2] = 2 * x[2];
    };
    t.push_back({"-1: full SQP step failed twice, infeasible phase", p, -1, {0, 0}, 0,
                 [](const std::string& mes) {
                   EXPECT_EQ(count(mes, INCOMPATIBLE), 18u);
                   EXPECT_EQ(count(mes, TAUQP_MAX), 2u);
                   EXPECT_EQ(zs.qpretry, 1);
                   EXPECT_EQ(zs.scf, 0);
                   EXPECT_EQ(testhost::newx_steps, std::vector<int>({1}));
                 }});
  }
  {
    // hs020 from the projected start: at step 2 the linearizations are
    // incompatible; the repetition resets the weights of step 1 to 1 and
    // the factor to idscale I, and fails again
    testhost::Problem p = blank(2, 0, 3);
    p.par = {-0.5, 1};
    p.tau0 = 100;
    p.lower = {-0.5, -INF, 0, 0, 0};
    p.upper = {0.5, INF, INF, INF, INF};
    p.f = [](const double* x, int*) { return rosen_f(x); };
    p.grad = rosen_g;
    p.con = [](int k, const double* x, int*) {
      if (k == 1) return x[1] + x[2] * x[2];
      if (k == 2) return x[1] * x[1] + x[2];
      return x[1] * x[1] + x[2] * x[2] - 1;
    };
    p.congrad = [](int k, const double* x, double* g) {
      g[1] = k == 1 ? 1 : 2 * x[1];
      g[2] = k == 2 ? 1 : 2 * x[2];
    };
    t.push_back({"-1: full SQP step failed twice, hs020", p, -1, {-0.5, -0.25}, 1e-12,
                 [](const std::string& mes) {
                   EXPECT_EQ(count(mes, INCOMPATIBLE), 18u);
                   EXPECT_EQ(count(mes, TAUQP_MAX), 2u);
                   // step 2 is reported at the head of its repetition
                   EXPECT_EQ(testhost::newx_steps, std::vector<int>({1, 2}));
                   for (int c = 1; c <= 2 * zs.nres; c++) EXPECT_EQ(zs.w[c], 1) << "side " << c;
                   EXPECT_EQ(zs.a[1][2], 0);
                   EXPECT_EQ(zs.a[1][1], zs.idscale);
                   EXPECT_EQ(zs.a[2][2], zs.idscale);
                 }});
  }
  {
    // a gradient of the wrong sign: no trial decreases phi, neither before
    // nor after the restart of the factor
    testhost::Problem p = blank(2, 0, 0);
    p.par = {1, 1};
    p.f = [](const double* x, int*) { return x[1] * x[1] + x[2] * x[2]; };
    p.grad = [](const double* x, double* g) {
      g[1] = -2 * x[1];
      g[2] = -2 * x[2];
    };
    t.push_back({"-2: repeated step-size failure", p, -2, {1, 1}, 0, [](const std::string& mes) {
                   EXPECT_EQ(count(mes, RETRY), 1u);
                   EXPECT_EQ(count(mes, NO_DESCENT), 0u);
                   EXPECT_EQ(testhost::newx_steps, std::vector<int>({1}));
                   EXPECT_EQ(zs.lsterm, -1);
                 }});
  }
  {
    // x1 lies 1e-9 below its upper bound, outside the activity tolerance:
    // the component of d towards it is cut, and what is left moves along
    // the equality x1 + x2 = 1 away from it, which phi charges in full
    testhost::Problem p = blank(2, 1, 0);
    p.par = {1 - 1e-9, 1e-9};
    p.upper[0] = 1;
    p.lower[2] = p.upper[2] = 1;
    p.lincoef = {1, 1};
    p.del0 = 1e-10;
    p.f = [](const double* x, int*) { return -x[1] + 0.5 * x[2] * x[2]; };
    p.grad = [](const double* x, double* g) {
      g[1] = -1;
      g[2] = x[2];
    };
    t.push_back({"-4: repeated step without descent", p, -4, {1 - 1e-9, 1e-9}, 0,
                 [](const std::string& mes) {
                   EXPECT_EQ(count(mes, NO_DESCENT), 2u);
                   EXPECT_EQ(count(mes, RETRY), 1u);
                   EXPECT_GT(zs.dirder, 0);
                 }});
  }
  {
    // two dependent constraints 1e7 x >= 1e7 and 2e7 x >= 2e7, violated at
    // x = 1 - 2e-13: the QP's correction is far below epsx
    testhost::Problem p = blank(1, 2, 0);
    p.par = {1 - 2e-13};
    p.lower[1] = 1e7;
    p.lower[2] = 2e7;
    p.lincoef = {1e7, 2e7};
    p.f = [](const double* x, int*) { return x[1]; };
    p.grad = [](const double*, double* g) { g[1] = 1; };
    t.push_back({"-5: negligible QP correction, infeasible", p, -5, {1 - 2e-13}, 0,
                 [](const std::string&) {
                   EXPECT_EQ(zs.itinfo[1][zefmin::IT_SING], 1);
                   EXPECT_EQ(zs.qpterm, 1);
                   EXPECT_GT(zs.dnorm, 0);
                   EXPECT_LT(zs.dnorm, 1e-12);
                 }});
  }
  {
    // x1 >= 0 twice (bound and linear constraint) against an objective
    // gradient of 1e9: beyond tauqp_max the slacks are still cheaper than
    // the constraints, at a feasible point, before and after the repetition
    testhost::Problem p = blank(2, 1, 0);
    p.lower[0] = 0;
    p.lower[2] = 0;
    p.lincoef = {1, 0};
    p.f = [](const double* x, int*) { return 1e9 * (x[1] + x[2]); };
    p.grad = [](const double*, double* g) { g[1] = g[2] = 1e9; };
    t.push_back({"-6: full SQP step failed twice, feasible", p, -6, {0, 0}, 0,
                 [](const std::string& mes) {
                   EXPECT_EQ(count(mes, INCOMPATIBLE), 18u);
                   EXPECT_EQ(count(mes, TAUQP_MAX), 2u);
                   EXPECT_EQ(zs.qpretry, 1);
                   EXPECT_EQ(testhost::newx_steps, std::vector<int>({1}));
                 }});
  }
  return t;
}

}  // namespace

TEST_F(Termination, EachEndByItsRoad) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::string mes = solve(c.p);
    EXPECT_EQ(static_cast<int>(zs.optite), c.code) << testhost::result_message;
    ASSERT_EQ(static_cast<int>(c.x.size()), zs.n);
    for (int i = 1; i <= zs.n; i++) EXPECT_NEAR(zs.x[i], c.x[i - 1], c.xtol) << "x" << i;
    c.road(mes);
  }
}

// A start with upsi >= tau0: the infeasibility phase works on psi alone
// (scf = 0, b2n = -1), so that two objectives with different gradients take
// the same first step; once upsi < tau0 the phase head brings the objective
// in (scf = 1, fx evaluated) and each run goes on to its own solution.
TEST_F(Termination, InfeasibleStartIgnoresTheObjectiveUntilFeasible) {
  static std::vector<double> after_first;
  const struct {
    const char* what;
    double c1, c2;  // f = (x1 - c1)^2 + (x2 - c2)^2 on x1 + x2 >= 3
  } cases[] = {{"towards (3, 0)", 3, 0}, {"towards (0, 3)", 0, 3}};
  std::vector<double> first_step;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testhost::Problem p = blank(2, 1, 0);
    p.lower[2] = 3;
    p.lincoef = {1, 1};
    const double c1 = c.c1, c2 = c.c2;
    p.f = [c1, c2](const double* x, int*) {
      return std::pow(x[1] - c1, 2) + std::pow(x[2] - c2, 2);
    };
    p.grad = [c1, c2](const double* x, double* g) {
      g[1] = 2 * (x[1] - c1);
      g[2] = 2 * (x[2] - c2);
    };
    after_first.clear();
    p.accept = [](int step) {
      if (step == 1) after_first = {zs.x[1], zs.x[2]};
      return 1;
    };
    solve(p);
    const double* r1 = zs.itinfo[1];
    EXPECT_EQ(r1[zefmin::IT_PHASE], -1);
    EXPECT_EQ(r1[zefmin::IT_SCF], 0);
    EXPECT_EQ(r1[zefmin::IT_B2N], -1);
    EXPECT_EQ(r1[zefmin::IT_FX], 0);
    ASSERT_EQ(after_first.size(), 2u);
    EXPECT_NEAR(after_first[0], 1.5, 1e-12);
    EXPECT_NEAR(after_first[1], 1.5, 1e-12);
    if (first_step.empty())
      first_step = after_first;
    else
      EXPECT_EQ(after_first, first_step);  // the same step, bit for bit
    const double* r2 = zs.itinfo[2];
    EXPECT_GE(r2[zefmin::IT_PHASE], 0);
    EXPECT_EQ(r2[zefmin::IT_SCF], 1);
    EXPECT_EQ(r2[zefmin::IT_FX],
              std::pow(after_first[0] - c1, 2) + std::pow(after_first[1] - c2, 2));
    const int code = static_cast<int>(zs.optite);
    EXPECT_TRUE(code == 0 || code == 1) << testhost::result_message;
    EXPECT_NEAR(zs.x[1], c1, 1e-6);
    EXPECT_NEAR(zs.x[2], c2, 1e-6);
  }
}

// The final report of whole runs: a run that stops with code 0 in step 1
// keeps its one step (no decrement) and prints no history; a run ending
// with -1 appends the history table, here of its one infeasible step.
TEST_F(Termination, FinalReportAfterOneStepAndAfterMinusOne) {
  testhost::Problem p = blank(2, 0, 0);
  p.par = {1, -2};
  p.f = [](const double* x, int*) { return std::pow(x[1] - 1, 2) + std::pow(x[2] + 2, 2); };
  p.grad = [](const double* x, double* g) {
    g[1] = 2 * (x[1] - 1);
    g[2] = 2 * (x[2] + 2);
  };
  solve(p);
  EXPECT_EQ(static_cast<int>(zs.optite), 0);
  std::string pro = protocol();
  EXPECT_NE(pro.find("iterative steps total               1\n"), std::string::npos) << pro;
  EXPECT_EQ(pro.find("   1  fx="), std::string::npos);

  for (const Case& c : cases())
    if (std::string(c.what).find("infeasible point") != std::string::npos) solve(c.p);
  EXPECT_EQ(static_cast<int>(zs.optite), -1);
  pro = protocol();
  EXPECT_NE(pro.find(" termination reason:\n stepsizeselection: directional deriv. very small,"
                     " infeasible\n"),
            std::string::npos) << pro;
  EXPECT_NE(pro.find("iterative steps total               1\n"), std::string::npos);
  EXPECT_NE(pro.find("   1  fx=  0.000000e+00 scf=  0.000000e+00"), std::string::npos);
  EXPECT_NE(pro.find(" pha=  -1 "), std::string::npos);
  EXPECT_EQ(pro.find("   2  fx="), std::string::npos);
}
