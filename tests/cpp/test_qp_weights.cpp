// Penalty weights after a QP solve: the decrease rule D and the increase
// rule I per kind of side, the acceptance of a decrease, and the
// bookkeeping of both variants.
#include <gtest/gtest.h>

#include "host_double.h"

using zefmin::zs;

namespace {

const double FEASTOL = 1e-3;

enum Kind { ACTIVE, INACTIVE, EQUALITY };

struct SideCase {
  const char* what;
  Kind kind;
  double w, u, slack, res;
  double expect;
};

// n = 1, two general constraints. The case is put on the lower side of
// constraint 2 (side 3); the bound (sides 1, 2) is inactive with weight 1,
// which rule D lowers to 0.8, so that a decrease pass always has a
// candidate; the upper side 4 carries weight 3 and is inactive.
void setup_case(const SideCase& c) {
  testhost::prepare_state(1, 2, 0);
  for (int s = 1; s <= 6; s++) {
    zs.res[s] = 1;
    zs.resst[s] = 1;
    zs.act[s] = 0;
    zs.u[s] = 0;
    zs.slack[s] = 0;
  }
  zs.w[4] = 3;
  if (c.kind == EQUALITY) zs.low[2] = zs.up[2] = 0;
  zs.act[3] = c.kind == ACTIVE;
  zs.w[3] = c.w;
  zs.u[3] = c.u;
  zs.slack[3] = c.slack;
  zs.res[3] = c.res;
  zs.resst[3] = c.res;
  zs.step_nr = 10;
  zs.lastdec = 0;
  zs.fx = 0;
  zs.fxst = 1;
}

}  // namespace

// tau = 0.1, wfac = 2, feastol = 1e-3.
TEST(QpWeights, RuleDecreasePerSide) {
  const SideCase cases[] = {
      {"active, slack within feastol, weight target", ACTIVE, 1, 3, 0, 0.5, 6.1},
      {"active, slack within feastol, mean", ACTIVE, 10, 1, 0, 0.5, 5.5},
      {"active, slack above feastol", ACTIVE, 1, -3, 0.01, 0.5, 3},
      {"active violated, slack within feastol - res", ACTIVE, 1, -3, 0.4, -0.5, 6.1},
      {"active violated, slack above feastol - res", ACTIVE, 1, -3, 0.6, -0.5, 3},
      {"inactive decays", INACTIVE, 1, 5, 0, 0.5, 0.8},
      {"inactive stops at tau", INACTIVE, 0.1, 5, 0, 0.5, 0.1},
      {"equality, slack beyond res", EQUALITY, 1, -2, 0.3, -0.2, 2},
      {"equality, negative slack beyond res", EQUALITY, 1, -2, -0.3, -0.2, 2},
      {"equality, slack within res", EQUALITY, 1, -2, 0.1, -0.2, 4.1},
  };
  for (const SideCase& c : cases) {
    setup_case(c);
    zs.eta = 0;  // every decrease is accepted
    zefmin::qp_weights_success(FEASTOL);
    EXPECT_DOUBLE_EQ(zs.w[3], c.expect) << c.what;
    EXPECT_DOUBLE_EQ(zs.w[1], 0.8) << c.what;
    EXPECT_DOUBLE_EQ(zs.w[4], c.kind == EQUALITY ? 3 : 2.4) << c.what;
    EXPECT_EQ(zs.lastdec, 10) << c.what;
  }
}

TEST(QpWeights, RuleIncreasePerSide) {
  const SideCase cases[] = {
      {"active, multiplier below weight", ACTIVE, 1, 0.5, 0, 0.5, 1.2},
      {"active, multiplier equal to weight", ACTIVE, 1, 1, 0, 0.5, 1.2},
      {"active, negative multiplier", ACTIVE, 1, -5, 0, 0.5, 1.2},
      {"active, multiplier above weight", ACTIVE, 1, 1.05, 0, 0.5, 2.2},
      {"active, large weight kept", ACTIVE, 10, 12, 0, 0.5, 24.1},
      {"active violated, slack within -res", ACTIVE, 1, 3, 0.4, -0.5, 6.1},
      {"active violated, slack above -res", ACTIVE, 1, 3, 0.6, -0.5, 3},
      {"active, slack above feastol", ACTIVE, 5, 3, 0.01, 0.5, 3},
      {"inactive unchanged", INACTIVE, 1, 5, 0, 0.5, 1},
      {"equality, slack above res", EQUALITY, 1, -2, 0.3, 0.2, 2},
      {"equality, |u| within [w, w + tau]", EQUALITY, 1, -1.05, 0.1, 0.2, 1.2},
      {"equality, |u| below w", EQUALITY, 1, 0.5, 0.1, 0.2, 1.1},
      {"equality, small |u| keeps w", EQUALITY, 1, 0.2, 0.1, 0.2, 1},
      {"equality, |u| above w + tau", EQUALITY, 1, 2, 0.1, 0.2, 4.1},
      {"equality, negative slack", EQUALITY, 1, 2, -0.3, 0.2, 4.1},
  };
  for (const SideCase& c : cases) {
    // the failure variant applies rule I alone
    setup_case(c);
    zefmin::qp_weights_failure(FEASTOL);
    EXPECT_DOUBLE_EQ(zs.w[3], c.expect) << c.what;
    EXPECT_EQ(zs.w[1], 1) << c.what;
    EXPECT_EQ(zs.w[4], 3) << c.what;
    // the success variant with a refused decrease falls back to rule I
    setup_case(c);
    zs.eta = 1e10;
    zefmin::qp_weights_success(FEASTOL);
    EXPECT_DOUBLE_EQ(zs.w[3], c.expect) << c.what;
    EXPECT_EQ(zs.w[1], 1) << c.what;
  }
}

TEST(QpWeights, AcceptedDecreaseBookkeeping) {
  setup_case({"", ACTIVE, 4, 1, 0, -0.5, 0});
  zs.resst[3] = -2;  // violation 2 at the phase start, 0.5 now
  zs.scf = 2;
  zs.clow = 2;
  zs.eta = 0.5;
  zs.step_nr = 12;
  zs.lastdec = 7;
  zs.iterma = 50;
  zefmin::qp_weights_success(FEASTOL);
  // rule D: side 3 to max(2.1, 2.5) = 2.5; P_start = 5, P_now = 1.25
  EXPECT_DOUBLE_EQ(zs.w[3], 2.5);
  EXPECT_DOUBLE_EQ(zs.psist, 5);
  EXPECT_DOUBLE_EQ(zs.psi, 1.25);
  EXPECT_DOUBLE_EQ(zs.decmax, (5 - 1.25 + 2) / 50);
  EXPECT_EQ(zs.lastdec, 12);
  EXPECT_EQ(zs.lastchg, 12);
  EXPECT_EQ(zs.clow, 3);
  EXPECT_DOUBLE_EQ(zs.eta, 0.65);  // clow 3 > step_nr div 10 = 1
  EXPECT_EQ(zs.itinfo[12][zefmin::IT_WMAX], 0);  // not written on this path

  // the same with a required decrease just above the achieved one
  setup_case({"", ACTIVE, 4, 1, 0, -0.5, 0});
  zs.resst[3] = -2;
  zs.scf = 2;
  zs.clow = 2;
  zs.eta = (5.75 + 1e-9) / 2;
  zs.step_nr = 12;
  zs.lastdec = 7;
  zefmin::qp_weights_success(FEASTOL);
  EXPECT_EQ(zs.clow, 2);
  EXPECT_DOUBLE_EQ(zs.w[3], 4.2);  // rule I: u <= w, so w + 2 tau
  EXPECT_EQ(zs.lastinc, 12);
  EXPECT_EQ(zs.lastdec, 7);
  EXPECT_DOUBLE_EQ(zs.psi, 4.2 * 0.5);
  EXPECT_DOUBLE_EQ(zs.psist, 4.2 * 2);
  EXPECT_DOUBLE_EQ(zs.itinfo[12][zefmin::IT_WMAX], 4.2);
  EXPECT_EQ(zs.itinfo[12][zefmin::IT_CK], 2);
}

TEST(QpWeights, IncreasePassBooksDecreasesOfLargeSlacks) {
  // slack above the threshold: the weight follows |u| down, booked as a
  // decrease; the decrease pass had been refused for lack of merit decrease
  setup_case({"", ACTIVE, 5, 3, 0.01, 0.5, 0});
  zs.fxst = zs.fx;
  zs.eta = 1;
  zs.step_nr = 9;
  zs.lastinc = 2;
  zefmin::qp_weights_success(FEASTOL);
  EXPECT_DOUBLE_EQ(zs.w[3], 3);
  EXPECT_EQ(zs.lastdec, 9);
  EXPECT_EQ(zs.lastchg, 9);
  EXPECT_EQ(zs.lastinc, 2);
}

TEST(QpWeights, FailureVariantTouchesOnlyLastchg) {
  setup_case({"", ACTIVE, 1, 0.5, 0, -0.5, 0});
  zs.resst[3] = -1;
  zs.clow = 4;
  zs.eta = 0.3;
  zs.lastinc = zs.lastdec = 3;
  zefmin::qp_weights_failure(FEASTOL);
  EXPECT_DOUBLE_EQ(zs.w[3], 1.2);
  EXPECT_DOUBLE_EQ(zs.psi, 0.6);
  EXPECT_DOUBLE_EQ(zs.psist, 1.2);
  EXPECT_EQ(zs.lastchg, 10);
  EXPECT_EQ(zs.lastinc, 3);
  EXPECT_EQ(zs.lastdec, 3);
  EXPECT_EQ(zs.clow, 4);
  EXPECT_EQ(zs.eta, 0.3);

  setup_case({"", INACTIVE, 1, 0.5, 0, 0.5, 0});
  zs.lastchg = 3;
  zefmin::qp_weights_failure(FEASTOL);
  EXPECT_EQ(zs.lastchg, 3);  // nothing changed
}

// Minimum distance between two accepted decreases: 5 up to n = 49, n div 10
// up to n = 199, 20 from n = 200 on.
TEST(QpWeights, DecreaseDistanceByDimension) {
  const int dims[] = {49, 50, 199, 200};
  const int dist[] = {5, 5, 19, 20};
  for (int t = 0; t < 4; t++) {
    for (int late = 0; late <= 1; late++) {
      testhost::prepare_state(dims[t], 0, 0);
      for (int s = 1; s <= 2 * zs.nres; s++) {
        zs.res[s] = zs.resst[s] = 1;
        zs.act[s] = 0;
      }
      zs.eta = 0;
      zs.fxst = 1;
      zs.fx = 0;
      zs.step_nr = 40;
      zs.lastdec = 40 - dist[t] + late;
      zefmin::qp_weights_success(FEASTOL);
      // inactive sides decay to 0.8 when the decrease is taken
      EXPECT_DOUBLE_EQ(zs.w[1], late ? 1 : 0.8) << "n=" << dims[t] << " late=" << late;
    }
  }
}
