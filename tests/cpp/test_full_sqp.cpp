// The regularized full SQP step on its own: what it makes of the QP's
// direction.
#include <gtest/gtest.h>

#include <string>

#include "host_double.h"

using zefmin::zs;

namespace {

struct FullSqp : ::testing::Test {
  void TearDown() override { testhost::release(); }
};

}  // namespace

// The thresholds for a negligible correction scale with ||x|| at the point,
// also in step 1, where the direction norms have not been measured yet
// (xnorm is still 0): with ||x|| = 5 a correction of 1e-9 ends the run,
// while epsx^2-based thresholds would have let it pass.
TEST_F(FullSqp, NegligibleCorrectionMeasuredAgainstTheCurrentPoint) {
  const struct {
    const char* what;
    double res, grad, gradf2, adiag, upsi;
    int code;
  } cases[] = {
      // the linearized side is met by d1 = 1e-9; the point stays infeasible
      {"infeasible", -1e-5, 1e4, 0, 1, 1e-5, -5},
      // feasible; A = 1e8 I makes d = -A^-1 gradf = 1e-10 while b2n = 1e-2
      // keeps the QP's zero-step rule out
      {"feasible", 0, 1, 1e-2, 1e4, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testhost::prepare_state(2, 1, 0);
    zs.x[1] = 3;
    zs.x[2] = 4;
    zs.xnorm = 0;
    zs.step_nr = 1;
    zs.phase = 0;
    zs.upsi = zs.psi = c.upsi;
    for (int s = 1; s <= 2 * zs.nres; s++) zs.res[s] = zs.resst[s] = 1;
    zs.res[5] = c.res;
    zs.cgrad[1][1] = c.grad;
    zs.cgrad[0][1] = 1;
    zs.actlist[0] = 1;
    zs.actlist[1] = 5;
    zs.act[5] = 1;
    zs.gradf[2] = c.gradf2;
    zs.gfn = c.gradf2;
    zs.a[1][1] = zs.a[2][2] = c.adiag;
    EXPECT_EQ(zefmin::full_sqp_step(), zefmin::FS_RETURN);
    EXPECT_EQ(zs.qpterm, 1);
    EXPECT_EQ(static_cast<int>(zs.optite), c.code);
    EXPECT_GT(zs.dnorm, 0);
    EXPECT_LT(zs.dnorm, 1e-8);
  }
}

// A QP that fails with a negligible direction for the first time in a step
// makes the step repeat with unit weights, tauqp = 1, the restarted factor
// and the active set of the step's start; psi and psist follow the new
// weights, so that the repeated step measures the merit function with the
// weights it uses. In the infeasible phase it goes back to the phase head.
TEST_F(FullSqp, FailedQpRepeatsTheStepWithResetWeights) {
  testhost::prepare_state(2, 2, 0);
  zs.step_nr = 3;
  zs.phase = -1;
  zs.scf = 0;
  zs.upsi = 2;
  zs.idscale = 0.5;
  zs.a[1][2] = 0.3;
  zs.a[2][2] = 2;
  // x1 >= 1 (side 5) against x1 <= -1 (side 8), both violated by 1; the
  // upper bound of x2 (side 4) was appended in this step
  for (int c = 1; c <= 2 * zs.nres; c++) {
    zs.res[c] = zs.resst[c] = 1;
    zs.w[c] = 3;
  }
  zs.res[5] = zs.res[8] = -1;
  zs.resst[5] = zs.resst[8] = -2;
  zs.cgrad[1][1] = zs.cgrad[1][2] = 1;
  zs.cgrad[0][1] = 1;
  zs.cgrad[0][2] = -1;
  zs.psi = 6;
  zs.psist = 12;
  zs.actlist[0] = 3;
  zs.actlist[1] = 5;
  zs.actlist[2] = 8;
  zs.actlist[3] = 4;
  zs.act[5] = zs.act[8] = zs.act[4] = 1;
  zs.act_save[5] = zs.act_save[8] = 1;
  zs.nr_start = 2;

  EXPECT_EQ(zefmin::full_sqp_step(), zefmin::FS_PHASE_HEAD);
  EXPECT_EQ(zs.qpterm, -1);
  EXPECT_EQ(zs.qpretry, 1);
  EXPECT_EQ(zs.retry, 1);
  EXPECT_EQ(zs.tauqp, 1);
  EXPECT_EQ(zs.lastchg, 3);
  for (int c = 1; c <= 2 * zs.nres; c++) EXPECT_EQ(zs.w[c], 1) << "side " << c;
  EXPECT_DOUBLE_EQ(zs.psi, 2);
  EXPECT_DOUBLE_EQ(zs.psist, 4);
  EXPECT_EQ(zs.a[1][1], 0.5);
  EXPECT_EQ(zs.a[2][2], 0.5);
  EXPECT_EQ(zs.a[1][2], 0);
  EXPECT_EQ(zs.actlist[0], 2);
  EXPECT_EQ(zs.act[4], 0);
  EXPECT_EQ(zs.act[5], 1);
}
