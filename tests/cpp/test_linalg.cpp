// Vector kernels and the triangular solves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "host_double.h"

using zefmin::zs;

TEST(Kernels, NormRangeScalesInsteadOfOverflowing) {
  struct Case {
    std::vector<double> x;  // x[0] unused
    int from, to;
    double expect;
  } cases[] = {
      {{0, 3, 4}, 1, 2, 5},
      {{0, 1e200, 1e200}, 1, 2, std::sqrt(2.0) * 1e200},
      {{0, 1e-200, 1e-200}, 1, 2, std::sqrt(2.0) * 1e-200},
      {{0, -1e300, 1e300, 1e300}, 1, 3, std::sqrt(3.0) * 1e300},
      {{0, 7, 3, 4, 9}, 2, 3, 5},  // only the range counts
      {{0, 3, 4}, 2, 1, 0},        // empty range
      {{0, 0, 0, 0}, 1, 3, 0},
      {{0, -2}, 1, 1, 2},
  };
  for (const Case& c : cases) {
    double v = zefmin::norm_range(c.from, c.to, c.x.data());
    EXPECT_TRUE(std::isfinite(v));
    if (c.expect == 0)
      EXPECT_EQ(v, 0.0);
    else
      EXPECT_NEAR(v / c.expect, 1.0, 4e-16) << c.from << ".." << c.to;
  }
}

TEST(Kernels, HypotWithoutOverflow) {
  struct Case {
    double p, q, expect;
  } cases[] = {
      {0, 0, 0},
      {-3, 4, 5},
      {4, -3, 5},
      {2, 2, 2 * 1.4142135623730951},
      {-2, 2, 2 * 1.4142135623730951},
      {0, -7, 7},
      {1e300, 1e300, 1e300 * 1.4142135623730951},
      {3e-300, 4e-300, 5e-300},
      {1e200, 1, 1e200},
  };
  for (const Case& c : cases) {
    double v = zefmin::hypot(c.p, c.q);
    if (c.expect == 0)
      EXPECT_EQ(v, 0.0);
    else
      EXPECT_NEAR(v / c.expect, 1.0, 4e-16) << c.p << " " << c.q;
  }
  // the equal case is the exact product
  EXPECT_EQ(zefmin::hypot(2, 2), 2 * 1.4142135623730951);
}

namespace {

// A random, well-conditioned upper triangle with its diagonal away from 0.
void random_upper(std::mt19937& gen, int k, double** m, double* diag) {
  std::uniform_real_distribution<double> off(-0.5, 0.5), dg(1.0, 3.0);
  for (int i = 1; i <= k; i++) {
    for (int j = i + 1; j <= k; j++) m[i][j] = off(gen);
    double d = dg(gen) * (i % 2 ? 1 : -1);
    if (diag)
      diag[i] = d;
    else
      m[i][i] = d;
  }
}

std::vector<double> random_vector(std::mt19937& gen, int k) {
  std::uniform_real_distribution<double> u(-2, 2);
  std::vector<double> v(k + 1, 0.0);
  for (int i = 1; i <= k; i++) v[i] = u(gen);
  return v;
}

}  // namespace

// y = D R^-1 b and R' y = D b, with D the column scales of the positions
// (cscal is indexed by column number, colno maps positions to columns).
TEST(Kernels, SolvesWithRInvertRAndRTransposed) {
  const int k = 5;
  testhost::prepare_state(k, 0, 3);
  std::mt19937 gen(7);
  // R's strict upper part is stored by columns: R(i, j) = qr[j][i]
  random_upper(gen, k, zs.qr, zs.diag);
  for (int i = 1; i <= k; i++)
    for (int j = i + 1; j <= k; j++) std::swap(zs.qr[i][j], zs.qr[j][i]);
  const int colno[] = {0, 3, 1, 5, 2, 4};
  for (int i = 1; i <= k; i++) {
    zs.colno[i] = colno[i];
    zs.cscal[i] = 0.5 + i;
  }
  auto R = [&](int i, int j) {
    return i == j ? zs.diag[i] : (i < j ? zs.qr[j][i] : 0.0);
  };
  auto D = [&](int i) { return zs.cscal[zs.colno[i]]; };
  std::vector<double> b = random_vector(gen, k), y(k + 1, 0.0);

  zefmin::solve_r(k, b.data(), y.data());
  for (int i = 1; i <= k; i++) {
    double s = 0;
    for (int j = 1; j <= k; j++) s += R(i, j) * y[j] / D(j);
    EXPECT_NEAR(s, b[i], 1e-13);
  }
  zefmin::solve_rt(k, b.data(), y.data());
  for (int i = 1; i <= k; i++) {
    double s = 0;
    for (int j = 1; j <= k; j++) s += R(j, i) * y[j];
    EXPECT_NEAR(s, D(i) * b[i], 1e-13);
  }
  // in place: the right-hand side is overwritten by the solution
  std::vector<double> ref = y, c = b;
  zefmin::solve_rt(k, c.data(), c.data());
  for (int i = 1; i <= k; i++) EXPECT_DOUBLE_EQ(c[i], ref[i]);
  zefmin::solve_r(k, b.data(), ref.data());
  c = b;
  zefmin::solve_r(k, c.data(), c.data());
  for (int i = 1; i <= k; i++) EXPECT_DOUBLE_EQ(c[i], ref[i]);

  // k = 1 and an empty system
  y.assign(k + 1, -9.0);
  zefmin::solve_r(1, b.data(), y.data());
  EXPECT_DOUBLE_EQ(y[1], b[1] / zs.diag[1] * zs.cscal[zs.colno[1]]);
  EXPECT_EQ(y[2], -9.0);
  y.assign(k + 1, -9.0);
  zefmin::solve_r(0, b.data(), y.data());
  zefmin::solve_rt(0, b.data(), y.data());
  for (int i = 0; i <= k; i++) EXPECT_EQ(y[i], -9.0);
  testhost::release();
}

// a' y = b by rows of a, alone and in blocks, gives to the bit what the
// inner products with the columns of a give, also where b begins with
// zeros (a bound's column) or is zero; a has diagonal entries of both signs.
TEST(Kernels, TransposedSolveByRowsAndInBlocksMatchesInnerProducts) {
  const int k = 9;
  testhost::prepare_state(k, 0, 0);
  std::mt19937 gen(5);
  random_upper(gen, k, zs.a, nullptr);
  std::vector<std::vector<double>> rhs = {random_vector(gen, k),
                                          std::vector<double>(k + 1, 0.0),
                                          std::vector<double>(k + 1, 0.0),
                                          random_vector(gen, k)};
  rhs[1][6] = -1.7;  // -1.7 e_6
  for (int i = 1; i <= 3; i++) rhs[3][i] = 0;
  // rhs[2] stays zero
  std::vector<std::vector<double>> block = rhs;
  double* yb[4];
  double sb[4];
  for (int r = 0; r < 4; r++) yb[r] = block[r].data();
  zefmin::solve_factor_transposed_block(zs.a, yb, sb, 4, k);
  for (int r = 0; r < 4; r++) {
    std::vector<double> ref(k + 1, 0.0), y(k + 1, 0.0);
    double sref = 0;
    for (int i = 1; i <= k; i++) {
      double s = rhs[r][i];
      for (int j = 1; j < i; j++) s -= zs.a[j][i] * ref[j];
      ref[i] = s / zs.a[i][i];
      sref += ref[i] * ref[i];
    }
    const double sy =
        zefmin::solve_factor_transposed(zs.a, rhs[r].data(), y.data(), k);
    EXPECT_EQ(sy, sref) << "rhs " << r;
    EXPECT_EQ(sb[r], sref) << "rhs " << r;
    for (int i = 1; i <= k; i++) {
      EXPECT_EQ(y[i], ref[i]) << "rhs " << r << " entry " << i;
      EXPECT_EQ(block[r][i], ref[i]) << "rhs " << r << " entry " << i;
    }
  }
  testhost::release();
}

// a x = b and a' y = b with the factor of the quasi-Newton matrix; both
// return the sum of squares of the solution and work in place.
TEST(Kernels, SolvesWithFactorInvertAAndATransposed) {
  const int k = 6;
  testhost::prepare_state(k, 0, 0);
  std::mt19937 gen(11);
  random_upper(gen, k, zs.a, nullptr);
  std::vector<double> b = random_vector(gen, k), x(k + 1, 0.0),
                      y(k + 1, 0.0);
  double sx = zefmin::solve_a(zs.a, b.data(), x.data(), k);
  double sy = zefmin::solve_factor_transposed(zs.a, b.data(), y.data(), k);
  double qx = 0, qy = 0;
  for (int i = 1; i <= k; i++) {
    double ax = 0, aty = 0;
    for (int j = i; j <= k; j++) ax += zs.a[i][j] * x[j];
    for (int j = 1; j <= i; j++) aty += zs.a[j][i] * y[j];
    EXPECT_NEAR(ax, b[i], 1e-13);
    EXPECT_NEAR(aty, b[i], 1e-13);
    qx += x[i] * x[i];
    qy += y[i] * y[i];
  }
  EXPECT_NEAR(sx, qx, 1e-13 * qx);
  EXPECT_NEAR(sy, qy, 1e-13 * qy);

  std::vector<double> c = b;
  EXPECT_DOUBLE_EQ(zefmin::solve_a(zs.a, c.data(), c.data(), k), sx);
  for (int i = 1; i <= k; i++) EXPECT_DOUBLE_EQ(c[i], x[i]);
  c = b;
  EXPECT_DOUBLE_EQ(
      zefmin::solve_factor_transposed(zs.a, c.data(), c.data(), k), sy);
  for (int i = 1; i <= k; i++) EXPECT_DOUBLE_EQ(c[i], y[i]);

  // a = 2 I, b = (2, 4): x = (1, 2), sum of squares 5
  for (int i = 1; i <= k; i++)
    for (int j = i; j <= k; j++) zs.a[i][j] = i == j ? 2 : 0;
  double b2[] = {0, 2, 4};
  double x2[3];
  EXPECT_DOUBLE_EQ(zefmin::solve_a(zs.a, b2, x2, 2), 5.0);
  EXPECT_DOUBLE_EQ(x2[1], 1.0);
  EXPECT_DOUBLE_EQ(x2[2], 2.0);

  // empty systems leave the output alone and return 0
  x.assign(k + 1, -9.0);
  EXPECT_EQ(zefmin::solve_a(zs.a, b.data(), x.data(), 0), 0.0);
  EXPECT_EQ(zefmin::solve_factor_transposed(zs.a, b.data(), x.data(), 0), 0.0);
  for (int i = 0; i <= k; i++) EXPECT_EQ(x[i], -9.0);
  testhost::release();
}
