// Finite-difference estimate of the Hessian of the objective at the final
// point: differences of the objective gradient, one column per variable.
#include <cmath>

#include "../solver/host.h"
#include "numdiff.h"

namespace zefmin {

namespace {

// Gradient at the scaled point p, whose coordinate j carries the user value
// xp; p[j] is set back to its unperturbed value by the caller.
void gradient_at(double* p, int j, double xp, double* g) {
  p[j] = xp / zs.xsc[j];
  evgradf(p, g);
}

}  // namespace

// The perturbed point is kept in the main loop's work vector wz, which is
// free once the iteration has ended; the gradients go to hgrad[0..5].
// The points stay inside the bounds of the variables, with the rules of the
// gradient differences (plan_difference): a column near a bound is formed
// by the one-sided formula of the same order, a fixed variable's column is
// zero.
void eshess(const double* x, double** hess) {
  SolverState& z = zs;
  const int n = z.n, dt = z.difftype;
  if (dt < 1 || dt > 3) host_fatal("BUG in eshess(): contact the author.");

  double* p = z.wz;
  for (int i = 1; i <= n; i++) {
    z.xuser[i] = x[i] * z.xsc[i];
    p[i] = x[i];
  }
  const double hdif = diff_base_step(dt, z.epsfcn);
  z.hdif = hdif;

  // the gradient at x itself: for the forward scheme always, for the
  // one-sided columns when needed; the central columns overwrite hgrad[0]
  double* gb = z.hgrad[0];
  int have_gb = 0;
  if (dt == 1) {
    evgradf(p, gb);  // the forward scheme's base gradient, once
    have_gb = 1;
  }

  for (int j = 1; j <= n; j++) {
    const double xj = z.xuser[j];
    z.hdif = hdif;  // a numerical gradient sets it again (same value)
    const DiffPlan plan = plan_difference(j, xj);

    if (!plan.standard) {
      double* gp = z.hgrad[1];
      for (int i = 1; i <= n; i++) hess[i][j] = 0;
      for (int e = 0; e < plan.count; e++) {
        const double* ge = gp;
        if (plan.at[e] == xj) {
          if (!have_gb) {
            p[j] = x[j];
            evgradf(p, gb);
            have_gb = 1;
          }
          ge = gb;
        } else {
          gradient_at(p, j, plan.at[e], gp);
        }
        for (int i = 1; i <= n; i++) hess[i][j] += plan.wt[e] * ge[i];
      }
    } else if (dt == 1) {
      const double h = plan.h;
      double* gp = z.hgrad[1];
      const double xp = xj >= 0.0 ? xj + h : xj - h;
      gradient_at(p, j, xp, gp);
      const double dx = xp - xj;
      for (int i = 1; i <= n; i++) hess[i][j] = (gp[i] - gb[i]) / dx;
    } else if (dt == 2) {
      const double h = plan.h;
      double* gplus = z.hgrad[0];
      double* gminus = z.hgrad[1];
      gradient_at(p, j, xj + h, gplus);
      gradient_at(p, j, xj - h, gminus);
      have_gb = 0;
      for (int i = 1; i <= n; i++)
        hess[i][j] = (gplus[i] - gminus[i]) / (h + h);
    } else {
      const double h = plan.h;
      const double h2 = h + h, h4 = h2 + h2;
      double** g = z.hgrad;
      gradient_at(p, j, xj - h, g[0]);
      gradient_at(p, j, xj + h, g[1]);
      gradient_at(p, j, xj - h2, g[2]);
      gradient_at(p, j, xj + h2, g[3]);
      gradient_at(p, j, xj - h4, g[4]);
      gradient_at(p, j, xj + h4, g[5]);
      have_gb = 0;
      for (int i = 1; i <= n; i++) {
        const double f1 = (g[1][i] - g[0][i]) / h2;
        const double f2 = (g[3][i] - g[2][i]) / h4;
        const double f4 = (g[5][i] - g[4][i]) / (h4 + h4);
        // Two-level Richardson extrapolation of the central quotients.
        hess[i][j] = f1 + 0.4 * (f1 - f2) + ((f1 - f2) - (f2 - f4)) / 45.0;
      }
    }
    p[j] = x[j];
    z.xuser[j] = xj;
  }

  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) hess[i][j] = hess[i][j] * z.xsc[j];
}

}  // namespace zefmin
