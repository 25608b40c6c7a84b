// Penalty weights, the objective scaling and its proposals, eta and the
// tauqp rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host_double.h"
#include "report_capture.h"

using zefmin::zs;

namespace {

// n = 2 bounds and one linear constraint (sides 5, 6); everything feasible.
void fixture() {
  testhost::prepare_state(2, 1, 0, 40, 5);
  for (int c = 1; c <= 6; c++) zs.res[c] = zs.resst[c] = 1;
  zs.step_nr = 10;
  zs.fx = zs.fxst = 1;
}

}  // namespace

TEST(Weights, PenaltySum) {
  fixture();
  zs.low[3] = zs.up[3] = 0;  // the linear constraint is an equality
  const double r[7] = {0, -0.5, 2, 3, -0.25, -0.1, 7};
  const double om[7] = {0, 2, 5, 5, 4, 3, 100};
  // bound 1 lower violated, bound 2 upper violated, equality by |r|; the
  // upper side of the equality does not count
  EXPECT_DOUBLE_EQ(zefmin::penalty_sum(r, om), 2 * 0.5 + 4 * 0.25 + 3 * 0.1);
  zs.low[3] = -1e20;  // as an inequality: only its violated lower side
  EXPECT_DOUBLE_EQ(zefmin::penalty_sum(r, om), 2 * 0.5 + 4 * 0.25 + 3 * 0.1);
  const double r2[7] = {0, 1, 1, 1, 1, 0.4, -0.2};
  EXPECT_DOUBLE_EQ(zefmin::penalty_sum(r2, om), 100 * 0.2);
  zs.low[3] = zs.up[3] = 0;
  EXPECT_DOUBLE_EQ(zefmin::penalty_sum(r2, om), 3 * 0.4);
}

TEST(Weights, DecreaseDistance) {
  const int table[][2] = {{1, 5},    {49, 5},   {50, 5},   {99, 9},
                          {100, 10}, {209, 20}, {210, 20}, {5000, 20}};
  for (const auto& t : table) EXPECT_EQ(zefmin::decrease_distance(t[0]), t[1]) << t[0];
}

TEST(Weights, IncreaseIsImmediate) {
  fixture();
  zs.u[3] = 3;      // target 0.1 + 2*3 = 6.1 > 1
  zs.u[5] = -0.3;   // target 0.7 < 1: no change
  zs.res[2] = -0.5;  // inactive, u = 0: not lowered
  zs.resst[2] = -1;
  zs.lastdec = 0;
  zefmin::update_weights();
  EXPECT_DOUBLE_EQ(zs.w[3], 6.2);
  for (int c : {1, 2, 4, 5, 6}) EXPECT_EQ(zs.w[c], 1) << c;
  EXPECT_EQ(zs.lastinc, 10);
  EXPECT_EQ(zs.lastchg, 10);
  EXPECT_EQ(zs.lastdec, 0);
  EXPECT_EQ(zs.clow, 1);
  EXPECT_DOUBLE_EQ(zs.psi, 0.5);
  EXPECT_DOUBLE_EQ(zs.psist, 1);
  EXPECT_DOUBLE_EQ(zs.itinfo[10][zefmin::IT_WMAX], 6.2);
  EXPECT_EQ(zs.itinfo[10][zefmin::IT_CK], 1);
  // no increase: the step markers stay
  zs.step_nr = 11;
  zefmin::update_weights();
  EXPECT_EQ(zs.lastinc, 10);
  EXPECT_DOUBLE_EQ(zs.w[3], 6.2);
}

TEST(Weights, DecreaseOnlyWithEnoughProgress) {
  // side 1 active with u = 0: tentative weight 0.55. The decrease of phi
  // since the phase began is 1 + 0.55 * 0.5 with the tentative weights (it
  // would be 1.5 with the old ones).
  struct Case {
    const char* what;
    double eta;
    int step, lastdec, clow;
    int accepted;
  };
  const Case cases[] = {
      {"enough progress", 1.2, 10, 4, 1, 1},
      {"measured with the tentative weights", 1.4, 10, 4, 1, 0},
      {"bar grows with clow", 0.7, 10, 4, 2, 0},
      {"too soon after the last decrease", 1.2, 10, 5, 1, 0},
      {"changes too frequent: eta grows", 0.3, 10, 4, 2, 1},
  };
  for (const Case& k : cases) {
    fixture();
    zs.act[1] = 1;
    zs.u[3] = 3;
    zs.fxst = 2;
    zs.resst[1] = -0.5;
    zs.eta = k.eta;
    zs.step_nr = k.step;
    zs.lastdec = k.lastdec;
    zs.clow = k.clow;
    zefmin::update_weights();
    const double o = 1 + 0.55 * 0.5;
    EXPECT_DOUBLE_EQ(zs.w[3], 6.2) << k.what;  // the increase happens anyway
    EXPECT_EQ(zs.lastchg, 10) << k.what;
    if (k.accepted) {
      EXPECT_DOUBLE_EQ(zs.w[1], 0.55) << k.what;
      EXPECT_EQ(zs.clow, k.clow + 1) << k.what;
      EXPECT_EQ(zs.lastdec, 10) << k.what;
      EXPECT_DOUBLE_EQ(zs.decmax, o / 40) << k.what;
      EXPECT_DOUBLE_EQ(zs.psist, 0.55 * 0.5) << k.what;
      EXPECT_DOUBLE_EQ(zs.eta, k.clow > 1 ? 1.3 * k.eta : k.eta) << k.what;
    } else {
      EXPECT_EQ(zs.w[1], 1) << k.what;
      EXPECT_EQ(zs.clow, k.clow) << k.what;
      EXPECT_EQ(zs.lastdec, k.lastdec) << k.what;
      EXPECT_EQ(zs.lastinc, 10) << k.what;
      EXPECT_DOUBLE_EQ(zs.psist, 0.5) << k.what;
      EXPECT_EQ(zs.eta, k.eta) << k.what;
    }
    EXPECT_EQ(zs.psi, 0) << k.what;
    EXPECT_EQ(zs.itinfo[10][zefmin::IT_CK], zs.clow) << k.what;
  }
}

TEST(Weights, NoConstraints) {
  testhost::prepare_state(0, 0, 0, 20, 5);
  zs.step_nr = 3;
  zs.itinfo[3][zefmin::IT_WMAX] = 7;
  zefmin::update_weights();
  EXPECT_EQ(zs.itinfo[3][zefmin::IT_WMAX], 0);
  EXPECT_EQ(zs.psi, 0);
  EXPECT_EQ(zs.lastchg, 0);
}

TEST(Rescale, AcceptanceConditions) {
  struct Case {
    const char* what;
    double s;
    int lastchg;
    double eta;
    int accepted;
  };
  // scf = 1, the objective decreased by 0.5 and psi by 0.25 since the phase
  // began; the bar is clow * eta in the rescaled measure
  const Case cases[] = {
      {"up by a factor 20", 20, 6, 0.1, 1},
      {"down by a factor 20", 0.05, 6, 0.1, 1},
      {"within a factor 10", 5, 6, 0.1, 0},
      {"just under a factor 10", 0.11, 6, 0.1, 0},
      {"weights changed 3 steps ago", 20, 7, 0.1, 0},
      {"not enough decrease", 20, 6, 1, 0},
      {"decrease just enough", 20, 6, (0.5 * 20 + 0.25 * 20) / 20, 1},
  };
  for (const Case& k : cases) {
    fixture();
    zs.fxst = 1.5;
    zs.psist = 0.75;
    zs.psi = 0.5;
    zs.lastchg = k.lastchg;
    zs.eta = k.eta;
    zs.a[1][1] = 2;
    zs.a[1][2] = -1;
    zs.a[2][2] = 3;
    zs.adiag[1] = 2;
    zs.adiag[2] = 3;
    zs.idscale = 0.5;
    zs.u[2] = 4;
    zefmin::rescale_objective(k.s);
    const double r = k.accepted ? k.s : 1, q = std::sqrt(r);
    EXPECT_EQ(zs.scf, r) << k.what;
    EXPECT_EQ(zs.clow, k.accepted ? 2 : 1) << k.what;
    EXPECT_EQ(zs.lastchg, k.accepted ? 10 : k.lastchg) << k.what;
    EXPECT_DOUBLE_EQ(zs.psi, 0.5 * r) << k.what;
    EXPECT_DOUBLE_EQ(zs.psist, 0.75 * r) << k.what;
    EXPECT_DOUBLE_EQ(zs.u[2], 4 * r) << k.what;
    EXPECT_DOUBLE_EQ(zs.a[1][1], 2 * q) << k.what;
    EXPECT_DOUBLE_EQ(zs.a[1][2], -q) << k.what;
    EXPECT_DOUBLE_EQ(zs.a[2][2], 3 * q) << k.what;
    EXPECT_DOUBLE_EQ(zs.adiag[2], 3 * q) << k.what;
    EXPECT_DOUBLE_EQ(zs.idscale, 0.5 * q) << k.what;
  }
  // the ratio is taken to the current scf
  fixture();
  zs.scf = 4;
  zs.fxst = 1.5;
  zs.psi = 0.5;
  zs.psist = 0.75;
  zefmin::rescale_objective(0.2);
  EXPECT_EQ(zs.scf, 0.2);
  EXPECT_DOUBLE_EQ(zs.psi, 0.5 * 0.05);
  EXPECT_DOUBLE_EQ(zs.a[1][1], std::sqrt(0.05));
}

TEST(Rescale, Message) {
  fixture();
  zs.mesfile = std::tmpfile();
  zs.silent = 0;
  zs.nofiles = 0;
  zs.fxst = 2;
  zefmin::rescale_objective(20);
  EXPECT_NE(testhost::take_mes().find("rescaling of objective function scf= 2.000000000000000e+01\n"),
            std::string::npos);
  zs.silent = 1;
  zs.step_nr = 20;
  testhost::take_mes();  // what came before
  zefmin::rescale_objective(400);
  EXPECT_EQ(zs.scf, 400);
  EXPECT_EQ(testhost::take_mes(), "");
}

TEST(Rescale, Proposals) {
  fixture();
  zs.normgrad[1] = 3;
  zs.gfn = 2;
  EXPECT_DOUBLE_EQ(zefmin::step_start_scaling(), 1.5);
  zs.gfn = 0;  // gfn below 1/scfm: divided by 1/scfm, then capped
  EXPECT_EQ(zefmin::step_start_scaling(), zs.scfm);
  zs.gfn = 1e5;
  EXPECT_EQ(zefmin::step_start_scaling(), 1 / zs.scfm);
  // bounds alone: towards their normalizer 1
  testhost::prepare_state(2, 0, 0);
  zs.gfn = 4;
  EXPECT_DOUBLE_EQ(zefmin::step_start_scaling(), 0.25);
  zs.gfn = 1e-6;
  EXPECT_EQ(zefmin::step_start_scaling(), zs.scfm);

  zs.tau = 0.1;
  zs.tau0 = 1;
  zs.upsi = 0.75;
  zs.gfn = 0.5;  // max(1, gfn) = 1
  EXPECT_DOUBLE_EQ(zefmin::full_sqp_scaling(), 0.1 * 0.75 * 2 * 0.25);
  zs.gfn = 4;
  EXPECT_DOUBLE_EQ(zefmin::full_sqp_scaling(), 0.1 * 0.75 * 2 * 0.25 / 4);
  zs.gfn = 1e6;
  EXPECT_DOUBLE_EQ(zefmin::full_sqp_scaling(), 1 / zs.scfm);
}

TEST(Eta, InitialisedOncePerRun) {
  fixture();
  zs.infsum = 0.2;
  zs.gfn = 4;
  zs.compl_ = 3;
  zs.umin = -0.5;
  zs.itinfo[9][zefmin::IT_B2N] = 2;
  zs.itinfo[9][zefmin::IT_PHASE] = -1;
  zefmin::init_eta();
  EXPECT_EQ(zs.etaset, 0);
  zs.itinfo[9][zefmin::IT_PHASE] = 0;
  zs.itinfo[9][zefmin::IT_B2N] = -1;
  zefmin::init_eta();
  EXPECT_EQ(zs.etaset, 0);
  zs.itinfo[9][zefmin::IT_B2N] = 2;
  zefmin::init_eta();
  ASSERT_EQ(zs.etaset, 1);
  // min(30 n, iterma) = min(60, 40)
  const double e = (0.2 + 2.0 / 4 + 1 + 0.5) / 40;
  EXPECT_DOUBLE_EQ(zs.eta, e);
  EXPECT_DOUBLE_EQ(zs.decmax, e);
  zs.step_nr = 11;
  zs.itinfo[10][zefmin::IT_B2N] = 9;
  zs.eta = 0;  // a phase head reset it: it stays 0
  zefmin::init_eta();
  EXPECT_EQ(zs.eta, 0);

  // small gfn, compl and umin enter as they are; 30 n below iterma
  testhost::prepare_state(1, 0, 0, 100, 5);
  zs.step_nr = 2;
  zs.gfn = 0.5;
  zs.compl_ = 0.25;
  zs.umin = 0;
  zs.infsum = 0;
  zs.itinfo[1][zefmin::IT_B2N] = 3;
  zefmin::init_eta();
  EXPECT_DOUBLE_EQ(zs.eta, (3 + 0.25) / 30);
  // never in step 1
  testhost::prepare_state(1, 0, 0, 100, 5);
  zs.step_nr = 1;
  zs.itinfo[0][zefmin::IT_B2N] = 3;
  zefmin::init_eta();
  EXPECT_EQ(zs.etaset, 0);
}

TEST(Tauqp, Rules) {
  struct Case {
    const char* what;
    double tauqp, wmax;
    int clow_gain;
    double expect;
  };
  const Case regular[] = {
      {"clow unchanged", 50, 5, 0, 50},
      {"weights below 1", 50, 0.5, 1, 1},
      {"tauqp below 1", 0.5, 5, 1, 1},
      {"largest weight below tauqp", 50, 5, 1, 5},
      {"largest weight above tauqp", 2, 5, 1, 2},
  };
  for (const Case& k : regular) {
    fixture();
    for (int c = 1; c <= 6; c++) zs.w[c] = 0.25;
    zs.w[4] = k.wmax;
    zs.tauqp = k.tauqp;
    zs.clow = 3 + k.clow_gain;
    zefmin::tauqp_rule_regular(3);
    EXPECT_EQ(zs.tauqp, k.expect) << k.what;
  }
  // full SQP step: saved tauqp 2, growth at most taufac^3 = 1000
  const Case full[] = {
      {"clow unchanged", 50, 5, 0, 50},
      {"clow unchanged, capped", 5000, 5, 0, 2000},
      {"largest weight", 50, 5, 1, 5},
      {"at least 1", 50, 0.5, 1, 1},
      {"largest weight, capped", 50, 1e5, 1, 2000},
  };
  for (const Case& k : full) {
    fixture();
    for (int c = 1; c <= 6; c++) zs.w[c] = 0.25;
    zs.w[4] = k.wmax;
    zs.tauqp = k.tauqp;
    zs.clow = 3 + k.clow_gain;
    zefmin::tauqp_rule_full(2, 3);
    EXPECT_DOUBLE_EQ(zs.tauqp, k.expect) << k.what;
  }
}

TEST(Weights, TraceOfTheUpdate) {
  // an accepted decrease with frequent changes: cases 11 and 12, only when
  // the trace is on
  for (int silent : {0, 1}) {
    fixture();
    zs.act[1] = 1;
    zs.fxst = 2;
    zs.clow = 2;
    zs.te2 = 1;
    zs.intakt = 1;
    zs.silent = silent;
    testhost::reset_host();
    zefmin::update_weights();
    ASSERT_EQ(zs.clow, 3);
    const bool eta_line =
        testhost::console.find("additional increase of eta due to large clow") !=
        std::string::npos;
    const bool scaling = testhost::console.find("current scaling") != std::string::npos;
    EXPECT_EQ(eta_line, !silent);
    EXPECT_EQ(scaling, !silent);
  }
}
