// Interrupts: a pending interrupt ends a solve at the next check, at the
// head of a step or inside the long loops of linear algebra, and the next
// solve works.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host_double.h"

using testhost::problem;
using zefmin::zs;

namespace {

// min sum (x_i - 0.25 i / n)^2 over the unit box: many steps for large n.
testhost::Problem box(int n) {
  testhost::Problem p;
  p.n = n;
  p.par.assign(n, 0.9);
  p.lower.assign(n, 0);
  p.upper.assign(n, 1);
  p.f = [n](const double* x, int*) {
    double s = 0;
    for (int i = 1; i <= n; i++) s += std::pow(x[i] - 0.25 * i / n, 4);
    return s;
  };
  p.grad = [n](const double* x, double* g) {
    for (int i = 1; i <= n; i++) g[i] = 4 * std::pow(x[i] - 0.25 * i / n, 3);
  };
  return p;
}

}  // namespace

TEST(Interrupt, EndsTheSolveAtTheNextStepHeadAndTheNextSolveWorks) {
  problem = box(3);
  problem.report = 1;
  problem.accept = [](int step) {
    if (step == 2) testhost::interrupt_pending = 1;
    return 1;
  };
  EXPECT_THROW(testhost::solve(), testhost::HostInterrupt);
  // step 3, begun after the callback, ends; the head of step 4 raises
  EXPECT_EQ(zs.step_nr, 3);
  EXPECT_EQ(testhost::newx_steps, std::vector<int>({1, 2}));
  problem.accept = nullptr;
  testhost::solve();
  EXPECT_GT(zs.step_nr, 4);
  EXPECT_GE(zs.optite, 0);
  EXPECT_NEAR(zs.x[3], 0.25, 1e-2);
  testhost::release();
}

TEST(Interrupt, LongLoopsCheckWithinTheirWork) {
  // Each case runs one long loop with an interrupt pending from the start;
  // the loop must raise it before it ends (1e7 operations between checks).
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const int n = 400;
  const Case cases[] = {
      {"decomposition of the active gradients",
       [] {
         for (int i = 1; i <= n; i++) zs.actlist[i] = 2 * i - 1;
         zs.actlist[0] = n;
         zs.rank = 0;
         zefmin::decompose_active(1, n);
       }},
      {"inverse of the factor",
       [] {
         zefmin::alloc_dual_qp_work();
         zefmin::invert_upper_into(n, zs.a, zs.nqpmax, zs.xj);
       }},
      {"quasi-Newton updates",
       [] {
         for (int k = 0; k < 200; k++) {
           for (int i = 1; i <= n; i++) {
             zs.difx[i] = 1e-3 * std::sin(i + k);
             zs.gphi0[i] = 0;
             zs.gphi1[i] = 2e-3 * std::sin(i + k);
           }
           zefmin::bfgs_update();
         }
       }},
  };
  for (const Case& c : cases) {
    testhost::prepare_state(n, 0, 0);
    testhost::reset_host();
    testhost::interrupt_pending = 1;
    EXPECT_THROW(c.run(), testhost::HostInterrupt) << c.name;
    EXPECT_GT(testhost::n_interrupt_checks, 0) << c.name;
  }
  testhost::release();
}

TEST(Interrupt, DualQpIterationsCheck) {
  // A full SQP step on many violated linear constraints: the dual QP adds
  // one after the other, each iteration O(nqvar^2).
  const int n = 120, m = 240;
  testhost::prepare_state(n, m, 0);
  for (int k = 1; k <= m; k++) {
    for (int j = 1; j <= n; j++) zs.cgrad[j][k] = std::cos(k * j);
    zs.low[n + k] = 1;
    zs.res[2 * (n + k) - 1] = -1;
    zs.res[2 * (n + k)] = 1e20;
    zs.act[2 * (n + k) - 1] = 1;
    zs.actlist[k] = 2 * (n + k) - 1;
  }
  zs.actlist[0] = m;
  for (int i = 1; i <= n; i++) zs.gradf[i] = 1;
  zs.step_nr = 1;
  testhost::reset_host();
  testhost::interrupt_pending = 1;
  EXPECT_THROW(zefmin::o8qpdu(), testhost::HostInterrupt);
  testhost::release();
}
