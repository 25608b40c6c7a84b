/*
 * Serves the solver's host and problem hooks from one global Problem, and records in globals what
 * the solver prints, warns about and calls. Data enters through user_init_size, user_init and
 * setup, which copy the Problem into the shared state zs; the evaluation hooks then call its
 * callbacks and count each call. Tests of single routines skip those hooks and get a filled zs
 * from prepare_state. Fatal errors and interrupts leave as exceptions, so a test can catch them.
 */
#include "host_double.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "../../src/solver/hooks.h"
#include "../../src/solver/host.h"

using zefmin::zs;

namespace testhost {

std::string console, errstream, result_message;
std::vector<std::string> warnings;
int interrupt_pending, n_interrupt_checks;
Problem problem;
int n_ef, n_egradf, n_econ, n_econgrad, n_newx;
std::vector<int> newx_steps;

// Leaves `problem` and zs alone, so a problem set up beforehand survives the reset.
void reset_host() {
  console.clear();
  errstream.clear();
  result_message.clear();
  warnings.clear();
  interrupt_pending = n_interrupt_checks = 0;
  n_ef = n_egradf = n_econ = n_econgrad = n_newx = 0;
  newx_steps.clear();
}

// Text beyond 4095 characters in a single call is cut off.
static void append(std::string& to, const char* fmt, va_list ap) {
  char buf[4096];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  to += buf;
}

// The order matters: release looks at zs.itinfo and so must run before reset_state, and the
// dimensions must be set before alloc_work.
void prepare_state(int n, int nlin, int nonlin, int iterma, int nstep) {
  release();
  zefmin::reset_state();
  zs.n = n;
  zs.nlin = nlin;
  zs.nonlin = nonlin;
  zs.nres = n + nlin + nonlin;
  zs.iterma = iterma;
  zs.nstep = nstep;
  zefmin::alloc_work();
  using zefmin::solver_default;
  zefmin::method_constants();
  zs.analyt = zs.analyt_f = zs.analyt_c = 1;
  zs.difftype = static_cast<int>(solver_default("difftype"));
  zs.epsfcn = solver_default("epsfcn");
  zs.taubnd = solver_default("taubnd");
  zs.epsdif = solver_default("epsdif");
  zs.te0 = 0;
  zs.silent = 1;
  zs.nofiles = 1;
  zs.cold = 1;
  zs.tau0 = solver_default("tau0");
  // del0 needs tau0, while delcap and delmin need del0; delmin also reads analyt_c and epsdif, set
  // above.
  zs.del0 = zefmin::derived_del0(zs.tau0);
  zs.delcap = zs.del0 / 10;
  zs.delmin = zefmin::derived_delmin(zs.del0, zs.analyt_c, zs.epsdif);
  zs.tau = solver_default("tau");
  zs.epsx = solver_default("epsx");
  zs.tauqp = 1;
  zs.idscale = 1;
  zs.clow = 1;
  zs.scf = 1;
  zs.scf0 = 1;
  zs.nreset = n > 4 ? n : 4;
  zs.qp_noinc_max = zs.nres;
  for (int i = 1; i <= n; i++) {
    zs.a[i][i] = 1;
    zs.adiag[i] = 1;
    zs.xsc[i] = 1;
    zs.xsc0[i] = 1;
    zs.perm[i] = zs.perm1[i] = i;
  }
  for (int k = 1; k <= nlin + nonlin; k++) {
    zs.normgrad[k] = 1;
    // Row 0 holds the sign of the active side: 1 for the lower, -1 for the upper.
    zs.cgrad[0][k] = 1;
  }
  // Constraint i owns sides 2i-1 (lower) and 2i (upper), hence two weights per constraint.
  for (int c = 1; c <= 2 * zs.nres; c++) zs.w[c] = 1;
  for (int i = 1; i <= zs.nres; i++) {
    zs.low[i] = -1e20;
    zs.up[i] = 1e20;
  }
  for (int i = 1; i <= n; i++) {
    zs.xlow[i] = -1e20;
    zs.xup[i] = 1e20;
  }
}

void release() {
  // A non-null itinfo marks allocated work space, so a call before any allocation does nothing.
  if (zs.itinfo != nullptr) {
    zefmin::close_files();
    zefmin::free_work();
  }
}

}  // namespace testhost

namespace zefmin {

using testhost::problem;

void host_vprintf(const char* fmt, va_list ap) {
  testhost::append(testhost::console, fmt, ap);
}

void host_evprintf(const char* fmt, va_list ap) {
  testhost::append(testhost::errstream, fmt, ap);
}

void host_fatal(const char* msg) { throw testhost::HostFatal{msg}; }

void host_warning(const char* msg) { testhost::warnings.push_back(msg); }

void host_check_interrupt() {
  testhost::n_interrupt_checks++;
  if (!testhost::interrupt_pending) return;
  // Cleared before the throw, so one request interrupts only once.
  testhost::interrupt_pending = 0;
  throw testhost::HostInterrupt{};
}

void user_init_size() {
  zs.n = problem.n;
  zs.nlin = problem.nlin;
  zs.nonlin = problem.nonlin;
  zs.iterma = problem.iterma;
  zs.nstep = problem.nstep;
  zs.hessian = problem.hessian;
}

void user_init() {
  const testhost::Problem& p = problem;
  const int n = p.n, m = p.n + p.nlin + p.nonlin;
  for (int i = 1; i <= n; i++) zs.x[i] = p.par[i - 1];
  for (int i = 1; i <= m; i++) {
    double lo = p.lower[i - 1], hi = p.upper[i - 1];
    // An infinite or NaN bound becomes 1e20 in size, with the sign of its side.
    zs.low[i] = std::isfinite(lo) ? lo : -1e20;
    zs.up[i] = std::isfinite(hi) ? hi : 1e20;
  }
  // lincoef is 0-based and stored constraint by constraint: with n = 3, the first coefficient of
  // constraint 2 is lincoef[3].
  for (int k = 1; k <= p.nlin; k++)
    for (int j = 1; j <= n; j++)
      zs.cgrad[j][k] = p.lincoef[(k - 1) * n + (j - 1)];
  zs.nofiles = 1;
  zefmin::set_derivative_flags(p.analyt, p.analyt_f, p.analyt_c);
  zefmin::copy_state_options(p);
  if (!p.nofiles) {
    zs.nofiles = 0;
    std::snprintf(zs.name, sizeof zs.name, "%s", p.name.c_str());
  }
  zs.cold = 1;
}

void setup() {
  const testhost::Problem& p = problem;
  zs.nreset = zs.n * p.nreset_multiplier;
  // Each level switches on the lower ones too: te2 sets te0, te1 and te2.
  if (p.te3) {
    zs.te0 = zs.te1 = zs.te2 = zs.te3 = 1;
  } else if (p.te2) {
    zs.te0 = zs.te1 = zs.te2 = 1;
  } else if (p.te1) {
    zs.te0 = zs.te1 = 1;
  } else {
    zs.te0 = p.te0;
  }
  // ef and egradf divide by fnscale.
  if (p.fnscale == 0) host_fatal("fnscale must not be zero.");
}

void ef(const double* x, double* fx) {
  testhost::n_ef++;
  int err = -1;  // no indicator unless the function sets one
  double v = problem.f(x, &err);
  // A callback that leaves err at -1 keeps the previous ferr.
  if (err >= 0) zs.ferr = err > 0;
  *fx = v / problem.fnscale;
}

void egradf(const double* x, double* g) {
  testhost::n_egradf++;
  problem.grad(x, g);
  // The same divisor as in ef keeps gradient and value consistent; a negative fnscale turns
  // maximisation into minimisation.
  for (int i = 1; i <= zs.n; i++) g[i] /= problem.fnscale;
}

void econ(int type, const int* clist, const double* x, double* con,
          int* err) {
  testhost::n_econ++;
  if (type == 1) {
    for (int k = 1; k <= zs.nonlin; k++) {
      int e = -1;
      con[k] = problem.con(k, x, &e);
      if (e >= 0) err[k] = e > 0;
    }
  } else if (type == 2) {
    // clist[0] is the count: {2, 1, 3} evaluates constraints 1 and 3 and leaves the other entries
    // of con and err untouched.
    for (int j = 1; j <= clist[0]; j++) {
      int k = clist[j], e = -1;
      con[k] = problem.con(k, x, &e);
      if (e >= 0) err[k] = e > 0;
    }
  } else {
    host_fatal("Rudirod Internal Error: unknown 'type' given in econ()");
  }
}

void econgrad(const int* clist, int shift, const double* x, double** grad) {
  testhost::n_econgrad++;
  // One extra element, because the callback fills g[1..n].
  std::vector<double> g(zs.n + 1);
  for (int j = 1; j <= clist[0]; j++) {
    int k = clist[j];
    problem.congrad(k, x, g.data());
    // With shift = 2, nonlinear constraint 1 goes to column 3.
    for (int i = 1; i <= zs.n; i++) grad[i][shift + k] = g[i];
  }
}

// The pointer refers to problem.note's own buffer and is valid only while that string is
// unchanged.
const char* banner_note() {
  return problem.note.empty() ? nullptr : problem.note.c_str();
}

void user_eval(const double*, int) {}
void eval_extern(int) {}

void newx(const double*, const double*, int itstep, double**, int* cont) {
  *cont = 1;
  if (!problem.report) return;
  int freq = problem.rep_freq > 0 ? problem.rep_freq : 1;
  // Step 1 is reported whatever the frequency: rep_freq = 5 gives steps 1, 5, 10. On skipped steps
  // accept is not asked and the run continues.
  if (itstep % freq != 0 && itstep != 1) return;
  testhost::n_newx++;
  testhost::newx_steps.push_back(itstep);
  if (problem.accept) *cont = problem.accept(itstep);
}

}  // namespace zefmin
