// Allocation and release of the solver state.
#include <gtest/gtest.h>

#include "host_double.h"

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
