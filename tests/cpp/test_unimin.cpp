// Step-size selection: acceptance, enlargement, reductions, the violation
// bound, evaluation errors and the trial budget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_double.h"

using zefmin::zs;

namespace {

// Step sizes at which the objective was evaluated: with x = 0 and d = e1
// the first coordinate of the trial point is sig.
std::vector<double> sigs;

// An enlarged trial was refused and the saved full step accepted: the
// objective was evaluated once, at sig = 1, the constraints at both trials.
void expect_full_step_kept() {
  EXPECT_EQ(sigs, std::vector<double>{1});
  EXPECT_EQ(zs.nceval[1], 2);
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.sig, 1.0);
  EXPECT_EQ(zs.x[1], 1.0);
}

struct Unimin : ::testing::Test {
  // A state with x = 0, d = e1, no violation, phase 1 and a full step whose
  // enlargement is allowed up to sigbnd; f is served by `f`.
  void setup(int n, int nlin, int nonlin, int nstep,
             std::function<double(const double*, int*)> f) {
    testhost::prepare_state(n, nlin, nonlin, 50, nstep);
    testhost::reset_host();
    sigs.clear();
    testhost::problem = testhost::Problem();
    testhost::problem.n = n;
    testhost::problem.nlin = nlin;
    testhost::problem.nonlin = nonlin;
    testhost::problem.f = [f](const double* x, int* err) {
      sigs.push_back(x[1]);
      return f(x, err);
    };
    for (int i = 1; i <= n; i++) zs.d[i] = i == 1 ? 1 : 0;
    zs.phase = 1;
    zs.step_nr = 1;
    zs.scf = 1;
    zs.dirder = -1;
    zs.sigbnd = 1;
    zs.cosphi = 1;
    zs.sig0 = 1;
    zs.dnorm = 1;
    zs.xnorm = 0.25;
    for (int i = 1; i <= n; i++) zs.x0[i] = zs.d0[i] = 99;  // stale values
    int e = 0;
    zs.fx = f(zs.x, &e);
    residuals();
  }

  // res, psi and upsi at x from the bounds and linear constraints.
  void residuals() {
    const int n = zs.n;
    zs.psi = zs.upsi = 0;
    for (int i = 1; i <= zs.n + zs.nlin; i++) {
      double v = 0;
      if (i <= n) {
        v = zs.x[i];
      } else {
        for (int k = 1; k <= n; k++) v += zs.cgrad[k][i - n] * zs.x[k];
      }
      zs.res[2 * i - 1] = v - (i <= n ? zs.xlow[i] : zs.low[i]);
      zs.res[2 * i] = (i <= n ? zs.xup[i] : zs.up[i]) - v;
      for (int s = 2 * i - 1; s <= 2 * i; s++) {
        double viol = std::fmax(0.0, -zs.res[s]);
        zs.upsi += viol;
        zs.psi += zs.w[s] * viol;
      }
    }
  }

  void open_messages() {
    zs.silent = 0;
    zs.nofiles = 0;
    zs.mesfile = std::tmpfile();
  }

  std::string messages() {
    std::string out;
    std::fflush(zs.mesfile);
    std::rewind(zs.mesfile);
    char buf[512];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, zs.mesfile)) > 0) out.append(buf, k);
    return out;
  }

  void trace_to_console() {
    zs.silent = 0;
    zs.te2 = 1;
    zs.intakt = 1;
  }

  void run() { unimin_at(std::fmin(1.0, zs.sigbnd)); }
  void unimin_at(double s) {
    zs.sig = s;
    zefmin::unimin(s);
  }

  void TearDown() override {
    testhost::release();
    testhost::problem = testhost::Problem();
  }
};

size_t count(const std::string& text, const std::string& what) {
  size_t k = 0;
  for (size_t p = text.find(what); p != std::string::npos;
       p = text.find(what, p + 1))
    k++;
  return k;
}

// f(x) = (x1 - 2.5)^2 - 6.25: decreasing up to 2.5, so f(4) > f(2).
double bowl(const double* x, int*) { return (x[1] - 2.5) * (x[1] - 2.5) - 6.25; }
double slope(const double* x, int*) { return -x[1]; }

TEST_F(Unimin, EnlargesFullStepUpToSigbnd) {
  struct Case {
    const char* what;
    double (*f)(const double*, int*);
    double dirder, sigbnd;
    std::vector<double> trials;
    double accepted;
  };
  const Case cases[] = {
      {"phi keeps falling: accepted at sigbnd", slope, -1, 8, {1, 2, 4, 8}, 8},
      {"sigbnd not a power of two", slope, -1, 3, {1, 2, 3}, 3},
      {"phi at 4 not below phi at 2: 2 restored", bowl, -5, 8, {1, 2, 4}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup(2, 0, 0, 20, c.f);
    zs.xup[1] = 10;
    residuals();
    zs.dirder = c.dirder;
    zs.sigbnd = c.sigbnd;
    run();
    EXPECT_EQ(sigs, c.trials);
    EXPECT_EQ(zs.lsterm, 1.0);
    EXPECT_EQ(zs.sig, c.accepted);
    EXPECT_EQ(zs.sig0, c.accepted);
    EXPECT_EQ(zs.x[1], c.accepted);
    EXPECT_EQ(zs.difx[1], c.accepted);
    EXPECT_EQ(zs.x0[1], 0.0);
    EXPECT_EQ(zs.d0[1], 1.0);
    EXPECT_EQ(zs.d0norm, 1.0);
    EXPECT_EQ(zs.x0norm, 0.25);
    EXPECT_EQ(zs.fx, c.f(zs.x, nullptr));
    EXPECT_EQ(zs.fx0, 0.0);
    // the residuals belong to the accepted point, not to the last trial
    EXPECT_EQ(zs.res[2], 10 - c.accepted);
    EXPECT_EQ(zs.nfeval, (int)c.trials.size());
    testhost::release();
  }
}

TEST_F(Unimin, NoEnlargementWithoutItsConditions) {
  struct Case {
    const char* what;
    double sigbnd, upsi;
    std::vector<double> trials;
  };
  const Case cases[] = {
      {"sigbnd below 1: one trial at sigbnd", 0.5, 0, {0.5}},
      {"sigbnd exactly 1", 1, 0, {1}},
      {"violation not below tau0/2", 8, 0.5, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup(1, 0, 0, 20, slope);
    zs.sigbnd = c.sigbnd;
    zs.upsi = c.upsi;
    run();
    EXPECT_EQ(sigs, c.trials);
    EXPECT_EQ(zs.lsterm, 1.0);
    EXPECT_EQ(zs.sig, c.trials.back());
    testhost::release();
  }
  // f = -x1/2 along a direction claimed to give dirder = -1: the decrease
  // 0.5 is below 0.9*1, so only a straight continuation (cosphi >= 0.9,
  // sig0 >= 1, phase 0 or 1) enlarges.
  struct Angle {
    double cosphi, sig0;
    int phase, singular;
    size_t trials;
  };
  const Angle angles[] = {{1, 1, 1, 0, 2},   {1, 1, 0, 0, 2},
                          {0.5, 1, 1, 0, 1}, {1, 0.5, 1, 0, 1},
                          {1, 1, 2, 0, 1},   {1, 1, 1, 1, 1}};
  for (const Angle& a : angles) {
    SCOPED_TRACE(testing::Message() << "cosphi " << a.cosphi << " sig0 "
                                    << a.sig0 << " phase " << a.phase
                                    << " singular " << a.singular);
    setup(1, 0, 0, 20, [](const double* x, int*) { return -0.5 * x[1]; });
    zs.sigbnd = 2;
    zs.cosphi = a.cosphi;
    zs.sig0 = a.sig0;
    zs.phase = a.phase;
    zs.singular = a.singular;
    run();
    EXPECT_EQ(sigs.size(), a.trials);
    EXPECT_EQ(zs.sig, (double)a.trials);
    testhost::release();
  }
}

TEST_F(Unimin, ScriptedReductions) {
  // The objective returns the scripted values in turn; phi = 0 at x.
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<double> trials;
  };
  // The quadratic through phi(0) = 0, phi'(0) = dirder = -1 and phi(s) has
  // q = -2 (diff + s dirder) with diff = -phi(s): its minimiser s^2 / q,
  // kept within [s redfac, s / 2].
  const Case cases[] = {
      // diff = 0: q = 2, candidate 0.5
      {"quadratic on the first trial", {0, -1}, {1, 0.5}},
      // second trial: an increase of 0.1 at s = 0.5, q = 2 (0.1 + 0.5), the
      // candidate 0.25 / q lies between 0.5 * 0.25 and 0.5 / 2
      {"quadratic candidate inside its bounds",
       {0, 0.1, -1},
       {1, 0.5, 0.25 / (2 * (0.1 + 0.5))}},
      // too small a decrease (1e-4 < 5e-4): q = 2 (0.5 - 1e-4), the
      // candidate just above 0.25 is cut to s / 2
      {"quadratic candidate above half the step", {0, -1e-4, -1}, {1, 0.5, 0.25}},
      // a large increase: the quadratic's minimiser lies below the
      // reduction factor's step, which bounds it
      {"large increase: at least redfac", {0, 10, -1}, {1, 0.5, 0.125}},
      // an increase of 0.3 at s = 0.125 (third trial, redfac 0.1): the
      // quadratic gives a step between 0.0125 and 0.0625, where the
      // curvature read with the wrong sign would be negative and give 0.0125
      {"increase: the quadratic step, not the fixed factor",
       {0, 10, 0.3, -1},
       {1, 0.5, 0.125, 0.125 * 0.125 / (2 * (0.3 + 0.125))}},
      // phi1 = phi exactly: a positive decrease is demanded
      {"no decrease is not enough", {0, 0, 0, -1}, {1, 0.5, 0.25, 0.125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto values = std::make_shared<std::vector<double>>(c.values);
    auto next = std::make_shared<size_t>(0);
    setup(1, 0, 0, 20, [values, next](const double*, int*) {
      return (*values)[(*next)++ % values->size()];
    });
    *next = 0;  // setup evaluated f at x once
    zs.fx = 0;
    zs.sigbnd = 1;
    run();
    ASSERT_EQ(sigs.size(), c.trials.size());
    for (size_t k = 0; k < sigs.size(); k++)
      EXPECT_DOUBLE_EQ(sigs[k], c.trials[k]) << "trial " << k + 1;
    EXPECT_EQ(zs.lsterm, 1.0);
    EXPECT_DOUBLE_EQ(zs.sig, c.trials.back());
    EXPECT_EQ(zs.fx, c.values[c.trials.size() - 1]);
    testhost::release();
  }
}

TEST_F(Unimin, ResidualSignChangeLimitsReduction) {
  // x1 <= 0.2 as a linear constraint with a large weight: trial 1 and 2
  // violate it, the crossing at 0.2 bounds the second reduction from below.
  setup(1, 1, 0, 20, slope);
  zs.cgrad[1][1] = 1;
  zs.up[2] = 0.2;
  zs.w[4] = 10;
  residuals();
  zs.sigbnd = 1;
  run();
  ASSERT_EQ(sigs.size(), 3u);
  EXPECT_EQ(sigs[0], 1.0);
  EXPECT_EQ(sigs[1], 0.5);  // first reduction: min(0.5, max(0.2, 0.5))
  EXPECT_DOUBLE_EQ(sigs[2], 0.2);
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.nceval[1], 3);
  // the inactive side 4 was hit by both rejected trials
  ASSERT_EQ(zs.violis[0], 2);
  EXPECT_EQ(zs.violis[1], 4);
  EXPECT_EQ(zs.violis[2], 4);

  // the same side counted as active, with a clear crossing, limits too;
  // without it the second reduction would be the factor 0.25
  setup(1, 1, 0, 20, slope);
  zs.cgrad[1][1] = 1;
  zs.up[2] = 0.2;
  zs.w[4] = 10;
  zs.act[4] = 1;
  residuals();
  run();
  ASSERT_EQ(sigs.size(), 3u);
  EXPECT_DOUBLE_EQ(sigs[2], 0.2);
  EXPECT_EQ(zs.violis[0], 0);
}

TEST_F(Unimin, ViolationBound) {
  // x1 <= 0.4 with f = -10 x1 and d = 2 e1: the full step violates by 1.6 >
  // tau0 and is rejected before f is evaluated; the half step is taken.
  setup(1, 1, 0, 20, [](const double* x, int*) { return -10 * x[1]; });
  zs.d[1] = 2;
  zs.cgrad[1][1] = 1;
  zs.up[2] = 0.4;
  residuals();
  zs.dirder = -20;
  trace_to_console();
  run();
  EXPECT_EQ(sigs, std::vector<double>{1});  // x1 = 0.5 * d
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.sig, 0.5);
  EXPECT_DOUBLE_EQ(zs.upsi, 0.6);
  EXPECT_DOUBLE_EQ(zs.psi, 0.6);
  EXPECT_EQ(zs.nceval[1], 2);
  EXPECT_EQ(count(testhost::console, "start unimin"), 1u);
  EXPECT_EQ(count(testhost::console, "    sig= "), 1u);  // only the evaluated trial

  // phase -1: the bound does not apply and f is not evaluated (the trial
  // lies on no bound). The start violates x1 >= 2 by 2; the full step
  // leaves a violation 1 > tau0 = 0.5.
  setup(1, 1, 0, 20, slope);
  zs.cgrad[1][1] = 1;
  zs.low[2] = 2;
  residuals();
  zs.phase = -1;
  zs.scf = 0;
  zs.tau0 = 0.5;
  zs.fx = 0;
  run();
  EXPECT_TRUE(sigs.empty());
  EXPECT_EQ(zs.nfeval, 0);
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.sig, 1.0);
  EXPECT_EQ(zs.upsi, 1.0);
  EXPECT_EQ(zs.upsi0, 2.0);
  EXPECT_EQ(zs.fx, 0.0);
  EXPECT_EQ(zs.psi, 1.0);  // phi1 = psi1
}

TEST_F(Unimin, ObjectiveErrorAtEveryTrial) {
  setup(1, 0, 0, 5, [](const double* x, int* err) {
    if (x[1] != 0) *err = 1;
    return 0.0;
  });
  open_messages();
  zs.step_nr = 7;
  run();
  const std::vector<double> expect{1, 0.5, 0.125, 0.0125, 0.00125};
  ASSERT_EQ(sigs.size(), expect.size());
  for (size_t k = 0; k < sigs.size(); k++) EXPECT_DOUBLE_EQ(sigs[k], expect[k]);
  EXPECT_EQ(zs.lsterm, -1.0);
  EXPECT_EQ(zs.sig, 0.0);
  EXPECT_EQ(zs.x[1], 0.0);
  std::string m25 =
      "step7\nreduce stepsize due to error-indicator set\n"
      "by users function evaluation\n";
  std::string expected;
  for (int k = 0; k < 5; k++) expected += m25;
  expected +=
      "step7\ncurrent point cannot be changed in current\n"
      "direction due to error-message from function\nevaluation\n";
  EXPECT_EQ(messages(), expected);
}

TEST_F(Unimin, ConstraintErrors) {
  // a constraint error at a trial with sig <= 1: f is not evaluated there
  setup(1, 0, 1, 20, slope);
  testhost::problem.con = [](int, const double* x, int* err) {
    if (x[1] > 0.6) *err = 1;
    return x[1];
  };
  residuals();
  open_messages();
  run();
  EXPECT_EQ(sigs, std::vector<double>{0.5});
  EXPECT_EQ(zs.nceval[1], 2);
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.sig, 0.5);
  EXPECT_EQ(count(messages(), "reduce stepsize due to error-indicator set"), 1u);
  EXPECT_EQ(count(messages(), "current point cannot be changed"), 0u);

  // during an enlargement the saved point is accepted instead, silently
  setup(1, 0, 1, 20, slope);
  testhost::problem.con = [](int, const double* x, int* err) {
    if (x[1] > 1.5) *err = 1;
    return x[1];
  };
  residuals();
  zs.sigbnd = 8;
  open_messages();
  run();
  expect_full_step_kept();
  EXPECT_EQ(zs.conval1[1], 2.0);  // the failed trial's value stays behind
  EXPECT_EQ(messages(), "");
}

TEST_F(Unimin, FailureLeavesIterateUnchanged) {
  // f rises along d although dirder claims descent: every trial is rejected.
  struct Case {
    const char* what;
    int nstep;
    double sigbnd, dnorm;
    size_t trials;
  };
  const Case cases[] = {
      // phi rises by s along d while dirder = -1: the quadratic's
      // minimiser s^2 / q, q = 4 s, is s / 4; so 1, 0.5 (redfac 0.5),
      // 0.125, then a quarter each time until sig < 2^-26: 14 trials
      {"step too small", 40, 1, 1, 14},
      // the test is on the length of the step: with |d| = 100 three more
      // reductions until sig |d| < 2^-26
      {"step too small, long direction", 40, 1, 100, 17},
      {"trial budget", 3, 1, 1, 3},
      {"no trial at all", 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup(2, 0, 0, c.nstep, [](const double* x, int*) { return x[1] + 3; });
    zs.x[2] = 3;
    zs.upsi = 0.125;
    zs.fx0 = 7;
    zs.psi0 = 8;
    zs.upsi0 = 9;
    zs.sig0 = 0.75;
    zs.res[1] = 11;
    zs.sigbnd = c.sigbnd;
    zs.dnorm = c.dnorm;
    open_messages();
    run();
    EXPECT_EQ(sigs.size(), c.trials);
    EXPECT_EQ(zs.lsterm, -1.0);
    EXPECT_EQ(zs.sig, 0.0);
    EXPECT_EQ(zs.x[1], 0.0);
    EXPECT_EQ(zs.x[2], 3.0);
    EXPECT_EQ(zs.fx, 3.0);
    EXPECT_EQ(zs.psi, 0.0);
    EXPECT_EQ(zs.upsi, 0.125);
    EXPECT_EQ(zs.fx0, 7.0);
    EXPECT_EQ(zs.psi0, 8.0);
    EXPECT_EQ(zs.upsi0, 9.0);
    EXPECT_EQ(zs.sig0, 0.75);
    EXPECT_EQ(zs.res[1], 11.0);
    EXPECT_EQ(messages(), "");
    if (c.trials > 0) {
      EXPECT_EQ(zs.x1[1], sigs.back());  // the last trial
    }
    testhost::release();
  }

  // enlargement trials count against the budget: with nstep = 2 the
  // accepted full step is lost when the doubling runs out of trials
  setup(1, 0, 0, 2, slope);
  zs.sigbnd = 8;
  run();
  EXPECT_EQ(sigs, (std::vector<double>{1, 2}));
  EXPECT_EQ(zs.lsterm, -1.0);
  EXPECT_EQ(zs.sig, 0.0);
  EXPECT_EQ(zs.x[1], 0.0);
}

TEST_F(Unimin, NonMonotoneReferenceInFinalPhase) {
  // f(trial at 1) = 0.5, so phi1 = 1 > phi = 0; a merit value 5 of a recent
  // step (scf 2 applied to the stored fx = 2 and psi = 1) makes the full step
  // acceptable in phase 2. Otherwise the step is halved.
  struct Case {
    const char* what;
    int phase, singular, lastchg, row;
    double accepted;
  };
  const Case cases[] = {
      {"phase 2, step 3", 2, 0, 2, 3, 1},
      {"phase 2, step 5", 2, 0, 2, 5, 1},
      {"step 2 is outside the window", 2, 0, 2, 2, 0.5},
      {"phase 1", 1, 0, 2, 3, 0.5},
      {"singular step", 2, 1, 2, 3, 0.5},
      {"recent change", 2, 0, 3, 3, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup(1, 0, 0, 20, [](const double* x, int*) { return x[1] > 0.75 ? 0.5 : -1; });
    zs.fx = 0;
    zs.scf = 2;
    zs.phase = c.phase;
    zs.singular = c.singular;
    zs.step_nr = 6;
    zs.lastchg = c.lastchg;
    zs.itinfo[c.row][zefmin::IT_FX] = 2;
    zs.itinfo[c.row][zefmin::IT_PSI] = 1;
    run();
    EXPECT_EQ(zs.lsterm, 1.0);
    EXPECT_EQ(zs.sig, c.accepted);
    testhost::release();
  }
}

TEST_F(Unimin, InfeasibleStartNeedsViolationDecrease) {
  // upsi = 0.6 > tau0/2: besides the decrease of phi the violation must drop
  // (test B). The equality x1 = c is violated by 0.6 at x = 0.
  auto equality = [this](double c, double tauqp) {
    setup(1, 1, 0, 20, [](const double* x, int*) { return -100 * x[1]; });
    zs.cgrad[1][1] = 1;
    zs.low[2] = zs.up[2] = c;
    zs.res[3] = -c;
    zs.res[4] = c;
    zs.upsi = zs.psi = 0.6;
    zs.dirder = -100;
    zs.tauqp = tauqp;
    run();
  };
  // moving away from x1 = -0.6 decreases phi but raises the violation
  equality(-0.6, 1);
  EXPECT_EQ(zs.lsterm, -1.0);
  EXPECT_GT(zs.nfeval, 0);
  // moving towards x1 = 0.6 is accepted at once
  equality(0.6, 1);
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.sig, 1.0);
  EXPECT_DOUBLE_EQ(zs.upsi, 0.4);
  EXPECT_DOUBLE_EQ(zs.psi, 0.4);
  EXPECT_EQ(zs.fx, -100.0);
  // a small tauqp demands more: the violation must fall by 0.6*sig, which
  // the full step (0.2) misses and the half step (0.5) achieves
  equality(0.6, 1e-6);
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.sig, 0.5);
}


// A trial beyond sig = 1 whose violation passes tau0 is not evaluated; the
// saved trial point (the full step) is accepted.
TEST_F(Unimin, ViolationBoundDuringEnlargement) {
  setup(1, 1, 0, 20, slope);
  zs.cgrad[1][1] = 1;
  zs.up[2] = 1.2;  // the trial at 2 violates x1 <= 1.2 by 0.8 > tau0 = 0.5
  zs.tau0 = 0.5;
  residuals();
  zs.sigbnd = 8;
  run();
  expect_full_step_kept();
  EXPECT_EQ(zs.upsi, 0.0);
  EXPECT_DOUBLE_EQ(zs.res[4], 0.2);  // the residuals of the accepted point
}

// Which residual sign changes limit a reduction. x1 <= 0.3 with a large
// weight rejects the trials at 1 and 0.5; with its crossing alone the third
// trial is min(0.25, max(0.3, 0.125)) = 0.25. An equality g x1 = 0.2 g
// crossing at 0.2 lowers it to 0.2 when one of its residuals at x and at the
// trial, measured against the normalizer, reaches 1000 eps.
TEST_F(Unimin, WhichSignChangesLimitTheReduction) {
  const struct {
    const char* what;
    double g, normgrad, third;
  } cases[] = {
      {"equality crossing", 1e-11, 1, 0.2},
      {"residuals below 1000 eps", 5e-13, 1, 0.25},
      {"below 1000 eps against the normalizer", 1e-11, 1e3, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setup(1, 2, 0, 20, slope);
    zs.cgrad[1][1] = 1;
    zs.up[2] = 0.3;
    zs.w[4] = 10;
    zs.cgrad[1][2] = c.g;
    zs.low[3] = zs.up[3] = 0.2 * c.g;
    zs.normgrad[2] = c.normgrad;
    residuals();
    zs.res[5] = -0.2 * c.g;  // equality: only the lower side counts
    zs.upsi = zs.psi = 0;
    run();
    ASSERT_EQ(sigs.size(), 3u);
    EXPECT_EQ(sigs[1], 0.5);
    EXPECT_DOUBLE_EQ(sigs[2], c.third);
    testhost::release();
  }

  // inactive sides enter violis only when violated by more than delmin
  setup(1, 2, 0, 20, slope);
  zs.cgrad[1][1] = zs.cgrad[1][2] = 1;
  zs.up[2] = 1 - 1e-7;
  zs.up[3] = 1 - 1e-6;
  residuals();
  zs.sigbnd = 1;
  run();
  ASSERT_EQ(zs.violis[0], 1);
  EXPECT_EQ(zs.violis[1], 6);
}

// In the infeasible phase the violation bound is off, and the acceptance
// tests C and D decide: with upsi <= tau0/2 (C) a trial whose violation
// exceeds tau0 fails although psi falls; with upsi > tau0/2 (D) the
// violation must fall as well (B). phi = psi: side A (x1 >= 0.2, weight 10)
// is met by the step, side B (x1 <= -0.5, weight 0.1) violated more.
TEST_F(Unimin, InfeasiblePhaseAcceptance) {
  const struct {
    const char* what;
    double tau0;
    std::vector<double> trials;
    double accepted;
  } cases[] = {
      // upsi = 0.7 <= 1: the trial at 1 (x1 = 3, upsi1 = 3.5 > 2) fails C,
      // the one at 0.5 (upsi1 = 2) passes
      {"test C", 2, {1, 0.5}, 0.5},
      // upsi = 0.7 > 0.5: every trial raises the violation, B fails
      {"test D and B", 1, {1, 0.5, 0.125}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setup(1, 2, 0, 3, slope);
    zs.d[1] = 3;
    zs.cgrad[1][1] = zs.cgrad[1][2] = 1;
    zs.low[2] = 0.2;
    zs.up[3] = -0.5;
    zs.w[3] = 10;
    zs.w[6] = 0.1;
    residuals();
    zs.phase = -1;
    zs.scf = 0;
    zs.fx = 0;
    zs.tau0 = c.tau0;
    zs.dirder = -6;
    trace_to_console();
    run();
    // f nowhere (no trial lies on a bound)
    EXPECT_TRUE(sigs.empty());
    EXPECT_EQ(count(testhost::console, "    sig= "), c.trials.size());
    EXPECT_EQ(zs.lsterm, c.accepted > 0 ? 1.0 : -1.0);
    EXPECT_EQ(zs.sig, c.accepted);
    testhost::release();
  }
}

// Message 24 belongs to a search whose last trial failed in the user's
// function; an error at an earlier trial only gives message 25.
TEST_F(Unimin, ErrorAtAnEarlierTrialOnly) {
  setup(1, 0, 0, 3, [](const double* x, int* err) {
    if (x[1] == 1) *err = 1;
    return x[1] + 3;  // rises along d
  });
  open_messages();
  zs.step_nr = 4;
  run();
  EXPECT_EQ(sigs, (std::vector<double>{1, 0.5, 0.125}));
  EXPECT_EQ(zs.lsterm, -1.0);
  EXPECT_EQ(messages(),
            "step4\nreduce stepsize due to error-indicator set\nby users function evaluation\n");
}

// In the infeasibility phase the objective neither enters the merit
// function nor is evaluated, except at a trial on a bound, which must
// leave it evaluable. f = -log x1 with x1 >= 0 from x1 = 1 and d = -e1: the
// full step lands on the bound, where f is log 0; the check shortens it
// like an error indicator (message 25, the step counts as cut short by the
// objective) and the half step, off the bound, is taken without evaluating
// f. Where f is not finite at x either, the check cannot help and the step
// is taken. A trial off the bounds is taken where f is not finite: with
// d = -0.5 e1 the full step ends at 0.5, where this f is NaN.
TEST_F(Unimin, InfeasiblePhaseKeepsObjectiveEvaluableOnTheBounds) {
  const struct {
    const char* what;
    double d;
    int fdef;  // the objective at x: known finite, not known, not finite
    std::vector<double> trials;
    double accepted;
    int fdef_after;
  } cases[] = {
      {"finite at x", -1, 1, {0}, 0.5, -1},
      {"not known at x: evaluated there", -1, -1, {0, 1}, 0.5, -1},
      {"not finite at x either", -1, 0, {0}, 1, 0},
      {"off the bounds: not evaluated", -0.5, 1, {}, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setup(1, 1, 0, 20, [](const double* x, int*) {
      return x[1] > 0 && x[1] < 0.75 ? NAN : -std::log(x[1]);
    });
    open_messages();
    zs.x[1] = 1;
    zs.d[1] = c.d;
    zs.xlow[1] = 0;
    zs.cgrad[1][1] = 1;
    zs.up[2] = -3;  // x1 <= -3: violated by 4 at x, by 3.5 at the half step
    residuals();
    zs.phase = -1;
    zs.scf = 0;
    zs.fx = 0;
    zs.tau0 = 1;
    zs.dirder = -1;
    zs.fdef = c.fdef;
    zs.nfeval = 0;
    run();
    EXPECT_EQ(sigs, c.trials);
    EXPECT_EQ(zs.nfeval, static_cast<int>(c.trials.size()));
    EXPECT_EQ(zs.lsterm, 1.0);
    EXPECT_EQ(zs.sig, c.accepted);
    EXPECT_EQ(zs.x[1], 1 + c.d * c.accepted);
    EXPECT_EQ(zs.fx, 0.0);  // the values serve the check only
    EXPECT_EQ(zs.fdef, c.fdef_after);
    const bool cut = c.accepted < 1;
    EXPECT_EQ(zs.lscut, cut ? 1 : 0);
    EXPECT_EQ(messages(), cut ? "step1\nreduce stepsize due to error-indicator "
                                "set\nby users function evaluation\n"
                              : "");
    testhost::release();
  }
}

// Outside that phase a trial that the bounds put exactly on x1 = 0, where
// f = -log x1 + 3 x1 is not finite, is a failed evaluation: the step is
// shortened until f is finite. From x1 = 1 with d = -2 e1 the trials are at
// 1 - 2 sig: the full step (-1, put on the bound 0) and the half step (0)
// fail, the step 0.125 (x1 = 0.75) is taken.
TEST_F(Unimin, TrialOnTheBoundWhereTheObjectiveIsUndefined) {
  setup(1, 0, 0, 20,
        [](const double* x, int*) { return -std::log(x[1]) + 3 * x[1]; });
  zs.x[1] = 1;
  zs.d[1] = -2;
  zs.xlow[1] = 0;
  residuals();
  zs.fx = 3;
  zs.dirder = -4;
  run();
  EXPECT_EQ(sigs, (std::vector<double>{0, 0, 0.75}));
  EXPECT_EQ(zs.lsterm, 1.0);
  EXPECT_EQ(zs.sig, 0.125);
  EXPECT_EQ(zs.x[1], 0.75);
  EXPECT_EQ(zs.lscut, 1);
  EXPECT_DOUBLE_EQ(zs.fx, -std::log(0.75) + 2.25);
}

}  // namespace
