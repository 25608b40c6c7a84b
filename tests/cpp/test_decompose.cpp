// Householder decomposition of the active gradients: the reduction
// invariant, the rank decisions, the pivot rules and extension by columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "host_double.h"

using zefmin::zs;

namespace {

using Vec = std::vector<double>;

// Side ids: lower/upper side of the bound on variable i, of general
// constraint k.
int lower_bound(int i) { return 2 * i - 1; }
int upper_bound(int i) { return 2 * i; }
int lower_gen(int k) { return 2 * (zs.n + k) - 1; }
int upper_gen(int k) { return 2 * (zs.n + k); }

// Solves M y = r by Gaussian elimination with partial pivoting (dense, 1-based
// n x n), independent of the triangular solvers under test.
Vec dense_solve(std::vector<Vec> m, Vec r) {
  const int n = static_cast<int>(r.size()) - 1;
  for (int c = 1; c <= n; c++) {
    int p = c;
    for (int i = c + 1; i <= n; i++)
      if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
    std::swap(m[c], m[p]);
    std::swap(r[c], r[p]);
    for (int i = c + 1; i <= n; i++) {
      double f = m[i][c] / m[c][c];
      for (int j = c; j <= n; j++) m[i][j] -= f * m[c][j];
      r[i] -= f * r[c];
    }
  }
  Vec y(n + 1, 0.0);
  for (int i = n; i >= 1; i--) {
    double s = r[i];
    for (int j = i + 1; j <= n; j++) s -= m[i][j] * y[j];
    y[i] = s / m[i][i];
  }
  return y;
}

// The gradient of side c in scaled variables, from the problem data.
Vec side_grad(int c) {
  const int n = zs.n;
  Vec g(n + 1, 0.0);
  int i = (c + 1) / 2;
  if (i <= n) {
    g[i] = (c % 2) ? zs.xsc[i] : -zs.xsc[i];
  } else {
    int k = i - n;
    for (int v = 1; v <= n; v++) g[v] = zs.cgrad[0][k] * zs.cgrad[v][k];
  }
  return g;
}

// Column j of the reduced matrix before scaling: P a^-T n_j.
Vec unscaled_column(int j) {
  const int n = zs.n;
  std::vector<Vec> at(n + 1, Vec(n + 1, 0.0));
  for (int i = 1; i <= n; i++)
    for (int l = i; l <= n; l++) at[l][i] = zs.a[i][l];
  Vec y = dense_solve(at, side_grad(zs.actlist[j]));
  Vec t(n + 1, 0.0);
  for (int i = 1; i <= n; i++) t[i] = y[zs.perm[i]];
  return t;
}

double norm(const Vec& v) {
  double s = 0;
  for (size_t i = 1; i < v.size(); i++) s += v[i] * v[i];
  return std::sqrt(s);
}

// Checks H_r..H_1 X Pi = [R; 0] for positions 1..last: the independent
// positions reduce to their column of R, the dependent ones to their stored
// upper part with (near) zero below the rank.
void check_invariant(int last, double dep_tol) {
  const int n = zs.n, r = zs.rank;
  // colno is a permutation of 1..last
  std::vector<int> seen(last + 1, 0);
  for (int p = 1; p <= last; p++) {
    ASSERT_GE(zs.colno[p], 1);
    ASSERT_LE(zs.colno[p], last);
    seen[zs.colno[p]]++;
  }
  for (int j = 1; j <= last; j++) ASSERT_EQ(seen[j], 1) << "column " << j;
  for (int j = 1; j <= last; j++) {
    double len = norm(unscaled_column(j));
    if (len == 0)
      EXPECT_EQ(zs.cscal[j], 1.0);
    else
      EXPECT_NEAR(zs.cscal[j] * std::max(len, zs.rho), 1.0, 1e-13);
  }
  for (int p = 1; p <= last; p++) {
    int j = zs.colno[p];
    Vec v = unscaled_column(j);
    for (int i = 1; i <= n; i++) v[i] *= zs.cscal[j];
    Vec orig = v;
    zefmin::apply_reflections(1, 1, r, n, zs.qr, zs.betaq, v.data());
    for (int i = 1; i <= n; i++) {
      double expect;
      if (p <= r)
        expect = i < p ? zs.qr[p][i] : (i == p ? zs.diag[p] : 0.0);
      else
        expect = i <= r ? zs.qr[p][i] : 0.0;
      double tol = (p > r && i > r) ? dep_tol : 1e-12;
      EXPECT_NEAR(v[i], expect, tol) << "position " << p << " row " << i;
    }
    // Q undoes Q'
    zefmin::apply_reflections(-1, 1, r, n, zs.qr, zs.betaq, v.data());
    for (int i = 1; i <= n; i++) EXPECT_NEAR(v[i], orig[i], 1e-12);
  }
}

// A state with n variables and m general constraints, a random
// non-identity factor a, a non-identity row permutation, non-unit scaling,
// random gradients and sign row.
void random_problem(int n, int m, unsigned seed) {
  testhost::prepare_state(n, 0, m);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1, 1), dg(1, 2), sc(0.5, 2);
  for (int i = 1; i <= n; i++) {
    for (int j = i + 1; j <= n; j++) zs.a[i][j] = 0.6 * u(gen);
    zs.a[i][i] = dg(gen);
    zs.xsc[i] = sc(gen);
  }
  std::vector<int> p(n);
  for (int i = 0; i < n; i++) p[i] = i + 1;
  std::shuffle(p.begin(), p.end(), gen);
  for (int i = 1; i <= n; i++) zs.perm[i] = zs.perm1[i] = p[i - 1];
  for (int k = 1; k <= m; k++) {
    zs.cgrad[0][k] = u(gen) < 0 ? -1 : 1;
    for (int v = 1; v <= n; v++) zs.cgrad[v][k] = u(gen);
  }
  zs.rank = 0;
}

void set_active(const std::vector<int>& sides) {
  zs.actlist[0] = static_cast<int>(sides.size());
  for (size_t j = 0; j < sides.size(); j++) zs.actlist[j + 1] = sides[j];
}

void fresh(int nr) {
  zs.rank = 0;
  zefmin::decompose_active(1, nr);
}

}  // namespace

TEST(Decompose, FreshRandomColumnsReduceToR) {
  random_problem(6, 4, 1);
  set_active({lower_gen(1), upper_bound(3), upper_gen(2), lower_bound(5),
              lower_gen(4)});
  fresh(5);
  EXPECT_EQ(zs.rank, 5);
  check_invariant(5, 1e-12);
  // more columns than variables: the surplus is dependent
  random_problem(3, 4, 2);
  set_active({lower_gen(1), lower_gen(2), upper_gen(3), lower_gen(4),
              lower_bound(2)});
  fresh(5);
  EXPECT_EQ(zs.rank, 3);
  check_invariant(5, 1e-12);
  testhost::release();
}

TEST(Decompose, MoreColumnsThanOneBlockOfSolves) {
  // 13 columns, solved in blocks of 8: bounds and general sides mixed, and
  // as many columns as variables
  random_problem(13, 5, 3);
  set_active({lower_bound(2), lower_gen(1), upper_bound(7), upper_gen(3),
              lower_bound(13), lower_bound(1), upper_gen(5), lower_bound(9),
              lower_gen(2), upper_bound(4), lower_gen(4), upper_bound(11),
              lower_bound(6)});
  fresh(13);
  EXPECT_EQ(zs.rank, 13);
  check_invariant(13, 1e-11);
  testhost::release();
}

TEST(Decompose, ExactlyDependentAndZeroColumnsAreRankDeficient) {
  random_problem(5, 5, 3);
  // constraint 3 = 2 * constraint 1 - constraint 2 (with their signs),
  // constraint 4 parallel to the bound on x4, constraint 5 zero
  for (int v = 1; v <= 5; v++) {
    double g1 = zs.cgrad[0][1] * zs.cgrad[v][1];
    double g2 = zs.cgrad[0][2] * zs.cgrad[v][2];
    zs.cgrad[v][3] = zs.cgrad[0][3] * (2 * g1 - g2);
    zs.cgrad[v][4] = v == 4 ? 3.0 : 0.0;
    zs.cgrad[v][5] = 0;
  }
  set_active({lower_gen(1), lower_gen(5), lower_gen(2), upper_bound(4),
              lower_gen(3), upper_gen(4)});
  fresh(6);
  EXPECT_EQ(zs.rank, 3);
  EXPECT_EQ(zs.cscal[2], 1.0);  // the zero gradient
  for (int p = zs.rank + 1; p <= 6; p++) EXPECT_EQ(zs.colle[p], 0.0);
  check_invariant(6, 1e-12);
  // the zero column is among the dependent positions
  bool zero_dependent = false;
  for (int p = zs.rank + 1; p <= 6; p++) zero_dependent |= zs.colno[p] == 2;
  EXPECT_TRUE(zero_dependent);
  testhost::release();
}

TEST(Decompose, IdenticalGradientsAndSingleColumns) {
  // two sides with the same gradient: rank 1, the second column is zero
  // below row 1
  random_problem(4, 2, 4);
  for (int v = 1; v <= 4; v++) zs.cgrad[v][2] = zs.cgrad[v][1];
  zs.cgrad[0][2] = zs.cgrad[0][1];
  set_active({lower_gen(1), lower_gen(2)});
  fresh(2);
  EXPECT_EQ(zs.rank, 1);
  EXPECT_EQ(zs.colle[2], 0.0);
  for (int i = 2; i <= 4; i++) EXPECT_EQ(zs.qr[2][i], 0.0);
  check_invariant(2, 1e-12);

  // one side with length above rho: unit diagonal, negative for a
  // non-negative leading element
  for (double sign : {1.0, -1.0}) {
    random_problem(4, 1, 5);
    zs.cgrad[0][1] = sign;
    set_active({lower_gen(1)});
    fresh(1);
    EXPECT_EQ(zs.rank, 1);
    EXPECT_NEAR(std::fabs(zs.diag[1]), 1.0, 1e-14);
    double lead = unscaled_column(1)[1];
    EXPECT_EQ(zs.diag[1] < 0, lead >= 0) << "sign " << sign;
  }

  // a column shorter than rho is scaled by 1/rho and stays shorter than 1
  random_problem(3, 1, 6);
  for (int i = 1; i <= 3; i++)
    for (int j = i; j <= 3; j++) zs.a[i][j] = i == j;
  for (int v = 1; v <= 3; v++) zs.cgrad[v][1] = v == 2 ? 2e-7 : 0.0;
  zs.cgrad[0][1] = 1;
  set_active({lower_gen(1)});
  fresh(1);
  EXPECT_DOUBLE_EQ(zs.cscal[1], 1 / zs.rho);
  EXPECT_EQ(zs.rank, 1);
  EXPECT_NEAR(std::fabs(zs.diag[1]), 0.2, 1e-12);
  testhost::release();
}

// A zero leading element: the diagonal is -length and the row of the
// largest element is proposed as pivot row, without moving rows of qr.
TEST(Decompose, SmallLeadingElementProposesRowExchange) {
  testhost::prepare_state(4, 0, 0);
  zs.xsc[3] = 2;
  set_active({upper_bound(3)});  // gradient -2 e_3
  fresh(1);
  EXPECT_EQ(zs.rank, 1);
  EXPECT_DOUBLE_EQ(zs.diag[1], -1.0);  // B = 0 gives A = -w
  const int expect[] = {0, 3, 2, 1, 4};
  for (int i = 1; i <= 4; i++) {
    EXPECT_EQ(zs.perm1[i], expect[i]);
    EXPECT_EQ(zs.perm[i], i);
  }
  // Householder vector stored in place of the unpermuted column
  EXPECT_DOUBLE_EQ(zs.qr[1][1], 1.0);
  EXPECT_DOUBLE_EQ(zs.qr[1][3], -1.0);
  check_invariant(1, 1e-12);

  // a leading element above 1/(3n) of the length proposes nothing
  testhost::prepare_state(4, 0, 1);
  for (int v = 1; v <= 4; v++) zs.cgrad[v][1] = v == 1 ? 0.5 : 1.0;
  set_active({lower_gen(1)});
  fresh(1);
  for (int i = 1; i <= 4; i++) EXPECT_EQ(zs.perm1[i], i);
  testhost::release();
}

// Columns below rho keep lengths len/rho; the pivot is the leftmost column
// whose remaining squared length reaches a third of the largest.
TEST(Decompose, PivotIsLeftmostWithinFactorThree) {
  testhost::prepare_state(3, 0, 3);
  const double len[] = {0, 0.5e-6, 0.8e-6, 1e-6};  // squared 0.25, 0.64, 1
  for (int k = 1; k <= 3; k++)
    for (int v = 1; v <= 3; v++) zs.cgrad[v][k] = v == k ? len[k] : 0.0;
  set_active({lower_gen(1), lower_gen(2), lower_gen(3)});
  fresh(3);
  EXPECT_EQ(zs.rank, 3);
  EXPECT_EQ(zs.colno[1], 2);  // 0.64 >= 1/3, 0.25 is not
  EXPECT_EQ(zs.colno[2], 3);  // 0.25 < 1/3 again
  EXPECT_EQ(zs.colno[3], 1);
  check_invariant(3, 1e-12);
  testhost::release();
}

TEST(Decompose, ExtensionReusesReflections) {
  random_problem(6, 5, 8);
  set_active({lower_gen(1), upper_bound(2), upper_gen(3), lower_gen(4),
              lower_bound(6)});
  zs.actlist[0] = 2;
  fresh(2);
  EXPECT_EQ(zs.rank, 2);
  zs.actlist[0] = 5;
  zefmin::decompose_active(3, 5);
  EXPECT_EQ(zs.rank, 5);
  check_invariant(5, 1e-12);
  testhost::release();
}

// An extension after a rank-deficient call moves the old dependent column
// to the end, reduces the new ones behind the independent columns and does
// not reconsider the old one.
TEST(Decompose, ExtensionAfterRankDeficientCall) {
  random_problem(5, 4, 9);
  for (int v = 1; v <= 5; v++)  // constraint 2 = -0.5 * constraint 1
    zs.cgrad[v][2] = -0.5 * zs.cgrad[0][1] * zs.cgrad[v][1] * zs.cgrad[0][2];
  set_active({lower_gen(1), lower_gen(2), upper_bound(3), lower_gen(3),
              upper_gen(4)});
  fresh(3);
  ASSERT_EQ(zs.rank, 2);
  int dep = zs.colno[3];
  EXPECT_EQ(dep, 2);
  check_invariant(3, 1e-12);

  zefmin::decompose_active(4, 5);
  EXPECT_EQ(zs.rank, 4);
  EXPECT_EQ(zs.colno[5], dep);
  EXPECT_EQ(zs.colle[5], 0.0);
  std::vector<int> newpos = {zs.colno[3], zs.colno[4]};
  std::sort(newpos.begin(), newpos.end());
  EXPECT_EQ(newpos, (std::vector<int>{4, 5}));
  check_invariant(5, 1e-12);

  // with equal remaining lengths the pivot order shows the exchange: the
  // last new column lands directly behind the independent ones
  testhost::prepare_state(5, 0, 2);
  for (int v = 1; v <= 5; v++) {
    zs.cgrad[v][1] = v == 1;
    zs.cgrad[v][2] = 2.0 * (v == 1);
  }
  set_active({lower_gen(1), lower_gen(2), lower_bound(2), lower_bound(3),
              upper_bound(4)});
  fresh(3);
  ASSERT_EQ(zs.rank, 2);
  zefmin::decompose_active(4, 5);
  EXPECT_EQ(zs.rank, 4);
  const int order[] = {0, 1, 3, 5, 4, 2};
  for (int p = 1; p <= 5; p++) EXPECT_EQ(zs.colno[p], order[p]) << p;
  check_invariant(5, 1e-12);

  // the same with more old dependent columns than new ones
  random_problem(5, 4, 10);
  for (int v = 1; v <= 5; v++) {
    zs.cgrad[v][2] = zs.cgrad[0][2] * zs.cgrad[0][1] * zs.cgrad[v][1];
    zs.cgrad[v][3] = zs.cgrad[0][3] * 3 * zs.cgrad[0][1] * zs.cgrad[v][1];
  }
  set_active({lower_gen(1), lower_gen(2), lower_gen(3), upper_gen(4)});
  fresh(3);
  ASSERT_EQ(zs.rank, 1);
  zefmin::decompose_active(4, 4);
  EXPECT_EQ(zs.rank, 2);
  EXPECT_EQ(zs.colno[2], 4);
  check_invariant(4, 1e-12);
  testhost::release();
}

TEST(Decompose, ApplyReflectionsSkipsBeyondRowCount) {
  random_problem(3, 3, 12);
  set_active({lower_gen(1), lower_gen(2), lower_gen(3)});
  fresh(3);
  Vec b = {0, 1, 2, 3}, c = b;
  // reflections 1..2 applied with only rows up to 1: reflection 2 is
  // skipped, reflection 1 acts on row 1 only
  zefmin::apply_reflections(1, 1, 2, 1, zs.qr, zs.betaq, c.data());
  double s = zs.qr[1][1] * b[1];
  EXPECT_DOUBLE_EQ(c[1], b[1] - zs.betaq[1] * s * zs.qr[1][1]);
  EXPECT_EQ(c[2], 2.0);
  EXPECT_EQ(c[3], 3.0);
  // an empty range leaves b alone
  c = b;
  zefmin::apply_reflections(-1, 3, 2, 3, zs.qr, zs.betaq, c.data());
  EXPECT_EQ(c, b);
  testhost::release();
}
