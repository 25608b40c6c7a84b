// The defaults step of a solve: machine and method constants, the derived
// tolerances, the cold-start state of the quasi-Newton factor, multipliers and
// weights, and the banner of the report files.
#include <cmath>
#include <ctime>

#include "hooks.h"
#include "solver.h"
#include "../report/report.h"

namespace zefmin {

void set_defaults() {
  SolverState& z = zs;
  const int n = z.n, ng = z.nlin + z.nonlin;

  z.eps = std::ldexp(1.0, -52);
  z.tol = std::ldexp(1.0, -1022);
  if (z.tau0 == 0.0) z.tau0 = 1.0;
  if (z.del0 == 0.0) z.del0 = z.tau0 * 0.5;
  if (z.nreset > n) z.nreset = n;
  if (z.nreset <= 4) z.nreset = 4;
  z.lastchg = 0;
  z.decmax = 1.0;
  z.lastdec = 0;
  z.lastinc = 0;
  z.tau = 0.1;
  z.epsx = 1e-5;
  z.sigsm = std::ldexp(1.0, -26);
  z.sd = 0.1;
  z.sw = 3.666852862501042e-11;  // eps^(2/3)
  z.rho = 1e-6;
  z.rho1 = 1e-10;
  z.delcap = z.del0 / 10.0;
  z.delmin = std::fmin(z.del0 / 10.0, std::fmax(z.del0 * 1e-6, z.sw));
  // Differenced constraint gradients cannot resolve activity below their
  // own precision.
  if (!z.analyt_c) z.delmin = std::fmin(z.del0 / 10.0, std::fmax(z.delmin, z.epsdif));
  z.c1d = 0.01;
  z.scfm = 1e4;
  z.taufac = 10.0;
  z.tauqp_max = 1e8;
  z.nres = n + ng;
  z.fx = 0.0;
  z.b2n = 0.0;
  z.b2n0 = 0.0;

  if (z.cold) {
    for (int i = 1; i <= n; i++) {
      for (int j = 1; j <= n; j++) z.a[i][j] = 0.0;
      z.a[i][i] = 1.0;
      z.adiag[i] = 1.0;
    }
    z.idscale = 1.0;
  }
  for (int i = 1; i <= n; i++) z.diag[i] = 0.0;
  for (int j = 1; j <= n; j++)
    for (int i = 1; i <= z.nres; i++) z.qr[j][i] = 0.0;
  // Nonlinear gradients are not known yet; the linear ones were set by the
  // driver and stay.
  for (int k = z.nlin + 1; k <= ng; k++) {
    for (int j = 1; j <= n; j++) z.cgrad[j][k] = 0.0;
    z.cgrad[0][k] = 1.0;
    z.gradok[k] = 0;
  }
  for (int i = 1; i <= 2 * z.nres; i++) {
    z.act[i] = 0;
    z.act0[i] = 0;
    z.u[i] = 0.0;
    z.u0[i] = 0.0;
    if (z.cold) z.w[i] = 1.0;
  }
  for (int k = 1; k <= ng; k++) {
    z.nceval[k] = 0;
    z.ncgeval[k] = 0;
  }
  z.clow = 1;
  z.wfac = 2.0;
  z.nfeval = 0;
  z.ngeval = 0;
  z.scf = 1.0;
  z.scf0 = 1.0;
  z.sigla = 2048.0;
  z.dirfac = 4.0;
  z.linfac = 0.9;
  z.delta = 0.001;
  z.cosmin = 0.9;

  if (!z.silent && !z.nofiles) {
    // One reading of the clock, so that both files carry the same time.
    std::time_t now = std::time(nullptr);
    const char* stamp = std::ctime(&now);
    if (stamp == nullptr) stamp = "\n";
    prot_printf("%s\n", BANNER);
    prot_printf("%s", stamp);
    prot_printf("%s\n", z.name);
    mes_printf("%s\n", BANNER);
    mes_printf("%s", stamp);
    mes_printf("%s\n", z.name);
    const char* note = banner_note();
    if (note != nullptr && *note != '\0') {
      prot_printf("%s", note);
      mes_printf("%s", note);
    }
  }
}

}  // namespace zefmin
