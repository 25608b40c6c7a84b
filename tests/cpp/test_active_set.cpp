// Activity tolerance, activity passes, the drop list and the rebuilding of
// the active set.
#include <gtest/gtest.h>

#include <cmath>

#include "host_double.h"

using zefmin::zs;

namespace {

// n = 2 bounds, one linear and one nonlinear constraint; all sides far from
// their boundaries, constraint 3 with normgrad 2.
void small_state() {
  testhost::prepare_state(2, 1, 1, 20, 5);
  for (int c = 1; c <= 2 * zs.nres; c++) zs.res[c] = 10;
  zs.normgrad[1] = 2;
  zs.step_nr = 3;
  zs.phase = 1;
}

void set_list(int* list, std::initializer_list<int> v) {
  list[0] = 0;
  for (int e : v) list[++list[0]] = e;
}

double pow49(double t) { return std::exp(0.48999999999999994 * std::log(t)); }

}  // namespace

TEST(UpdateDel, BaseValueRules) {
  struct Case {
    const char* what;
    int step;
    double fx0, fx, scf, upsi;
    double expect;
  };
  const double dm = 5e-7, cap = 0.05;
  const Case cases[] = {
      {"first step: delcap", 1, 0, 0, 1, 0, cap},
      {"phi increased: delmin", 3, 1, 2, 1, 0, dm},
      {"phi decreased: t^0.49", 3, 1.0001, 1, 1, 0, pow49(1.0001 - 1)},
      {"large decrease: capped by delcap", 3, 10, 1, 1, 0, cap},
      {"infeasibility phase follows upsi", 3, 0, 0, 0, 1e-4, 0.01 * 1e-4},
      {"infeasibility phase capped", 3, 0, 0, 0, 10, 1e-4 * 0.5},
  };
  for (const Case& k : cases) {
    small_state();
    zs.step_nr = k.step;
    zs.fx0 = k.fx0;
    zs.fx = k.fx;
    zs.scf = k.scf;
    zs.upsi = k.upsi;
    zefmin::update_del();
    EXPECT_EQ(zs.del, k.expect) << k.what;
  }
}

TEST(UpdateDel, HitSidesRaiseTolerance) {
  small_state();
  zs.fx0 = 1.0001;
  zs.fx = 1;
  const double c0 = pow49(1.0001 - 1);  // about 0.011
  // side 6 (upper side of the linear constraint, normgrad 2)
  zs.res[6] = 0.02;
  set_list(zs.violis, {6});
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, std::max(c0, 1.1 * 0.01));
  // a far hit is limited to 5 c0 and may exceed delcap
  zs.res[6] = 0.4;
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, 5 * c0);
  // ... and never passes del0
  zs.fx0 = 1.01;
  zs.res[6] = 2;
  zefmin::update_del();
  EXPECT_EQ(zs.del, zs.del0);
}

TEST(UpdateDel, FinalPhaseKeepsPreviousSides) {
  small_state();
  zs.fx0 = 1;
  zs.fx = 2;  // c0 = delmin
  zs.phase = 2;
  zs.act0[6] = 1;
  zs.res[6] = -0.02;  // |res| / 2 = 0.01
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, 0.01);
  zs.res[6] = 1;  // beyond delcap
  zefmin::update_del();
  EXPECT_EQ(zs.del, zs.delcap);
  zs.phase = 1;
  zefmin::update_del();
  EXPECT_EQ(zs.del, zs.delmin);
  // an equality is not an inequality of the rule
  zs.phase = 2;
  zs.low[3] = zs.up[3] = 0;
  zs.act0[5] = 1;
  zs.act0[6] = 0;
  zs.res[5] = 0.02;
  zefmin::update_del();
  EXPECT_EQ(zs.del, zs.delmin);
}

TEST(UpdateDel, DropnextReduction) {
  small_state();
  zs.step_nr = 1;  // del = delcap = 0.05 before the reduction
  zs.res[1] = 0.03;
  zs.res[3] = 0.0004;
  // 0.99 * 0.0004 is below 1% of 0.05; the threshold stays at that value
  // after side 1 has lowered del
  set_list(zs.dropnext, {1, 3});
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, 0.99 * 0.03);
  zs.res[3] = 0.0006;
  set_list(zs.dropnext, {3, 1});
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, 0.99 * 0.0006);
}

TEST(UpdateDel, PositiveMultiplierOnLooseSide) {
  small_state();
  zs.fx0 = 1.01;
  zs.fx = 1;  // c0 = 0.01^0.49 capped by delcap 0.05
  zs.u[2] = 1;
  zs.res[2] = 0.003;
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, 0.99 * 0.003);
  // not below 100 delmin
  zs.res[2] = 5.03e-5;
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, 100 * zs.delmin);
  zs.res[2] = 0.003;
  zs.res[4] = 5.1e-5;
  zs.u[4] = 1;
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, 0.99 * 5.1e-5);
  // inactive on a repeated step, in the infeasibility phase, in step 1
  zs.retry = 1;
  zefmin::update_del();
  EXPECT_EQ(zs.del, zs.delcap);
  zs.retry = 0;
  zs.step_nr = 1;
  zefmin::update_del();
  EXPECT_EQ(zs.del, zs.delcap);
}

TEST(UpdateDel, FailedQpOverridesEverything) {
  small_state();
  zs.fx0 = 1;
  zs.fx = 2;
  zs.res[1] = 0.03;
  set_list(zs.dropnext, {1});
  zs.del_prev = 0.01;
  zs.itinfo[2][zefmin::IT_QPTERM] = -2;
  zefmin::update_del();
  EXPECT_DOUBLE_EQ(zs.del, 0.1);
  zs.del_prev = 0.3;
  zefmin::update_del();
  EXPECT_EQ(zs.del, zs.del0);
  zs.itinfo[2][zefmin::IT_QPTERM] = 1;
  zefmin::update_del();
  EXPECT_EQ(zs.del, zs.delmin);
}

TEST(ActivityPass, ChoosesNearerSideLowerOnTie) {
  small_state();
  zs.res[1] = zs.res[2] = 0.01;  // tie: lower side
  zs.res[3] = 0.2;
  zs.res[4] = 0.005;  // upper side nearer
  zs.res[5] = 0.05;   // normalized 0.025: outside 0.02, inside 0.04
  zs.cgrad[0][1] = -1;
  zs.res[7] = 0.5;
  zs.res[8] = 0.02;  // nonlinear constraint, normalizer 1
  zs.nonlist[0] = 3;  // stale entries are discarded
  zefmin::activity_pass(0.02);
  ASSERT_EQ(zs.actlist[0], 3);
  EXPECT_EQ(zs.actlist[1], 1);
  EXPECT_EQ(zs.actlist[2], 4);
  EXPECT_EQ(zs.actlist[3], 8);
  EXPECT_EQ(zs.act[1] + zs.act[4] + zs.act[8], 3);
  EXPECT_EQ(zs.act[2] + zs.act[3] + zs.act[5] + zs.act[7], 0);
  ASSERT_EQ(zs.genlist[0], 1);
  EXPECT_EQ(zs.genlist[1], 2);
  EXPECT_EQ(zs.cgrad[0][2], -1);
  ASSERT_EQ(zs.nonlist[0], 1);
  EXPECT_EQ(zs.nonlist[1], 1);
  // a second pass at a wider tolerance: only constraint 3 is new, activated
  // with its lower side; the nonlist is emptied
  zefmin::activity_pass(0.02 * 2);
  ASSERT_EQ(zs.actlist[0], 4);
  EXPECT_EQ(zs.actlist[4], 5);
  EXPECT_EQ(zs.cgrad[0][1], 1);
  EXPECT_EQ(zs.nonlist[0], 0);
}

TEST(ActivityPass, SkipsEqualitiesAndActiveConstraints) {
  small_state();
  zs.low[3] = zs.up[3] = 1;
  zs.res[5] = zs.res[6] = 0;
  zs.act[2] = 1;  // constraint 1 active with its upper side
  zs.res[1] = 0;
  zefmin::activity_pass(0.1);
  EXPECT_EQ(zs.actlist[0], 0);
  EXPECT_EQ(zs.act[1], 0);
}

TEST(SecondTolerance, FromKuhnTuckerResidual) {
  small_state();
  zs.del = 1e-4;
  zs.umin = -0.5;
  zs.b2n = 3;
  zs.gfn = 5;
  zs.infsum = 0.1;
  zefmin::second_tolerance();
  const double e = 0.5 + 0.5 + 0.1;
  EXPECT_EQ(zs.del2, 0.1 * std::min(zs.del0, std::exp(0.7 * std::log(e))));
  // capped at del0 before the factor 0.1; never below del
  zs.b2n = 600;
  zefmin::second_tolerance();
  EXPECT_DOUBLE_EQ(zs.del2, 0.1 * zs.del0);
  zs.del = 0.2;
  zefmin::second_tolerance();
  EXPECT_EQ(zs.del2, 0.2);
  // b2n <= 0 (including -1): del2 = del
  zs.b2n = -1;
  zefmin::second_tolerance();
  EXPECT_EQ(zs.del2, 0.2);
}

TEST(SecondTolerance, DropnextReductionUsesCurrentValue) {
  small_state();
  zs.del = 0.04;
  zs.b2n = 0;
  zs.res[1] = 0.01;
  zs.res[3] = 0.0002;  // below 1% of 0.04, above 1% of 0.0099
  zs.res[4] = 5e-8;    // below 1% of any tolerance in play
  set_list(zs.dropnext, {1, 3, 4});
  zefmin::second_tolerance();
  EXPECT_DOUBLE_EQ(zs.del2, 0.99 * 0.0002);
  // the floor is delmin
  zs.delmin = 1e-3;
  zs.res[3] = 0.0005;
  set_list(zs.dropnext, {1, 3});
  zefmin::second_tolerance();
  EXPECT_EQ(zs.del2, zs.delmin);
}

TEST(RebuildDropnext, NegativeMultipliersOfInequalities) {
  small_state();
  zs.low[3] = zs.up[3] = 0;
  set_list(zs.actlist, {8, 5, 1});
  zs.colno[1] = 3;
  zs.colno[2] = 1;
  zs.colno[3] = 2;
  zs.u[1] = -1;  // bound: -1 <= -sw
  zs.u[8] = -1;
  zs.u[5] = -4;  // equality: never dropped
  zs.umin = -1;
  zs.b2n = 1;
  zs.gfn = 1;
  zefmin::rebuild_dropnext();
  ASSERT_EQ(zs.dropnext[0], 2);
  EXPECT_EQ(zs.dropnext[1], 1);  // in decomposition order
  EXPECT_EQ(zs.dropnext[2], 8);
  // |umin| below c1d |b2n| / (gfn + 1)
  zs.b2n = 300;
  zefmin::rebuild_dropnext();
  EXPECT_EQ(zs.dropnext[0], 0);
  zs.b2n = -1;
  zefmin::rebuild_dropnext();
  EXPECT_EQ(zs.dropnext[0], 0);
  zs.b2n = 1;
  zs.phase = -1;
  zefmin::rebuild_dropnext();
  EXPECT_EQ(zs.dropnext[0], 0);
}

TEST(RebuildActive, NewSetAtDelmin) {
  small_state();
  zs.low[4] = zs.up[4] = 0;  // nonlinear equality
  zs.gradok[2] = 1;
  for (int c = 1; c <= 8; c++) {
    zs.u[c] = c;
    zs.act[c] = c == 3;
  }
  zs.res[2] = 0;      // bound 1 upper
  zs.res[3] = 1;      // bound 2 was active, now far
  zs.res[5] = 8e-7;   // linear: normalized 4e-7 <= delmin
  zs.res[6] = 8e-7;   // tie
  zefmin::rebuild_active();
  ASSERT_EQ(zs.actlist[0], 3);
  EXPECT_EQ(zs.actlist[1], 2);
  EXPECT_EQ(zs.actlist[2], 5);
  EXPECT_EQ(zs.actlist[3], 7);
  EXPECT_EQ(zs.act[3], 0);
  EXPECT_EQ(zs.act[8], 0);
  EXPECT_EQ(zs.act[7], 1);
  EXPECT_EQ(zs.act0[3], 1);
  EXPECT_EQ(zs.act0[2], 0);
  EXPECT_EQ(zs.u0[6], 6);
  EXPECT_EQ(zs.res0[3], 1);
  ASSERT_EQ(zs.genlist[0], 2);
  EXPECT_EQ(zs.genlist[1], 1);
  EXPECT_EQ(zs.genlist[2], 2);
  EXPECT_EQ(zs.nonlist[0], 0);  // its gradient is valid
  zs.gradok[2] = 0;
  zefmin::rebuild_active();
  ASSERT_EQ(zs.nonlist[0], 1);
  EXPECT_EQ(zs.nonlist[1], 1);
  // activate_side itself always lists a nonlinear constraint
  zs.nonlist[0] = 0;
  zs.gradok[2] = 1;
  zefmin::activate_side(8);
  EXPECT_EQ(zs.nonlist[0], 1);
  EXPECT_EQ(zs.cgrad[0][2], -1);
  // the same rule for an active nonlinear inequality
  zs.low[4] = -1e20;
  zs.up[4] = 1e20;
  zs.res[7] = 0;
  zs.res[8] = 5;
  zefmin::rebuild_active();
  EXPECT_EQ(zs.actlist[3], 7);
  EXPECT_EQ(zs.nonlist[0], 0);
  zs.gradok[2] = 0;
  zefmin::rebuild_active();
  EXPECT_EQ(zs.nonlist[0], 1);
  EXPECT_EQ(zs.cgrad[0][2], 1);
}
