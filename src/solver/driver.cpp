// The solver driver: one solve from the reset of the state to the final
// report.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "hooks.h"
#include "host.h"
#include "solver.h"
#include "../linalg/linalg.h"
#include "../numdiff/numdiff.h"
#include "../sqp/sqp.h"
#include "../report/report.h"

namespace zefmin {

namespace {

// Operations counted by interrupt_point since the host last checked.
double work_since_check = 0;

int is_name_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

// Opens a report file for writing (for appending, when the run continues
// an earlier one's files); a file that cannot be created stays closed
// (null), and every writer skips a closed file.
FILE* open_report(const char* base, const char* suffix) {
  char fname[8 + 4 + 1];
  std::snprintf(fname, sizeof fname, "%s%s", base, suffix);
  return std::fopen(fname, zs.append_files ? "a" : "w");
}

// The state of a fresh solve before the host's user_init: unit scaling,
// switches, and every control "not given" (the host sets those it has; the
// defaults step fills the rest from the method's table).
void fresh_state() {
  SolverState& z = zs;
  z.analyt = z.analyt_f = z.analyt_c = 1;
  clear_controls();
  for (int i = 1; i <= z.n; i++) {
    z.xsc[i] = 1.0;
    z.xuser[i] = 0.0;
  }
  for (int k = 0; k <= z.nlin + z.nonlin; k++) z.gradok[k] = 0;
  for (int k = 1; k <= z.nlin + z.nonlin; k++) z.normgrad[k] = 1.0;
  z.silent = 0;
  z.nofiles = 0;
  z.append_files = 0;
  z.intakt = 0;
  z.te0 = 1;
  z.te1 = 0;
  z.te2 = 0;
  z.te3 = 0;
  z.cold = 1;
  z.big = kDefaults.big;
}

}  // namespace

int correct_start(int n, double* x, const double* low, const double* up,
                  const int* low_on, const int* up_on, double del0) {
  int corr = 0;
  for (int i = 1; i <= n; i++) {
    if (!(low[i] > x[i] || x[i] > up[i])) continue;
    if (low_on[i] && up_on[i])
      x[i] = (low[i] + up[i]) * 0.5;
    else if (low_on[i])
      x[i] = low[i] + 2.0 * del0;
    else if (up_on[i])
      x[i] = up[i] - 2.0 * del0;
    corr = 1;
  }
  return corr;
}

double reduced_del0(double del0, int n, int nres, const double* low,
                    const double* up, const double* xsc) {
  for (int i = 1; i <= nres; i++) {
    if (up[i] == low[i]) continue;
    const double s = i <= n ? xsc[i] : 1.0;
    const double r = (up[i] - low[i]) / (4.0 * s);
    if (r < del0) del0 = r;
  }
  return del0;
}

void report_basename(const char* name, char* base) {
  int m = 0;
  if (name != nullptr) {
    const char* p = name;
    while (*p == ' ') p++;
    while (m < 8 && p[m] != '\0' && p[m] != ' ') {
      base[m] = is_name_char(p[m]) ? p[m] : 'x';
      m++;
    }
  }
  while (m < 8) base[m++] = 'x';
  base[8] = '\0';
}

void interrupt_point(double work) {
  work_since_check += work;
  if (work_since_check < 1e7) return;
  work_since_check = 0;
  host_check_interrupt();
}

void run_solver() {
  SolverState& z = zs;

  // What an earlier solve left allocated (no teardown since) is released
  // first; the reset would lose it.
  if (z.itinfo != nullptr) {
    close_files();
    free_work();
  }
  reset_state();
  work_since_check = 0;
  user_init_size();
  alloc_work();
  fresh_state();
  user_init();

  char base[9];
  report_basename(z.name, base);
  if (!z.silent && !z.nofiles) {
    z.mesfile = open_report(base, ".mes");
    z.protfile = open_report(base, ".pro");
  }

  const int n = z.n;
  for (int i = 1; i <= n; i++) {
    if (z.xsc[i] == 0.0) {
      internal_error("scaling variable %i is zero", i);
    }
  }

  // The activity tolerance must not exceed a quarter of any range.
  z.nres = n + z.nlin + z.nonlin;
  z.del0 = reduced_del0(z.del0, n, z.nres, z.low, z.up, z.xsc);

  for (int i = 1; i <= n; i++) {
    z.xlow[i] = z.low[i];
    z.xlow_on[i] = z.low[i] > -z.big;
    z.xup[i] = z.up[i];
    z.xup_on[i] = z.up[i] < z.big;
  }
  if (correct_start(n, z.x, z.low, z.up, z.xlow_on, z.xup_on, z.del0) &&
      messages_on())
    putmsg(MSG_START_CORRECTED);

  for (int i = 1; i <= n; i++) {
    z.xstart[i] = z.x[i];
    z.x[i] = z.x[i] / z.xsc[i];
    z.xsc0[i] = z.xsc[i];
    z.xlow[i] = z.xlow[i] / z.xsc[i];
    z.xup[i] = z.xup[i] / z.xsc[i];
  }

  // Linear constraints: gradients in scaled variables, fixed for the run.
  for (int k = 1; k <= z.nlin; k++) {
    for (int j = 1; j <= n; j++) {
      z.cgrad[j][k] = z.cgrad[j][k] * z.xsc[j];
      z.eqcol[j] = z.cgrad[j][k];
    }
    const double nrm = n > 0 ? norm_range(1, n, z.eqcol) : 0.0;
    z.normgrad[k] = nrm > 1.0 ? nrm : 1.0;
    z.gradok[k] = 1;
  }

  z.nreset = n;
  // A delmin that the caller gave is kept by the defaults step, and checked
  // after it.
  const double delmin_ctl = z.delmin;
  set_defaults();
  if (std::isfinite(delmin_ctl)) {
    // Above del0/10 both sides of a narrow range could be active at once.
    const double cap = z.del0 / 10.0;
    if (delmin_ctl > cap) {
      char msg[200];
      std::snprintf(msg, sizeof msg,
                    "control 'delmin' = %g is larger than del0/10 = %g "
                    "(del0 after its reduction to a quarter of the narrowest "
                    "range); %g is used",
                    delmin_ctl, cap, cap);
      host_warning(msg);
      z.delmin = cap;
    }
  }
  z.qp_noinc_max = z.nres;
  setup();

  if (z.taubnd <= 0.0) {
    internal_error("taubnd le zero is not allowed");
  }
  for (int i = 1; i <= n; i++) {
    if (!(z.xsc0[i] == z.xsc[i])) {
      internal_error("setup has changed xsc, not allowed");
    }
  }

  // Processor time of the start-up pass and the iteration.
  const std::clock_t start = std::clock();
  z.runtime = static_cast<float>(start);
  eqstart();
  sqp_main();
  z.runtime = static_cast<float>(static_cast<double>(std::clock() - start) /
                                 CLOCKS_PER_SEC);

  if (z.hessian) eshess(z.x, z.hess);
  finalrep();
}

}  // namespace zefmin
