// Allocation and release of the solver state.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host_double.h"
#include "test_problems.h"

using zefmin::zs;

TEST(State, ExtentsAndRelease) {
  testhost::prepare_state(2, 1, 1, 10, 20);
  EXPECT_EQ(zs.nres, 4);
  EXPECT_EQ(zs.nqpmax, 6);
  EXPECT_EQ(zs.nres2, 8);
  // history rows 0..iterma, element 12 untouched
  for (int k = 0; k <= 10; k++) EXPECT_EQ(zs.itinfo[k][zefmin::IT_NOT_USED], 0.0);
  EXPECT_EQ(zs.hess, nullptr);
  testhost::release();
  EXPECT_EQ(zs.itinfo, nullptr);
  // a second release fails on the first array
  try {
    zefmin::free_work();
    FAIL() << "expected the host error";
  } catch (const testhost::HostFatal& e) {
    EXPECT_EQ(e.msg,
              "Rudirod Internal Error: d2_free: memory error: pointer is null");
  }
}

namespace {

// The heap's bytes in use (glibc); 0 where it cannot tell, as under the
// address sanitizer, whose allocator replaces glibc's.
size_t heap_in_use() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
#else
  return 0;
#endif
}

// Dimensions of a problem in the solver state, nothing allocated.
void set_dims(int n, int nlin, int nonlin, int iterma, int nstep) {
  testhost::release();
  zefmin::reset_state();
  zs.n = n;
  zs.nlin = nlin;
  zs.nonlin = nonlin;
  zs.iterma = iterma;
  zs.nstep = nstep;
}

// A sample of the work arrays, first, middle and last of the table.
bool none_allocated() {
  return zs.itinfo == nullptr && zs.x == nullptr && zs.cgrad == nullptr &&
         zs.violis == nullptr && zs.xj == nullptr && zs.r == nullptr &&
         zs.r_sav == nullptr && zs.hgrad[5] == nullptr;
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// Caps the address space of this (child) process `mb` MB above its present
// size, so that a large allocation is refused by the heap.
void cap_address_space(long mb) {
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  struct rlimit rl;
  getrlimit(RLIMIT_AS, &rl);
  rl.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) +
                (static_cast<rlim_t>(mb) << 20);
  setrlimit(RLIMIT_AS, &rl);
}
#endif

}  // namespace

TEST(State, WorkBytesCountEveryArray) {
  // n = 2, nlin = 1, nonlin = 1: the table's arrays at these extents
  const double b = zefmin::work_bytes(2, 1, 1, 10, 20, 0);
  const double with_hess = zefmin::work_bytes(2, 1, 1, 10, 20, 1);
  EXPECT_EQ(with_hess - b, 3 * sizeof(double*) + 9 * sizeof(double));
  // one more step: one more history row of 33 doubles and its pointer
  EXPECT_EQ(zefmin::work_bytes(2, 1, 1, 11, 20, 0) - b,
            33 * sizeof(double) + sizeof(double*));
  // one more trial: 2 nres more entries of violis and one of redfac
  EXPECT_EQ(zefmin::work_bytes(2, 1, 1, 10, 21, 0) - b,
            8 * sizeof(int) + sizeof(double));
}

TEST(State, DualQpBytesAreItsFourMatrices) {
  // nqpmax = 2 n + nlin + nonlin = 6: four 7 x 7 matrices with row pointers
  EXPECT_EQ(zefmin::dual_qp_bytes(2, 1, 1),
            4 * (7 * sizeof(double*) + 49 * sizeof(double)));
}

TEST(State, WorkArraysAboveTheCeilingAreRefusedBeforeAnyAllocation) {
  struct Case {
    int n, iterma, nstep;
    const char* msg;
  };
  const Case cases[] = {
      // the two (n + 1)^2 matrices qr and a alone take 14.4 GB
      {30000, 10, 20, "the work arrays of this problem would take 14.4 GB"},
      // extents beyond int: counted in 64 bits, refused all the same
      {2, 2147483647, 20,
       "the work arrays of this problem would take 584.1 GB"},
      {100000, 10, 1077, "the work arrays of this problem would take"},
  };
  for (const Case& c : cases) {
    set_dims(c.n, 0, 0, c.iterma, c.nstep);
    try {
      zefmin::alloc_work();
      ADD_FAILURE() << c.msg;
    } catch (const testhost::HostFatal& e) {
      EXPECT_EQ(e.msg.rfind(std::string("Rudirod Internal Error: ") + c.msg, 0),
                0u)
          << e.msg;
      EXPECT_NE(e.msg.find("more than the limit of 8 GB"), std::string::npos);
    }
    EXPECT_TRUE(none_allocated()) << c.msg;
  }
}

namespace {

bool dual_qp_allocated() {
  return zs.xj != nullptr && zs.r != nullptr && zs.xj_sav != nullptr &&
         zs.r_sav != nullptr;
}

bool no_dual_qp_allocated() {
  return zs.xj == nullptr && zs.r == nullptr && zs.xj_sav == nullptr &&
         zs.r_sav == nullptr;
}

}  // namespace

TEST(State, DualQpMatricesAreTakenOnlyBySolvesThatRunIt) {
  struct Case {
    const char* what;
    testhost::Problem p;
    bool dual;
  };
  const Case cases[] = {
      // unconstrained: every step is the quasi-Newton step
      {"rosenbrock", rosenbrock(), false},
      // a side enters the active set: a step goes through the dual QP
      {"hs35", hs35(), true},
  };
  for (const Case& c : cases) {
    testhost::problem = c.p;
    testhost::solve();
    ASSERT_NE(zs.itinfo, nullptr) << c.what;
    EXPECT_EQ(dual_qp_allocated(), c.dual) << c.what;
    if (!c.dual) {
      EXPECT_TRUE(no_dual_qp_allocated()) << c.what;
    }
    // teardown releases them with the rest
    testhost::release();
    EXPECT_TRUE(no_dual_qp_allocated()) << c.what;
    EXPECT_EQ(zs.itinfo, nullptr) << c.what;
  }
}

TEST(State, DualQpAboveTheCeilingIsRefusedWhenItStarts) {
  // 100 variables and 30000 linear sides: about 50 MB up front, but the
  // dual QP's four matrices of 30201^2 doubles take 29.2 GB
  set_dims(100, 30000, 0, 10, 20);
  zefmin::alloc_work();
  EXPECT_TRUE(no_dual_qp_allocated());
  try {
    zefmin::alloc_dual_qp_work();
    ADD_FAILURE() << "expected the host error";
  } catch (const testhost::HostFatal& e) {
    EXPECT_EQ(e.msg.rfind("Rudirod Internal Error: the dual QP of this problem "
                          "needs work arrays of 29.2 GB, 29.3 GB in all",
                          0),
              0u)
        << e.msg;
    EXPECT_NE(e.msg.find("more than the limit of 8 GB"), std::string::npos);
  }
  EXPECT_TRUE(no_dual_qp_allocated());
  EXPECT_NE(zs.x, nullptr);
  testhost::release();
  EXPECT_EQ(zs.x, nullptr);
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
TEST(StateDeathTest, DualQpMatricesTheHeapRefusesAreReleased) {
  // n = 2000: about 70 MB up front, four 4001^2 matrices of 128 MB for the
  // dual QP, in an address space capped 300 MB above its present size
  auto child = [] {
    cap_address_space(300);
    set_dims(2000, 0, 0, 100, 20);
    zefmin::alloc_work();
    const size_t before = heap_in_use();
    try {
      zefmin::alloc_dual_qp_work();
      std::exit(1);
    } catch (const testhost::HostFatal& e) {
      if (!no_dual_qp_allocated()) std::exit(3);
      if (zs.x == nullptr) std::exit(5);
      if (heap_in_use() > before + (1 << 20)) std::exit(4);
      std::fputs(e.msg.c_str(), stderr);
      std::exit(0);
    }
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0),
              "the machine's memory refused 128[0-9]+ bytes \\(128\\.1 MB\\) "
              "for a work array of 4001 x 4001 doubles for the dual QP; the "
              "work arrays of this problem take [0-9.]+ MB in all, below the "
              "ceiling of 8 GB");
}

TEST(StateDeathTest, AWorkArrayTheHeapRefusesLeavesNothingAllocated) {
  // In a child process whose address space is capped 300 MB above its
  // present size, the arrays of n = 6000 (about 580 MB) cannot all be had.
  auto child = [] {
    cap_address_space(300);
    set_dims(6000, 0, 0, 100, 20);
    const size_t before = heap_in_use();
    try {
      zefmin::alloc_work();
      std::exit(1);
    } catch (const testhost::HostFatal& e) {
      // one line: what could not be allocated and how large
      const char* head = "the machine's memory refused ";
      if (e.msg.rfind(head, 0) != 0 || e.msg.find(" MB") == std::string::npos)
        std::exit(2);
      if (!none_allocated()) std::exit(3);
      if (heap_in_use() > before + (1 << 20)) std::exit(4);
      std::fputs(e.msg.c_str(), stderr);
      std::exit(0);
    }
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0),
              "the machine's memory refused 288[0-9]+ bytes \\(288\\.1 MB\\) "
              "for a work array of 6001 x 6001 doubles; the work arrays of "
              "this problem take [0-9.]+ MB in all, below the ceiling of 8 "
              "GB");
}
#endif

TEST(State, ASolveReleasesWhatAnEarlierSolveLeftAllocated) {
  // Two solves without a release between them: the second releases the
  // first one's arrays before its own allocation, so the heap in use stays
  // the same (the sanitizer pass finds a leak as well).
  testhost::problem = testhost::Problem();
  testhost::Problem& p = testhost::problem;
  p.n = 150;
  p.par.assign(p.n, 0.5);
  p.lower.assign(p.n, 0);
  p.upper.assign(p.n, 1);
  p.f = [](const double* x, int*) {
    double s = 0;
    for (int i = 1; i <= 150; i++) s += (x[i] - 0.25) * (x[i] - 0.25);
    return s;
  };
  p.grad = [](const double* x, double* g) {
    for (int i = 1; i <= 150; i++) g[i] = 2 * (x[i] - 0.25);
  };
  testhost::solve();
  const size_t after_first = heap_in_use();
  zefmin::run_solver();  // no release before it
  const size_t after_second = heap_in_use();
  ASSERT_NE(zs.itinfo, nullptr);
  EXPECT_NEAR(zs.x[1], 0.25, 1e-8);
  if (after_first > 0) {
    EXPECT_LT(after_second,
              after_first + zefmin::work_bytes(150, 0, 0, 400, 40, 0) / 2);
  }
  testhost::release();
}
