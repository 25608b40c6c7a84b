// Start-up pass over fixed equalities: dependent ones are removed when they
// agree with the others, recorded as inconsistent (eqincons, eqbad) when
// they contradict them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "host_double.h"

using zefmin::zs;

namespace {

const double BIG = 1e20;

struct Case {
  const char* what;
  int n, nlin;
  std::vector<double> low, up;  // n + nlin entries
  std::vector<double> coef;     // linear constraint k: n entries
  int bad;                      // the contradicting constraint, 0 for none
  int rank;
  std::set<int> removed;        // constraints whose bounds were opened
};

void load(const Case& c) {
  testhost::prepare_state(c.n, c.nlin, 0);
  for (int i = 1; i <= c.n + c.nlin; i++) {
    zs.low[i] = c.low[i - 1];
    zs.up[i] = c.up[i - 1];
  }
  for (int k = 1; k <= c.nlin; k++)
    for (int j = 1; j <= c.n; j++) zs.cgrad[j][k] = c.coef[(k - 1) * c.n + j - 1];
  zs.optite = -5;
  zs.rank = -1;
  zs.eqincons = zs.eqbad = -1;
}

}  // namespace

TEST(Eqstart, Cases) {
  const Case tab[] = {
      {"no equalities", 2, 1, {0, -BIG, 0}, {1, BIG, 3}, {1, 1}, 0, -1, {}},
      {"independent", 2, 1, {1, -BIG, 1}, {1, BIG, 1}, {1, 1}, 0, 2, {}},
      {"fixed x1 = 1 repeated by a linear equality", 2, 1,
       {1, -BIG, 1}, {1, BIG, 1}, {1, 0}, 0, 1, {3}},
      {"fixed x1 = 1 contradicted by x1 = 2", 2, 1,
       {1, -BIG, 2}, {1, BIG, 2}, {1, 0}, 3, 1, {}},
      {"within the tolerance 2 n rho", 1, 1, {1, 1 + 1e-7}, {1, 1 + 1e-7},
       {1}, 0, 1, {2}},
      {"just outside the tolerance", 1, 1, {1, 1 + 3e-6}, {1, 1 + 3e-6},
       {1}, 2, 1, {}},
      {"proportional linear equalities", 2, 2, {-BIG, -BIG, 1, 2},
       {BIG, BIG, 1, 2}, {1, 1, 2, 2}, 0, 1, {4}},
      {"scaled repeat 3 x1 = 3 of the fixed x1 = 1", 2, 1, {1, -BIG, 3},
       {1, BIG, 3}, {3, 0}, 0, 1, {3}},
      // x1 + x2 = 2 and x1 - x2 = 0 fix x = (1, 1); x1 = 1 follows from them
      {"dependent through a full triangle", 2, 3, {-BIG, -BIG, 2, 0, 1},
       {BIG, BIG, 2, 0, 1}, {1, 1, 1, -1, 1, 0}, 0, 2, {5}},
      {"contradiction through a full triangle", 2, 3, {-BIG, -BIG, 2, 0, 1.5},
       {BIG, BIG, 2, 0, 1.5}, {1, 1, 1, -1, 1, 0}, 5, 2, {}},
      {"more equalities than variables", 1, 2, {2, 2, 4}, {2, 2, 4}, {1, 2},
       0, 1, {2, 3}},
      {"all-zero equality with rhs 0", 2, 1, {-BIG, -BIG, 0}, {BIG, BIG, 0},
       {0, 0}, 0, 0, {3}},
      {"all-zero equality with rhs 0 beside a fixed variable", 2, 1,
       {1, -BIG, 0}, {1, BIG, 0}, {0, 0}, 0, 1, {3}},
      {"all-zero equality with rhs 1", 2, 1, {-BIG, -BIG, 1}, {BIG, BIG, 1},
       {0, 0}, 3, 0, {}},
      {"all-zero contradiction keeps a consistent repeat", 2, 2,
       {1, -BIG, 1, 1}, {1, BIG, 1, 1}, {1, 0, 0, 0}, 4, 1, {}},
  };
  for (const Case& c : tab) {
    SCOPED_TRACE(c.what);
    load(c);
    std::vector<double> low0(zs.low, zs.low + c.n + c.nlin + 1);
    std::vector<double> up0(zs.up, zs.up + c.n + c.nlin + 1);
    zefmin::eqstart();
    EXPECT_EQ(zs.optite, -5);  // the code is the end's business
    EXPECT_EQ(zs.eqincons, c.bad ? 1 : 0);
    if (c.bad) {
      EXPECT_EQ(zs.eqbad, c.bad);
    }
    EXPECT_EQ(zs.rank, c.rank);
    for (int i = 1; i <= c.n + c.nlin; i++) {
      if (c.removed.count(i)) {
        EXPECT_EQ(zs.low[i], -BIG) << "constraint " << i;
        EXPECT_EQ(zs.up[i], BIG) << "constraint " << i;
      } else {
        EXPECT_EQ(zs.low[i], low0[i]) << "constraint " << i;
        EXPECT_EQ(zs.up[i], up0[i]) << "constraint " << i;
      }
    }
  }
  testhost::release();
}

// A scaled fixed variable has the gradient xsc[i] e_i; normalised it agrees
// with the linear equality on the same variable.
TEST(Eqstart, ScaledVariable) {
  Case c{"", 2, 1, {4, -BIG, 4}, {4, BIG, 4}, {1, 0}, 0, 1, {3}};
  load(c);
  zs.xsc[1] = 2;
  zs.cgrad[1][1] = 2;  // the driver has scaled the coefficient
  zefmin::eqstart();
  EXPECT_EQ(zs.eqincons, 0);
  EXPECT_EQ(zs.low[3], -BIG);
  EXPECT_EQ(zs.low[1], 4);
  testhost::release();
}
