// Quasi-Newton update of the factor a: the updated matrix, damping, the
// Pantoja-Mayne modification, the restarts and the history record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host_double.h"
#include "report_capture.h"

using zefmin::zs;

namespace {

using Vec = std::vector<double>;  // 1-based, element 0 unused
using Mat = std::vector<Vec>;

double dot(const Vec& p, const Vec& q) {
  double s = 0;
  for (size_t i = 1; i < p.size(); i++) s += p[i] * q[i];
  return s;
}

Vec times(const Mat& m, const Vec& v) {
  Vec r(v.size(), 0.0);
  for (size_t i = 1; i < v.size(); i++)
    for (size_t j = 1; j < v.size(); j++) r[i] += m[i][j] * v[j];
  return r;
}

// a'a from the upper triangle (with the diagonal) of the state's factor.
Mat metric() {
  const int n = zs.n;
  Mat m(n + 1, Vec(n + 1, 0.0));
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++)
      for (int k = 1; k <= std::min(i, j); k++) m[i][j] += zs.a[k][i] * zs.a[k][j];
  return m;
}

double hist(int c) { return zs.itinfo[zs.step_nr][c]; }

struct Bfgs : ::testing::Test {
  Mat A;  // a'a before the update
  Vec s, y;

  // n variables, the given upper triangle of a (row-wise, n(n+1)/2 values),
  // step s and gradient difference y; marker values below the diagonal.
  void setup(int n, int nlin, const Vec& upper, const Vec& step,
             const Vec& ydiff) {
    testhost::prepare_state(n, nlin, 0);
    testhost::reset_host();
    zs.step_nr = 3;
    int p = 0;
    for (int i = 1; i <= n; i++)
      for (int j = i; j <= n; j++) zs.a[i][j] = upper[p++];
    for (int i = 2; i <= n; i++) zs.a[i][i - 1] = 100 + i;
    s = Vec(n + 1, 0.0);
    y = Vec(n + 1, 0.0);
    for (int i = 1; i <= n; i++) {
      s[i] = zs.difx[i] = step[i - 1];
      y[i] = ydiff[i - 1];
      zs.gphi0[i] = 0.5 * i;
      zs.gphi1[i] = zs.gphi0[i] + y[i];
      y[i] = zs.gphi1[i] - zs.gphi0[i];  // the difference as the state has it
    }
    zs.dnorm = 0.5;
    A = metric();
  }

  // Expected metric after a BFGS update with gradient difference g.
  Mat bfgs(const Vec& g) const {
    Vec As = times(A, s);
    double sAs = dot(s, As), gs = dot(g, s);
    Mat m = A;
    for (size_t i = 1; i < s.size(); i++)
      for (size_t j = 1; j < s.size(); j++)
        m[i][j] += g[i] * g[j] / gs - As[i] * As[j] / sAs;
    return m;
  }

  void expect_metric(const Mat& want) {
    Mat got = metric();
    double scale = 0;
    for (size_t i = 1; i < want.size(); i++)
      for (size_t j = 1; j < want.size(); j++)
        scale = std::max(scale, std::fabs(want[i][j]));
    for (size_t i = 1; i < want.size(); i++)
      for (size_t j = 1; j < want.size(); j++)
        EXPECT_NEAR(got[i][j], want[i][j], 1e-13 * scale) << i << "," << j;
  }

  void expect_markers() {
    for (int i = 2; i <= zs.n; i++) EXPECT_EQ(zs.a[i][i - 1], 100.0 + i);
  }

  void TearDown() override { testhost::release(); }
};

const Vec kUpper4 = {1.5, 0.3, -0.2, 0.1,  // row 1
                     2.0, 0.4,  -0.5,      // row 2
                     1.0, 0.25,            // row 3
                     3.0};                 // row 4
const Vec kStep4 = {1, -0.5, 0.25, 2};

TEST_F(Bfgs, PlainUpdateSatisfiesSecantCondition) {
  setup(4, 0, kUpper4, kStep4, {0, 0, 0, 0});
  // y = A s + a perturbation keeps the curvature well above 0.2 s'As
  Vec As = times(A, s);
  for (int i = 1; i <= 4; i++) {
    y[i] = As[i] + 0.3 * i - 0.5;
    zs.gphi1[i] = zs.gphi0[i] + y[i];
    y[i] = zs.gphi1[i] - zs.gphi0[i];
  }
  double sAs = dot(s, As), ys = dot(y, s);
  ASSERT_GT(ys, 0.2 * sAs);
  zefmin::bfgs_update();
  expect_metric(bfgs(y));
  Vec Ms = times(metric(), s);
  for (int i = 1; i <= 4; i++) EXPECT_NEAR(Ms[i], y[i], 1e-13 * std::fabs(sAs));
  EXPECT_EQ(hist(zefmin::IT_HESSTYPE), 2.0);
  EXPECT_DOUBLE_EQ(hist(zefmin::IT_MODBFGS), ys / sAs);
  EXPECT_EQ(hist(zefmin::IT_MODNR), 1.0);
  expect_markers();
}

TEST_F(Bfgs, PowellDamping) {
  // curvature below 0.2 s'As, also negative: y is replaced by
  // theta*y + (1 - theta)*A s with theta = 0.8 s'As / (s'As - y's)
  for (double factor : {0.1, -1.0, 0.0}) {
    SCOPED_TRACE(factor);
    setup(4, 0, kUpper4, kStep4, {0, 0, 0, 0});
    Vec As = times(A, s);
    double sAs = dot(s, As);
    // y = factor * A s + a part orthogonal to s
    Vec q = {0, 1, 2, 0, 0};
    double qs = dot(q, s) / dot(s, s);
    for (int i = 1; i <= 4; i++) {
      y[i] = factor * As[i] + (q[i] - qs * s[i]);
      zs.gphi1[i] = zs.gphi0[i] + y[i];
      y[i] = zs.gphi1[i] - zs.gphi0[i];
    }
    double ys = dot(y, s);
    double theta = 0.8 * sAs / (sAs - ys);
    Vec yd(5, 0.0);
    for (int i = 1; i <= 4; i++) yd[i] = theta * y[i] + (1 - theta) * As[i];
    EXPECT_NEAR(dot(yd, s), 0.2 * sAs, 1e-14 * sAs);
    zefmin::bfgs_update();
    expect_metric(bfgs(yd));
    Vec Ms = times(metric(), s);
    for (int i = 1; i <= 4; i++) EXPECT_NEAR(Ms[i], yd[i], 1e-13 * sAs);
    EXPECT_NEAR(dot(Ms, s), 0.2 * sAs, 1e-13 * sAs);
    EXPECT_EQ(hist(zefmin::IT_HESSTYPE), 3.0);
    EXPECT_DOUBLE_EQ(hist(zefmin::IT_MODBFGS), 0.2);
    EXPECT_DOUBLE_EQ(hist(zefmin::IT_MODNR), theta);
    expect_markers();
    testhost::release();
  }
}

TEST_F(Bfgs, OneVariable) {
  // a = 2 (A = 4), s = 1
  struct Case {
    double y, metric, type, mod, theta;
  };
  const Case cases[] = {
      {3, 4 + 9.0 / 3 - 4, 2, 0.75, 1},
      // damped: theta = 0.8*4/5, y = 0.64*(-1) + 0.36*4 = 0.8 = 0.2*4
      {-1, 4 + 0.64 / 0.8 - 4, 3, 0.2, 0.64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    setup(1, 0, {2}, {1}, {c.y});
    zefmin::bfgs_update();
    EXPECT_NEAR(zs.a[1][1] * zs.a[1][1], c.metric, 1e-14);
    EXPECT_EQ(hist(zefmin::IT_HESSTYPE), c.type);
    EXPECT_DOUBLE_EQ(hist(zefmin::IT_MODBFGS), c.mod);
    EXPECT_DOUBLE_EQ(hist(zefmin::IT_MODNR), c.theta);
    testhost::release();
  }
}

TEST_F(Bfgs, ZeroGradientDifference) {
  setup(2, 0, {1, 0.5, 2}, {1, 1}, {0, 0});
  zs.silent = 0;
  zs.nofiles = 0;
  zs.mesfile = std::tmpfile();
  zs.itinfo[3][zefmin::IT_HESSTYPE] = 9;
  zs.itinfo[3][zefmin::IT_MODBFGS] = 9;
  zs.itinfo[3][zefmin::IT_MODNR] = 9;
  zefmin::bfgs_update();
  EXPECT_EQ(hist(zefmin::IT_HESSTYPE), 0.0);
  EXPECT_EQ(hist(zefmin::IT_MODBFGS), 0.0);
  EXPECT_EQ(hist(zefmin::IT_MODNR), 0.0);
  EXPECT_EQ(zs.a[1][2], 0.5);
  EXPECT_EQ(zs.a[2][2], 2.0);
  std::fflush(zs.mesfile);
  std::rewind(zs.mesfile);
  char buf[256] = {0};
  size_t k = std::fread(buf, 1, sizeof buf - 1, zs.mesfile);
  EXPECT_EQ(std::string(buf, k), "step=3\nno update since o8bfgs_dg=0\n");
}

TEST_F(Bfgs, RestartTests) {
  struct Case {
    const char* what;
    Vec upper, step, ydiff;
  };
  const Case cases[] = {
      // (max diag)^2 / (min diag)^2 ~ 1e12 >= 1/rho1
      {"ill-conditioned factor", {1, 0, 1e-6}, {1, 1}, {1, 1}},
      {"zero diagonal element", {1, 0.5, 0}, {1, 1}, {1, 1}},
      // a s = (0, 1) although |s| ~ 1e3: s'As <= rho1 |s|^2 |a|_F^2
      {"step in a direction of tiny curvature", {1, 1e3, 1}, {-1e3, 1}, {1, 1}},
      // the update itself is fine, but A + yy' - zz' = diag(1e11, 1)
      {"ill-conditioned result", {1, 0, 1}, {1, 0}, {1e11, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup(2, 0, c.upper, c.step, c.ydiff);
    zs.idscale = 2;
    zs.silent = 0;
    zs.te2 = 1;
    zs.intakt = 1;
    zefmin::bfgs_update();
    EXPECT_EQ(hist(zefmin::IT_HESSTYPE), -1.0);
    EXPECT_EQ(hist(zefmin::IT_COND_H), 1.0);
    for (int i = 1; i <= 2; i++)
      for (int j = 1; j <= 2; j++) EXPECT_EQ(zs.a[i][j], i == j ? 2.0 : 0.0);
    EXPECT_EQ(zs.adiag[1], 2.0);
    EXPECT_EQ(zs.adiag[2], 2.0);
    EXPECT_EQ(testhost::console, "restart with scaled unit matrix\n");
    testhost::release();
  }
}

TEST_F(Bfgs, RestartMetricWithoutTrace) {
  setup(3, 0, {1, 2, 3, 4, 5, 6}, {1, 1, 1}, {1, 1, 1});
  zs.idscale = 0.5;
  zs.step_nr = 0;
  zefmin::restart_metric();
  for (int i = 1; i <= 3; i++) {
    EXPECT_EQ(zs.adiag[i], 0.5);
    for (int j = 1; j <= 3; j++) EXPECT_EQ(zs.a[i][j], i == j ? 0.5 : 0.0);
  }
  EXPECT_EQ(zs.itinfo[0][zefmin::IT_HESSTYPE], -1.0);
  EXPECT_EQ(zs.itinfo[0][zefmin::IT_COND_H], 1.0);
  EXPECT_EQ(testhost::console, "");
}

// Active sides for the Pantoja-Mayne tests with n = 3: the upper bound of
// variable 2 (side 4) and the upper side of the linear constraint 1
// (side 2(n + 1) = 8) with gradient g and normalizer |g|.
void activate(const Vec& g) {
  zs.actlist[0] = 2;
  zs.actlist[1] = 4;
  zs.actlist[2] = 8;
  zs.cgrad[0][1] = -1;
  double nn = 0;
  for (int v = 1; v <= 3; v++) {
    zs.cgrad[v][1] = g[v];
    nn += g[v] * g[v];
  }
  zs.normgrad[1] = std::sqrt(nn);
  zs.xsc[2] = 1.5;
}

// N~ N~' s for the sides of `activate`: the scaled gradients are
// -xsc[2] e2 and -g/|g|.
Vec projected(const Vec& g, const Vec& s) {
  Vec r(4, 0.0);
  r[2] += 1.5 * 1.5 * s[2];
  double gn = std::sqrt(dot(g, g)), gs = dot(g, s) / gn;
  for (int v = 1; v <= 3; v++) r[v] += g[v] / gn * gs;
  return r;
}

const Vec kUpper3 = {2, 0.5, -0.25, 1.5, 0.2, 1};
const Vec kStep3 = {0.5, -1, 0.75};
const Vec kGrad = {0, 3, 0, 4};

TEST_F(Bfgs, PantojaMayneWithSufficientCurvature) {
  setup(3, 1, kUpper3, kStep3, {0, 0, 0});
  Vec As = times(A, s);
  for (int i = 1; i <= 3; i++) {
    y[i] = 0.1 * As[i];  // y's > 0 but far below 0.2 s'As: no damping here
    zs.gphi1[i] = zs.gphi0[i] + y[i];
    y[i] = zs.gphi1[i] - zs.gphi0[i];
  }
  activate(kGrad);
  zefmin::bfgs_update();
  expect_metric(bfgs(y));
  EXPECT_EQ(hist(zefmin::IT_HESSTYPE), 1.0);
  EXPECT_EQ(hist(zefmin::IT_MODBFGS), 0.25);  // min(dnorm^2, 0.5)
  EXPECT_EQ(hist(zefmin::IT_MODNR), 0.0);
  expect_markers();
}

TEST_F(Bfgs, PantojaMayneModification) {
  // negative curvature: y is modified by xsik * (N~N~'s + tk s)
  setup(3, 1, kUpper3, kStep3, {0, 0, 0});
  Vec As = times(A, s);
  for (int i = 1; i <= 3; i++) {
    y[i] = -0.5 * As[i];
    zs.gphi1[i] = zs.gphi0[i] + y[i];
    y[i] = zs.gphi1[i] - zs.gphi0[i];
  }
  activate(kGrad);
  zs.dnorm = 2;  // tk = 0.5
  const double tk = 0.5;
  Vec P = projected(kGrad, s);
  double b2 = dot(s, s), un2 = dot(P, s);  // |N~'s|^2 = s'N~N~'s
  double ys = dot(y, s);
  double xsik = (tk * b2 + std::fabs(ys)) / (un2 + tk * b2) + 1;
  Vec ym(4, 0.0);
  for (int i = 1; i <= 3; i++) ym[i] = y[i] + xsik * (P[i] + tk * s[i]);
  zefmin::bfgs_update();
  expect_metric(bfgs(ym));
  Vec Ms = times(metric(), s);
  for (int i = 1; i <= 3; i++) EXPECT_NEAR(Ms[i], ym[i], 1e-12);
  EXPECT_EQ(hist(zefmin::IT_HESSTYPE), 1.0);
  EXPECT_EQ(hist(zefmin::IT_MODBFGS), tk);
  EXPECT_DOUBLE_EQ(hist(zefmin::IT_MODNR), xsik);
  expect_markers();
}

TEST_F(Bfgs, UpdateThatIsNotFiniteIsSkipped) {
  // W = 0 in the Pantoja-Mayne branch: a step orthogonal to the active
  // gradients (gdx = 0) with dnorm = 0 (tk = 0) and negative curvature makes
  // xsik = |ys| / 0; the factor must keep its finite value
  setup(3, 1, kUpper3, {0.5, 0, -0.375}, {0, 0, 0});
  Vec As = times(A, s);
  for (int i = 1; i <= 3; i++) {
    y[i] = -0.5 * As[i];
    zs.gphi1[i] = zs.gphi0[i] + y[i];
  }
  activate(kGrad);  // bound side of x2 and g = (3, 0, 4): both orthogonal to s
  zs.dnorm = 0;
  Mat before = metric();
  zefmin::bfgs_update();
  expect_metric(before);
  for (int i = 1; i <= 3; i++)
    for (int j = i; j <= 3; j++) EXPECT_TRUE(std::isfinite(zs.a[i][j]));
  EXPECT_EQ(hist(zefmin::IT_HESSTYPE), 0.0);
  EXPECT_EQ(hist(zefmin::IT_MODBFGS), 0.0);
  EXPECT_EQ(hist(zefmin::IT_MODNR), 0.0);
  expect_markers();
}

TEST_F(Bfgs, PantojaMayneFallsBackToDampedUpdate) {
  // A = 1e-8 I and a negligible y: the modified vector is huge compared
  // with the damped one (which is about 0.2 A s), so the damped BFGS vector
  // is used.
  setup(3, 1, {1e-4, 0, 0, 1e-4, 0, 1e-4}, kStep3, {0, 0, 0});
  for (int i = 1; i <= 3; i++) zs.gphi0[i] = zs.gphi1[i] = 0;
  y[1] = zs.gphi1[1] = 1e-20;
  activate(kGrad);
  Vec As = times(A, s);
  double sAs = dot(s, As), ys = dot(y, s);
  double theta = 0.8 * sAs / (sAs - ys);
  Vec yd(4, 0.0);
  for (int i = 1; i <= 3; i++) yd[i] = theta * y[i] + (1 - theta) * As[i];
  zefmin::bfgs_update();
  expect_metric(bfgs(yd));
  EXPECT_EQ(hist(zefmin::IT_HESSTYPE), 3.0);
  EXPECT_DOUBLE_EQ(hist(zefmin::IT_MODBFGS), 0.2);
  EXPECT_DOUBLE_EQ(hist(zefmin::IT_MODNR), theta);
}


// Updates that cannot be carried out, with an active bound on x1 (or x2):
// a negative curvature so large (y's = -1e17 for a unit step) that the
// modified curvature cancels to zero or below leaves a and the record
// alone; a y almost orthogonal to s (y's = 1e-16 against |y| = 1e-6) makes
// the increase so steep that the decrease would leave A singular (sigma
// reaches 1), and the factor is restarted instead.
TEST_F(Bfgs, UpdatesThatCannotBeCarriedOut) {
  // n, the active bound side, s, y, and whether a restart follows
  const struct {
    const char* what;
    int n, side;
    Vec s, y;
    int restart;
  } cases[] = {
      {"curvature beyond repair", 1, 1, {0, 1}, {0, -1e17}, 0},
      {"decrease would lose definiteness", 2, 3, {0, 1, 0}, {0, 1e-16, 1e-6}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testhost::prepare_report_state(c.n, 0, 0);
    zs.step_nr = 3;
    zs.idscale = 0.5;
    zs.dnorm = 1;
    for (int i = 1; i <= c.n; i++) {
      zs.difx[i] = c.s[i];
      zs.gphi0[i] = 0;
      zs.gphi1[i] = c.y[i];
    }
    if (c.n == 2) zs.a[1][2] = 0.25;
    zs.actlist[0] = 1;
    zs.actlist[1] = c.side;
    zs.itinfo[3][zefmin::IT_HESSTYPE] = 77;  // marks an unwritten record
    zefmin::bfgs_update();
    EXPECT_EQ(hist(zefmin::IT_HESSTYPE), c.restart ? -1.0 : 77.0);
    const double d = c.restart ? 0.5 : 1;
    for (int i = 1; i <= c.n; i++) EXPECT_EQ(zs.a[i][i], d) << i;
    if (c.n == 2) {
      EXPECT_EQ(zs.a[1][2], c.restart ? 0 : 0.25);
    }
    EXPECT_EQ(testhost::take_mes().find("no update"), std::string::npos);
  }
}

}  // namespace
