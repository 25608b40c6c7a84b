// Quasi-Newton update of the factor a (A = a'a) after an accepted step.
//
// Without active constraints the gradient difference is damped in Powell's
// manner so that y's >= 0.2 s'As; with active constraints the Pantoja-Mayne
// modification adds a multiple of N~N~'s + tk*s when the curvature is too
// small. The factor itself is updated by a rank-one increase (yupd) and a
// rank-one decrease (zupd) with plane rotations, so that A stays positive
// definite; when that fails or a becomes ill-conditioned the metric is reset.
#include <cmath>

#include "../solver/solver.h"
#include "../linalg/linalg.h"
#include "sqp.h"
#include "../report/report.h"

namespace zefmin {

namespace {

double dot(const double* p, const double* q, int n) {
  double s = 0;
  for (int i = 1; i <= n; i++) s += p[i] * q[i];
  return s;
}

void record(double type, double mod, double nr) {
  double* row = zs.itinfo[zs.step_nr];
  row[IT_HESSTYPE] = type;
  row[IT_MODBFGS] = mod;
  row[IT_MODNR] = nr;
}

// Powell damping of y against adx = A s: returns theta, replaces y by
// theta*y + (1 - theta)*adx when the curvature y's is below 0.2 s'As and
// stores the resulting y's in *ys.
double damp(double* y, double sAs, double* ys) {
  const int n = zs.n;
  double theta = 1;
  if (0.2 * sAs > *ys) {
    theta = 0.8 * sAs / (sAs - *ys);
    for (int i = 1; i <= n; i++) y[i] = theta * y[i] + (1 - theta) * zs.adx[i];
    *ys = dot(y, zs.difx, n);
  }
  return theta;
}

// a'a <- a'a + yupd*yupd' by rotating a'^-1 yupd into the first unit vector.
void rank_one_increase() {
  const int n = zs.n;
  double** a = zs.a;
  double* v = zs.updw1;
  double sigma = solve_factor_transposed(a, zs.yupd, v, n);
  double alpha = std::sqrt(1 + sigma);
  for (int l = n; l >= 2; l--) {
    double p = v[l - 1], q = v[l];
    if (q == 0) continue;
    double h = hypot(p, q);
    v[l - 1] = h;
    double c = p / h, s = -q / h;
    a[l][l - 1] = s * a[l - 1][l - 1];
    a[l - 1][l - 1] = c * a[l - 1][l - 1];
    for (int j = l; j <= n; j++) {
      double x = a[l - 1][j], z = a[l][j];
      a[l][j] = s * x + c * z;
      a[l - 1][j] = c * x - s * z;
    }
  }
  for (int j = 1; j <= n; j++) a[1][j] *= alpha;
  // back from upper Hessenberg to triangular form
  for (int m = 1; m <= n - 1; m++) {
    double d = a[m][m], e = -a[m + 1][m];
    double h = hypot(d, e);
    if (h == 0) continue;
    double c = d / h, s = e / h;
    a[m][m] = h;
    a[m + 1][m] = 0;
    for (int j = m + 1; j <= n; j++) {
      double x = a[m][j], z = a[m + 1][j];
      a[m][j] = c * x - s * z;
      a[m + 1][j] = s * x + c * z;
    }
  }
}

// a'a <- a'a - zupd*zupd'; returns 0 (and leaves a alone) when the result
// would not be positive definite.
int rank_one_decrease() {
  const int n = zs.n;
  double** a = zs.a;
  double* v = zs.updw1;
  double* t = zs.updw2;
  double sigma = solve_factor_transposed(a, zs.zupd, v, n);
  if (sigma >= 1) return 0;
  for (int i = 1; i <= n; i++) t[i] = 0;
  double w = std::sqrt(std::fabs(1 - sigma));
  for (int l = n; l >= 1; l--) {
    double J = w, K = v[l];
    w = hypot(J, K);
    if (w == 0) continue;
    double E = J / w, F = K / w;
    t[l] = F * a[l][l];
    a[l][l] = E * a[l][l];
    for (int j = l + 1; j <= n; j++) {
      double g = a[l][j], y = t[j];
      t[j] = F * g + E * y;
      a[l][j] = E * g - F * y;
    }
  }
  return 1;
}

}  // namespace

void restart_metric() {
  const int n = zs.n;
  for (int i = 1; i <= n; i++) {
    for (int j = 1; j <= n; j++) zs.a[i][j] = 0;
    zs.a[i][i] = zs.idscale;
    zs.adiag[i] = zs.idscale;
  }
  zs.itinfo[zs.step_nr][IT_HESSTYPE] = -1;
  zs.itinfo[zs.step_nr][IT_COND_H] = 1;
  // (restarts in a row, each within two steps of the one before)
  if (zs.restart_step > 0 && zs.step_nr - zs.restart_step <= 2)
    zs.restart_run++;
  else
    zs.restart_run = 0;
  zs.restart_step = zs.step_nr;
  if (trace_on()) tracecase(TR_RESTART_METRIC);
}

void bfgs_update() {
  const int n = zs.n;
  const int nr = zs.actlist[0];
  double** a = zs.a;
  double* s = zs.difx;
  double* y = zs.dg;
  interrupt_point(static_cast<double>(n) * n);

  for (int i = 1; i <= n; i++) y[i] = zs.gphi1[i] - zs.gphi0[i];
  if (n <= 0 || norm_range(1, n, y) == 0) {
    record(0, 0, 0);
    if (messages_on()) putmsg(MSG_NO_UPDATE);
    return;
  }

  // rdx = a s, adx = a' rdx = A s
  for (int j = 1; j <= n; j++) {
    double t = 0;
    for (int k = j; k <= n; k++) t += a[j][k] * s[k];
    zs.rdx[j] = t;
  }
  for (int i = 1; i <= n; i++) {
    double t = 0;
    for (int j = 1; j <= i; j++) t += a[j][i] * zs.rdx[j];
    zs.adx[i] = t;
  }

  // gdx = N~' s over the active sides, general gradients normalized
  for (int j = 1; j <= nr; j++) {
    int c = zs.actlist[j];
    if (c <= 2 * n) {
      int i = (c + 1) / 2;
      double t = zs.xsc[i] * s[i];
      zs.gdx[j] = c % 2 == 0 ? -t : t;
    } else {
      int k = (c - 2 * n + 1) / 2;
      double t = 0;
      for (int v = 1; v <= n; v++) t += zs.cgrad[v][k] * s[v];
      zs.gdx[j] = zs.cgrad[0][k] * t / zs.normgrad[k];
    }
  }

  double b = norm_range(1, n, s);
  double tk = std::fmin(zs.dnorm * zs.dnorm, 0.5);
  double F = 0, m = std::fabs(a[1][1]);
  for (int k = 1; k <= n; k++) {
    for (int j = 1; j <= k; j++) F += a[j][k] * a[j][k];
    m = std::fmin(m, std::fabs(a[k][k]));
  }
  double kappa = m != 0 ? F / (m * m) : zs.eps / zs.tol;
  double rn = norm_range(1, n, zs.rdx);
  double sAs = rn * rn;
  double ys = dot(y, s, n);

  if (sAs <= zs.rho1 * b * b * F || kappa >= 1 / zs.rho1) {
    restart_metric();
    return;
  }

  double rsas = std::sqrt(sAs);
  for (int i = 1; i <= n; i++) zs.zupd[i] = zs.adx[i] / rsas;

  if (nr == 0) {
    double theta = damp(y, sAs, &ys);
    double r = std::sqrt(ys);
    for (int i = 1; i <= n; i++) {
      y[i] /= r;
      zs.yupd[i] = y[i];
    }
    record(theta != 1 ? 3 : 2, ys / sAs, theta);
  } else {
    double un = norm_range(1, nr, zs.gdx);
    double yn = norm_range(1, n, y);
    double yy = yn * yn;
    double xsik, ysm;
    if (ys >= zs.rho1 * yy && yn >= std::sqrt(zs.eps) * b) {
      xsik = 0;
      for (int i = 1; i <= n; i++) zs.yupd[i] = y[i];
      ysm = ys;
    } else {
      double X = tk * b * b;
      double W = un * un + X;
      xsik = ys >= zs.rho1 * yy ? 1 : (X + std::fabs(ys)) / W + 1;
      // yupd = y + xsik * (N~ gdx + tk s)
      for (int i = 1; i <= n; i++) zs.yupd[i] = tk * s[i];
      for (int j = 1; j <= nr; j++) {
        int c = zs.actlist[j];
        if (c <= 2 * n) {
          int i = (c + 1) / 2;
          double g = c % 2 == 0 ? -zs.xsc[i] : zs.xsc[i];
          zs.yupd[i] += g * zs.gdx[j];
        } else {
          int k = (c - 2 * n + 1) / 2;
          double f = zs.cgrad[0][k] * zs.gdx[j] / zs.normgrad[k];
          for (int v = 1; v <= n; v++) zs.yupd[v] += f * zs.cgrad[v][k];
        }
      }
      for (int i = 1; i <= n; i++) zs.yupd[i] = y[i] + xsik * zs.yupd[i];
      ysm = dot(zs.yupd, s, n);
      // W = 0 (no step along the active gradients, dnorm = 0) makes xsik
      // and so the modified vector undefined: no update in this step
      if (!std::isfinite(ysm)) {
        record(0, 0, 0);
        return;
      }
    }
    if (ysm <= 0) return;  // no positive curvature even after modification
    double r = std::sqrt(ysm);
    for (int i = 1; i <= n; i++) zs.yupd[i] /= r;

    // the damped BFGS vector, kept when the modified one degenerates
    double H = ys;
    double theta = damp(y, sAs, &H);
    double rh = std::sqrt(H);
    for (int i = 1; i <= n; i++) y[i] /= rh;
    if (0.001 * norm_range(1, n, zs.yupd) < norm_range(1, n, y)) {
      record(1, tk, xsik);
    } else {
      for (int i = 1; i <= n; i++) zs.yupd[i] = y[i];
      record(theta != 1 ? 3 : 2, H / sAs, theta);
    }
  }

  // An update that is not finite (e.g. W = 0 in the Pantoja-Mayne branch,
  // or gradients of the Lagrangian that overflow) is skipped: the factor
  // keeps its last finite value, the record says "suppressed".
  for (int i = 1; i <= n; i++) {
    if (!std::isfinite(zs.yupd[i]) || !std::isfinite(zs.zupd[i])) {
      record(0, 0, 0);
      return;
    }
  }

  // factor update; the entries below the diagonal are kept aside meanwhile
  for (int k = 1; k <= n - 1; k++) {
    zs.subdiag[k] = a[k + 1][k];
    a[k + 1][k] = 0;
  }
  double yu = norm_range(1, n, zs.yupd);
  if (yu * yu != 0) rank_one_increase();
  int ok = 1;
  double zu = norm_range(1, n, zs.zupd);
  if (zu * zu != 0) ok = rank_one_decrease();
  for (int k = 1; k <= n - 1; k++) a[k + 1][k] = zs.subdiag[k];

  double dmax = std::fabs(a[1][1]), dmin = dmax;
  for (int j = 2; j <= n; j++) {
    dmax = std::fmax(dmax, std::fabs(a[j][j]));
    dmin = std::fmin(dmin, std::fabs(a[j][j]));
  }
  if (!ok || zs.rho1 * dmax * dmax >= dmin * dmin) restart_metric();
}

}  // namespace zefmin
