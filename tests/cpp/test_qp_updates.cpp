// Working-set updates of the dual QP: J and R must keep describing the
// working set through additions and removals (J' G J = I, J1' N = R,
// J2' N = 0), and the step directions must split np as G z + N rq.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "host_double.h"

using zefmin::zs;

namespace {

typedef std::vector<std::vector<double>> Mat;

// A random upper-triangular factor with a safe diagonal, in zs.a (m x m)
// and as the dense G = a'a.
Mat random_factor(int m, std::mt19937& gen) {
  std::uniform_real_distribution<double> off(-0.5, 0.5), dia(0.8, 1.6);
  for (int i = 1; i <= m; i++)
    for (int j = 1; j <= m; j++) zs.a[i][j] = j < i ? 0 : (j == i ? dia(gen) : off(gen));
  Mat g(m + 1, std::vector<double>(m + 1, 0));
  for (int i = 1; i <= m; i++)
    for (int j = 1; j <= m; j++)
      for (int k = 1; k <= m; k++) g[i][j] += zs.a[k][i] * zs.a[k][j];
  return g;
}

// Fresh J = a^-1 over the whole nqvar, empty working set.
void start(int m) {
  zs.nqvar = m;
  zs.iq = 0;
  zs.rmax = zs.rmin = 1;
  for (int i = 1; i <= m; i++)
    for (int j = 1; j <= m; j++) zs.xj[i][j] = zs.r[i][j] = 0;
  zefmin::invert_upper_into(m, zs.a, m, zs.xj);
}

double max_dev_orthonormal(const Mat& g, int m) {
  double dev = 0;
  for (int p = 1; p <= m; p++)
    for (int q = 1; q <= m; q++) {
      double s = 0;
      for (int i = 1; i <= m; i++)
        for (int j = 1; j <= m; j++) s += zs.xj[i][p] * g[i][j] * zs.xj[j][q];
      dev = std::fmax(dev, std::fabs(s - (p == q ? 1 : 0)));
    }
  return dev;
}

// max |(J' N)[i][l] - R[i][l]| over all rows i and working-set columns l,
// with R taken as zero below the diagonal and below row iq.
double max_dev_factor(const std::vector<std::vector<double>>& normals, int m) {
  double dev = 0;
  for (int l = 1; l <= zs.iq; l++)
    for (int i = 1; i <= m; i++) {
      double s = 0;
      for (int j = 1; j <= m; j++) s += zs.xj[j][i] * normals[l - 1][j];
      double rv = i <= l ? zs.r[i][l] : 0;
      dev = std::fmax(dev, std::fabs(s - rv));
    }
  return dev;
}

void add(const std::vector<double>& v, int m) {
  for (int j = 1; j <= m; j++) zs.np[j] = v[j];
  zefmin::qp_step_directions(zs.zq);
  zefmin::qp_add_constraint();
}

}  // namespace

TEST(QpUpdates, InvertUpperIntoTrailingBlock) {
  testhost::prepare_state(3, 0, 0);
  zefmin::alloc_dual_qp_work();  // xj and r, taken by o8qpdu on entry
  std::mt19937 gen(3);
  random_factor(3, gen);
  const int size = 5;
  for (int i = 0; i <= size; i++)
    for (int j = 0; j <= size; j++) zs.xj[i][j] = 7;
  zefmin::invert_upper_into(3, zs.a, size, zs.xj);
  // a * T = I on the block rows/columns 3..5
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      double s = 0;
      for (int k = i; k <= j; k++) s += zs.a[i][k] * zs.xj[2 + k][2 + j];
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-14);
    }
  // nothing outside the upper triangle of the block is written
  for (int i = 1; i <= size; i++)
    for (int j = 1; j <= size; j++)
      if (i <= 2 || j <= 2 || i > j) {
        EXPECT_EQ(zs.xj[i][j], 7) << i << "," << j;
      }
  zefmin::invert_upper_into(0, zs.a, size, zs.xj);  // count 0: no effect
  EXPECT_EQ(zs.xj[3][3], 1 / zs.a[1][1]);
}

TEST(QpUpdates, AddsAndDropsKeepJAndRConsistent) {
  const int m = 6;
  testhost::prepare_state(m, 0, 0);
  zefmin::alloc_dual_qp_work();  // xj and r, taken by o8qpdu on entry
  std::mt19937 gen(11);
  std::normal_distribution<double> nd;
  Mat g = random_factor(m, gen);
  start(m);
  EXPECT_LT(max_dev_orthonormal(g, m), 1e-13);

  std::vector<std::vector<double>> normals;
  for (int l = 1; l <= 4; l++) {
    std::vector<double> v(m + 1, 0);
    for (int j = 1; j <= m; j++) v[j] = nd(gen);
    normals.push_back(v);
    add(v, m);
    ASSERT_EQ(zs.iq, l);
    EXPECT_LT(max_dev_orthonormal(g, m), 1e-12);
    EXPECT_LT(max_dev_factor(normals, m), 1e-12);
  }
  for (int l = 1; l <= 4; l++) zs.aiq[l] = 10 + l;
  zs.aiq[5] = 99;  // the entry being added rides along behind the set
  for (int l = 1; l <= 5; l++) zs.ud[l] = 0.5 * l;

  // drop the second entry: list, multipliers and factors shift together
  zefmin::qp_drop_constraint(zs.aiq, 12);
  normals.erase(normals.begin() + 1);
  ASSERT_EQ(zs.iq, 3);
  const int want_list[] = {11, 13, 14, 99, 0};
  const double want_ud[] = {0.5, 1.5, 2.0, 2.5, 0};
  for (int l = 1; l <= 5; l++) {
    EXPECT_EQ(zs.aiq[l], want_list[l - 1]) << l;
    EXPECT_EQ(zs.ud[l], want_ud[l - 1]) << l;
  }
  EXPECT_LT(max_dev_orthonormal(g, m), 1e-12);
  EXPECT_LT(max_dev_factor(normals, m), 1e-12);
  for (int l = 1; l <= zs.iq; l++)
    for (int i = l + 1; i <= m; i++) EXPECT_EQ(zs.r[i][l], 0) << i << "," << l;
  double mx = 0, mn = 1e300;
  for (int l = 1; l <= 3; l++) {
    mx = std::fmax(mx, std::fabs(zs.r[l][l]));
    mn = std::fmin(mn, std::fabs(zs.r[l][l]));
  }
  EXPECT_EQ(zs.rmax, mx);
  EXPECT_EQ(zs.rmin, mn);

  // step directions for a new normal: np = G z + N rq and N' z = 0
  std::vector<double> v(m + 1, 0);
  for (int j = 1; j <= m; j++) v[j] = zs.np[j] = nd(gen);
  zefmin::qp_step_directions(zs.zq);
  zefmin::qp_dual_direction(zs.rq);
  for (int i = 1; i <= m; i++) {
    double s = 0;
    for (int j = 1; j <= m; j++) s += g[i][j] * zs.zq[j];
    for (int l = 1; l <= zs.iq; l++) s += normals[l - 1][i] * zs.rq[l];
    EXPECT_NEAR(s, v[i], 1e-12);
  }
  for (int l = 1; l <= zs.iq; l++) {
    double s = 0;
    for (int j = 1; j <= m; j++) s += normals[l - 1][j] * zs.zq[j];
    EXPECT_NEAR(s, 0, 1e-12);
  }

  // drop the last entry (no rotation), then the rest down to the empty set
  zefmin::qp_drop_constraint(zs.aiq, 14);
  normals.pop_back();
  EXPECT_EQ(zs.iq, 2);
  EXPECT_LT(max_dev_factor(normals, m), 1e-12);
  zefmin::qp_drop_constraint(zs.aiq, 11);
  zefmin::qp_drop_constraint(zs.aiq, 13);
  EXPECT_EQ(zs.iq, 0);
  EXPECT_EQ(zs.rmax, 1);
  EXPECT_EQ(zs.rmin, 1);
  EXPECT_LT(max_dev_orthonormal(g, m), 1e-12);
}

TEST(QpUpdates, FillingTheLastColumnNeedsNoRotation) {
  const int m = 3;
  testhost::prepare_state(m, 0, 0);
  zefmin::alloc_dual_qp_work();  // xj and r, taken by o8qpdu on entry
  std::mt19937 gen(5);
  std::normal_distribution<double> nd;
  random_factor(m, gen);
  start(m);
  std::vector<double> v(m + 1, 0);
  for (int l = 1; l <= 2; l++) {
    for (int j = 1; j <= m; j++) v[j] = nd(gen);
    add(v, m);
  }
  double j_before[4][4];
  for (int i = 1; i <= m; i++)
    for (int j = 1; j <= m; j++) j_before[i][j] = zs.xj[i][j];
  for (int j = 1; j <= m; j++) v[j] = nd(gen);
  add(v, m);  // iq + 1 = nqvar
  EXPECT_EQ(zs.iq, 3);
  for (int i = 1; i <= m; i++) {
    EXPECT_EQ(zs.r[i][3], zs.ddual[i]);
    for (int j = 1; j <= m; j++) EXPECT_EQ(zs.xj[i][j], j_before[i][j]);
  }
}

// The rotations are reflections [c s; s -c]: the kept element takes the
// sign of the one it replaces, a pair (p, 0) flips the second column, and
// an exactly zero pair is skipped.
TEST(QpUpdates, RotationSignsAndSkippedPairs) {
  const int m = 3;
  testhost::prepare_state(m, 0, 0);
  zefmin::alloc_dual_qp_work();  // xj and r, taken by o8qpdu on entry
  start(m);  // a = I, so J = I
  std::vector<double> v = {0, 1, 0, 0};
  add(v, m);
  EXPECT_EQ(zs.r[1][1], 1);
  EXPECT_EQ(zs.xj[1][1], 1);
  EXPECT_EQ(zs.xj[2][2], -1);  // (1, 0): column 2 flipped
  EXPECT_EQ(zs.xj[3][3], 1);   // (0, 0): skipped

  start(m);
  v = {0, -3, 0, 4};
  add(v, m);
  EXPECT_DOUBLE_EQ(zs.r[1][1], -5);  // p < 0 gives -f
  EXPECT_EQ(zs.rmax, 5);
  EXPECT_EQ(zs.rmin, 5);
  EXPECT_EQ(zs.ddual[2], 0);
  EXPECT_EQ(zs.ddual[3], 0);
}
