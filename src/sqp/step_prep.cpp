// Preparation and evaluation of a step of the main loop: the norms and the
// limiting of the direction, the largest useful step size with respect to
// the bounds, the directional derivative of the merit function and the
// gradient of the Lagrangian.
#include <cmath>

#include "../linalg/linalg.h"
#include "sqp.h"

namespace zefmin {

namespace {

int equality(int i) { return zs.low[i] == zs.up[i]; }

// Derivative of general constraint k along d.
double gen_slope(int k) {
  double s = 0;
  for (int j = 1; j <= zs.n; j++) s += zs.cgrad[j][k] * zs.d[j];
  return s;
}

}  // namespace

void direction_norms() {
  const int n = zs.n;
  double* d = zs.d;
  double* dd = zs.dd;
  zs.xnorm = norm_range(1, n, zs.x);
  const double bound = (zs.xnorm + 1) * zs.dirfac;
  zs.dnorm = norm_range(1, n, d);
  zs.d0norm = norm_range(1, n, zs.d0);
  zs.dscal = 1;
  const double p = zs.dnorm * zs.d0norm;
  if (p != 0) {
    double s = 0;
    for (int i = 1; i <= n; i++) s += d[i] * zs.d0[i];
    zs.cosphi = s / p;
  } else {
    zs.cosphi = 0;
  }
  if (zs.dnorm > bound) {
    const double c = bound / zs.dnorm;
    zs.dnorm = bound;
    zs.dscal = c;
    for (int i = 1; i <= n; i++) {
      d[i] *= c;
      dd[i] *= c * c;
    }
  }
  // a direction that would push a variable through its bound at the
  // smallest step size is cut in that component
  for (int i = 1; i <= n; i++) {
    if (zs.xlow_on[i] && zs.x[i] + zs.sigsm * d[i] <= zs.xlow[i]) {
      d[i] = 0;
      if (dd[i] < 0) dd[i] = 0;
    }
    if (zs.xup_on[i] && zs.x[i] + zs.sigsm * d[i] >= zs.xup[i]) {
      d[i] = 0;
      if (dd[i] > 0) dd[i] = 0;
    }
  }
  zs.dnorm = norm_range(1, n, d);
}

void step_bound() {
  const int n = zs.n;
  const double* d = zs.d;
  for (int i = 1; i <= n; i++)
    if ((d[i] > 0 && !zs.xup_on[i]) || (d[i] < 0 && !zs.xlow_on[i])) {
      zs.sigbnd = zs.sigla;
      return;
    }
  double s = zs.sigsm;
  for (int i = 1; i <= n; i++) {
    if (d[i] < 0) {
      const double t = zs.x[i] - zs.xlow[i];
      if (zs.sigla * (-d[i]) >= t) {
        const double q = t / (-d[i]);
        if (q > s) s = q;
      } else {
        s = zs.sigla;
      }
    }
    if (d[i] > 0) {
      const double t = zs.xup[i] - zs.x[i];
      if (zs.sigla * d[i] >= t) {
        const double q = t / d[i];
        if (q > s) s = q;
      } else {
        s = zs.sigla;
      }
    }
  }
  zs.sigbnd = zs.sigla < s ? zs.sigla : s;
}

void penalty_dirder() {
  const int n = zs.n;
  const double e = 1000 * zs.eps;
  double s = 0;
  for (int j = 1; j <= n; j++) s += zs.gradf[j] * zs.d[j];
  double dd = zs.scf * s;
  for (int i = 1; i <= zs.nres; i++) {
    const int lo = 2 * i - 1;
    if (equality(i)) {
      const double del = i <= n ? zs.d[i] : gen_slope(i - n);
      const double r = zs.res[lo], w = zs.w[lo];
      if (r <= -e)
        dd -= w * del;
      else if (r >= e)
        dd += w * del;
      else
        dd += w * std::fabs(del);
      continue;
    }
    if (zs.act[lo] != 1 && zs.act[lo + 1] != 1) continue;
    // slope of the constraint in the orientation of its active side; a
    // general constraint carries the orientation in row 0 of cgrad
    const double gs = i <= n ? 0 : zs.cgrad[0][i - n] * gen_slope(i - n);
    for (int c = lo; c <= lo + 1; c++) {
      if (zs.act[c] != 1) continue;
      double del;
      if (i <= n)
        del = c == lo ? zs.d[i] : -zs.d[i];
      else
        del = gs;
      const double r = zs.res[c], h = zs.w[c] * del;
      if (std::fabs(r) <= e) {
        if (h < 0) dd -= h;
      } else if (r < -e) {
        const double lim = -zs.w[c] * r;
        dd -= h < lim ? h : lim;
      }
    }
  }
  zs.dirder = dd;
}

void lagrangian_gradient(double* g) {
  const int n = zs.n;
  for (int j = 1; j <= n; j++) g[j] = zs.scf * zs.gradf[j];
  const int nr = zs.actlist[0];
  for (int p = 1; p <= nr; p++) {
    const int c = zs.actlist[p], i = (c + 1) / 2;
    const double uc = zs.u[c];
    if (equality(i)) {
      if (i > n)
        for (int j = 1; j <= n; j++) g[j] -= uc * zs.cgrad[j][i - n];
      else
        g[i] -= uc * zs.xsc[i];
    } else if (uc > 0) {
      if (i > n) {
        const double sg = zs.cgrad[0][i - n];
        for (int j = 1; j <= n; j++) g[j] -= uc * sg * zs.cgrad[j][i - n];
      } else if (c % 2 == 1) {
        g[i] -= uc * zs.xsc[i];
      } else {
        g[i] += uc * zs.xsc[i];
      }
    }
  }
}

}  // namespace zefmin
