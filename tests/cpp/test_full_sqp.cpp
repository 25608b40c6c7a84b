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
