// Direction limits and bound fixing, the step bound, the directional
// derivative of the merit function and the Lagrangian gradient.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host_double.h"

using zefmin::zs;

namespace {

void set_vec(double* v, std::initializer_list<double> vals) {
  int i = 1;
  for (double x : vals) v[i++] = x;
}

void lower_bound(int i, double v) {
  zs.xlow[i] = zs.low[i] = v;
  zs.xlow_on[i] = 1;
}
void upper_bound(int i, double v) {
  zs.xup[i] = zs.up[i] = v;
  zs.xup_on[i] = 1;
}

}  // namespace

TEST(StepPrep, LongDirectionIsShortenedToDirfac) {
  testhost::prepare_state(2, 0, 0);
  set_vec(zs.x, {0, 0});
  set_vec(zs.d, {3, 4});
  set_vec(zs.dd, {1, -2});
  set_vec(zs.d0, {3, 0});
  zefmin::direction_norms();
  EXPECT_EQ(zs.xnorm, 0);
  EXPECT_DOUBLE_EQ(zs.dscal, 0.8);
  EXPECT_DOUBLE_EQ(zs.dnorm, 4);
  EXPECT_DOUBLE_EQ(zs.d0norm, 3);
  EXPECT_DOUBLE_EQ(zs.cosphi, 0.6);  // of the direction before shortening
  EXPECT_DOUBLE_EQ(zs.d[1], 2.4);
  EXPECT_DOUBLE_EQ(zs.d[2], 3.2);
  EXPECT_DOUBLE_EQ(zs.dd[1], 0.64);
  EXPECT_DOUBLE_EQ(zs.dd[2], -1.28);

  // within (|x| + 1) * dirfac nothing changes
  set_vec(zs.x, {3, 4});  // bound 24
  set_vec(zs.d, {-12, 9});
  set_vec(zs.d0, {0, 0});
  zefmin::direction_norms();
  EXPECT_DOUBLE_EQ(zs.xnorm, 5);
  EXPECT_EQ(zs.dscal, 1);
  EXPECT_DOUBLE_EQ(zs.dnorm, 15);
  EXPECT_EQ(zs.cosphi, 0);  // d0 = 0
  EXPECT_EQ(zs.d[1], -12);

  // a zero direction
  set_vec(zs.d, {0, 0});
  set_vec(zs.d0, {1, 1});
  zefmin::direction_norms();
  EXPECT_EQ(zs.cosphi, 0);
  EXPECT_EQ(zs.dnorm, 0);
  testhost::release();
}

// Components that would cross a present bound at the smallest step size are
// cut, and the correction may only point back into the box.
TEST(StepPrep, DirectionIsCutAtBounds) {
  testhost::prepare_state(5, 0, 0);
  set_vec(zs.x, {1, 2, 0, 5, -1});
  lower_bound(1, 1);  // at its lower bound, moving down
  upper_bound(2, 2);  // at its upper bound, moving up
  // both bounds within sigsm |d|: the upper test sees the zeroed d
  lower_bound(3, -1e-9);
  upper_bound(3, 0);
  upper_bound(5, -1);  // at the bound but moving away
  // variable 4: no bounds present, moves freely
  set_vec(zs.d, {-1, 1, -1, -1, -2});
  set_vec(zs.dd, {-3, 4, 0.5, 7, 8});
  zefmin::direction_norms();
  const double d[] = {0, 0, 0, 0, -1, -2};
  const double dd[] = {0, 0, 0, 0, 7, 8};
  for (int i = 1; i <= 5; i++) {
    EXPECT_EQ(zs.d[i], d[i]) << i;
    EXPECT_EQ(zs.dd[i], dd[i]) << i;
  }
  EXPECT_DOUBLE_EQ(zs.dnorm, std::sqrt(5.0));
  // a positive correction at the lower bound is kept
  set_vec(zs.d, {-1, 0, 0, 0, 0});
  set_vec(zs.dd, {3, 0, 0, 0, 0});
  zefmin::direction_norms();
  EXPECT_EQ(zs.d[1], 0);
  EXPECT_EQ(zs.dd[1], 3);
  testhost::release();
}

TEST(StepPrep, StepBoundFromTheBounds) {
  struct Case {
    std::vector<double> d;
    bool free_up;  // variable 3 without upper bound
    double expect;
  } cases[] = {
      // variable 1 reaches its lower bound at 1, variable 2 its upper at 3
      {{-2, 1, 0}, false, 3},
      // a variable heading to +infinity: sigla, whatever the others do
      {{-2, 1, 0.5}, true, 2048},
      // or to -infinity (variable 2 has no lower bound)
      {{-2, -1, 0}, false, 2048},
      // moving away from a missing bound does not count
      {{-2, 1, -0.5}, true, 20},
      // a bound beyond sigla
      {{-2, 1e-6, 0}, false, 2048},
      // nothing moves: sigsm
      {{0, 0, 0}, false, std::ldexp(1.0, -26)},
      // a tiny distance: at least sigsm
      {{-1e12, 0, 0}, false, std::ldexp(1.0, -26)},
  };
  for (const Case& c : cases) {
    testhost::prepare_state(3, 0, 0);
    set_vec(zs.x, {2, 1, 0});
    lower_bound(1, 0);
    upper_bound(2, 4);
    zs.xlow[2] = 0;  // a value without its flag is no bound
    lower_bound(3, -10);
    if (!c.free_up) upper_bound(3, 10);
    for (int i = 1; i <= 3; i++) zs.d[i] = c.d[i - 1];
    zefmin::step_bound();
    EXPECT_DOUBLE_EQ(zs.sigbnd, c.expect) << c.d[0] << " " << c.d[1] << " "
                                          << c.d[2];
  }
  testhost::prepare_state(0, 0, 0);
  zs.sigla = 1e-9;
  zefmin::step_bound();
  EXPECT_EQ(zs.sigbnd, 1e-9);
  testhost::release();
}

// Contributions of single constraints to the directional derivative, for a
// state with two variables and one linear constraint 2 x1 + x2 (constraint 3).
TEST(StepPrep, PenaltyDirectionalDerivativeSigns) {
  enum Kind { INEQ, EQ, INACTIVE };
  struct Case {
    const char* what;
    int con, side;  // constraint 1..3, side 0 lower / 1 upper
    Kind kind;
    double sign, r, w, d1, d2, expect;
  } cases[] = {
      {"violated, moving in", 1, 0, INEQ, 1, -0.5, 2, 10, 0, -1},
      {"violated, moving out", 1, 0, INEQ, 1, -0.5, 2, -10, 0, 20},
      {"violated upper side", 1, 1, INEQ, 1, -0.5, 2, -10, 0, -1},
      {"satisfied beyond eps", 1, 0, INEQ, 1, 1e-10, 2, -10, 0, 0},
      {"on the boundary, leaving", 1, 0, INEQ, 1, 0, 2, -3, 0, 6},
      {"on the boundary, entering", 1, 0, INEQ, 1, 1e-14, 2, 3, 0, 0},
      {"general lower side", 3, 0, INEQ, 1, 0, 1, -1, 1, 1},
      {"general upper side", 3, 1, INEQ, -1, 0, 1, 1, 3, 5},
      {"inactive violated side", 3, 0, INACTIVE, 1, -1, 1, -1, 1, 0},
      {"equality below", 3, 0, EQ, 1, -0.1, 3, 1, 3, -15},
      {"equality above", 3, 0, EQ, 1, 0.1, 3, 1, 3, 15},
      {"equality on", 3, 0, EQ, 1, 0, 3, -1, -3, 15},
      {"equality ignores sign row", 3, 0, EQ, -1, -0.1, 3, 1, 3, -15},
      {"bound equality, inactive", 2, 0, EQ, 1, -1, 1, 0, 4, -4},
  };
  for (const Case& c : cases) {
    testhost::prepare_state(2, 1, 0);
    zs.cgrad[1][1] = 2;
    zs.cgrad[2][1] = 1;
    zs.cgrad[0][1] = c.sign;
    set_vec(zs.d, {c.d1, c.d2});
    int s = 2 * c.con - 1 + c.side;
    zs.res[s] = c.r;
    zs.w[s] = c.w;
    if (c.kind == EQ) zs.low[c.con] = zs.up[c.con] = 0.5;
    if (c.kind == INEQ) zs.act[s] = 1;
    // the other side of the constraint is inactive, and violated
    zs.res[c.side ? s - 1 : s + 1] = -7;
    zefmin::penalty_dirder();
    EXPECT_DOUBLE_EQ(zs.dirder, c.expect) << c.what;
  }
  // the objective part
  testhost::prepare_state(2, 0, 0);
  zs.scf = 2;
  set_vec(zs.gradf, {1, -1});
  set_vec(zs.d, {3, 1});
  zefmin::penalty_dirder();
  EXPECT_DOUBLE_EQ(zs.dirder, 4);
  set_vec(zs.d, {0, 0});
  zefmin::penalty_dirder();
  EXPECT_EQ(zs.dirder, 0);
  testhost::release();
}

// scf grad f minus the active gradients weighted by the multipliers;
// negative multipliers of inequality sides are left out.
TEST(StepPrep, LagrangianGradient) {
  struct Case {
    const char* what;
    std::vector<int> sides;
    std::vector<double> u;  // per listed side
    bool eq_bound2, eq_con4;
    double g1, g2;
  } cases[] = {
      {"inequalities", {1, 4, 5, 8}, {0.5, 0.25, 2, -1}, false, false,
       2 - 1 - 2, 4 + 0.75 + 2},
      {"general upper side with sign row", {8}, {1}, false, false, 2 + 3,
       4 + 1},
      {"equalities take every sign", {3, 7}, {-2, -1}, true, true, 2 + 3,
       4 + 6 + 1},
      {"no active sides", {}, {}, false, false, 2, 4},
  };
  for (const Case& c : cases) {
    testhost::prepare_state(2, 2, 0);
    zs.scf = 2;
    set_vec(zs.gradf, {1, 2});
    set_vec(zs.xsc, {2, 3});
    zs.cgrad[1][1] = 1;  // constraint 3: x1 - x2
    zs.cgrad[2][1] = -1;
    zs.cgrad[1][2] = 3;  // constraint 4: 3 x1 + x2, upper side active
    zs.cgrad[2][2] = 1;
    zs.cgrad[0][2] = -1;
    if (c.eq_bound2) zs.low[2] = zs.up[2] = 1;
    if (c.eq_con4) zs.low[4] = zs.up[4] = 1;
    zs.actlist[0] = static_cast<int>(c.sides.size());
    for (size_t j = 0; j < c.sides.size(); j++) {
      zs.actlist[j + 1] = c.sides[j];
      zs.u[c.sides[j]] = c.u[j];
    }
    double g[3] = {0, -99, -99};
    zefmin::lagrangian_gradient(g);
    EXPECT_DOUBLE_EQ(g[1], c.g1) << c.what;
    EXPECT_DOUBLE_EQ(g[2], c.g2) << c.what;
  }
  testhost::release();
}
