// The defaults step of a solve: the table of the method's constants, the
// controls that the caller did not give (their defaults from the options'
// registry, options.def), the derived tolerances, the
// cold-start state of the quasi-Newton factor, multipliers and weights, and
// the banner of the report files.
#include <cmath>
#include <ctime>

#include "hooks.h"
#include "solver.h"
#include "../report/report.h"

namespace zefmin {

const MethodDefaults kDefaults = {
    0x1p-52,                // eps
    0x1p-1022,              // tol
    0x1p-26,                // sigsm
    0.1,                    // sd
    3.666852862501042e-11,  // sw = eps^(2/3)
    1e-6,                   // rho
    1e-10,                  // rho1
    0.01,                   // c1d
    1e4,                    // scfm
    10.0,                   // taufac
    1e8,                    // tauqp_max
    2.0,                    // wfac
    2048.0,                 // sigla
    4.0,                    // dirfac
    0.9,                    // linfac
    0.001,                  // delta
    0.9,                    // cosmin
    1.0,                    // decmax
    1e20,                   // big
};

namespace {

// A real control is given when it is finite, an int one when it is not
// NOT_GIVEN; an option without a default (kNone) is left as it is.
void fill(double& v, double value) {
  if (!std::isnan(value) && !std::isfinite(v)) v = value;
}

void fill(int& v, double value) {
  if (!std::isnan(value) && v == NOT_GIVEN) v = static_cast<int>(value);
}

// An option not given.
void clear(double& v) { v = NAN; }
void clear(int& v) { v = NOT_GIVEN; }

}  // namespace

double derived_del0(double tau0) { return tau0 * 0.5; }

double derived_delmin(double del0, int analyt_c, double epsdif) {
  double d = std::fmin(del0 / 10.0, std::fmax(del0 * 1e-6, kDefaults.sw));
  if (!analyt_c) d = std::fmin(del0 / 10.0, std::fmax(d, epsdif));
  return d;
}

void clear_controls() {
  SolverState& z = zs;
#define ZEFMIN_OPTION_STATE(key, field, ...) clear(z.field);
#define ZEFMIN_OPTION_HOST(...)
#define ZEFMIN_OPTION_R(...)
#include "options.def"
#undef ZEFMIN_OPTION_STATE
#undef ZEFMIN_OPTION_HOST
#undef ZEFMIN_OPTION_R
}

void method_constants() {
  SolverState& z = zs;
  const MethodDefaults& d = kDefaults;
  z.eps = d.eps;
  z.tol = d.tol;
  z.sigsm = d.sigsm;
  z.sd = d.sd;
  z.sw = d.sw;
  z.rho = d.rho;
  z.rho1 = d.rho1;
  z.c1d = d.c1d;
  z.scfm = d.scfm;
  z.taufac = d.taufac;
  z.tauqp_max = d.tauqp_max;
  z.wfac = d.wfac;
  z.sigla = d.sigla;
  z.dirfac = d.dirfac;
  z.linfac = d.linfac;
  z.delta = d.delta;
  z.cosmin = d.cosmin;
  z.decmax = d.decmax;
  z.big = d.big;
}

void set_defaults() {
  SolverState& z = zs;
  const int n = z.n, ng = z.nlin + z.nonlin;

  method_constants();
  // The caller's controls win; those not given come from the registry.
  // tau0 = 0 is what a caller passes for "not given". del0 is derived here,
  // after the driver has cut a given del0 to a quarter of the narrowest
  // range; a caller passes del0 = 0 for "not given" as well.
  if (z.tau0 == 0.0) z.tau0 = NAN;
#define ZEFMIN_OPTION_STATE(key, field, type, r_default, solver_default, \
                            range, doc)                                 \
  fill(z.field, solver_default);
#define ZEFMIN_OPTION_HOST(...)
#define ZEFMIN_OPTION_R(...)
#include "options.def"
#undef ZEFMIN_OPTION_STATE
#undef ZEFMIN_OPTION_HOST
#undef ZEFMIN_OPTION_R
  if (!std::isfinite(z.del0) || z.del0 == 0.0) z.del0 = derived_del0(z.tau0);
  if (z.nreset > n) z.nreset = n;
  if (z.nreset <= 4) z.nreset = 4;
  z.lastchg = 0;
  z.lastdec = 0;
  z.lastinc = 0;
  z.delcap = z.del0 / 10.0;
  // a given delmin is checked by the driver
  if (!std::isfinite(z.delmin))
    z.delmin = derived_delmin(z.del0, z.analyt_c, z.epsdif);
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
  for (int j = 1; j <= z.nres; j++)
    for (int i = 1; i <= n; i++) z.qr[j][i] = 0.0;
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
  z.nfeval = 0;
  z.ngeval = 0;
  z.scf = 1.0;
  z.scf0 = 1.0;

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
