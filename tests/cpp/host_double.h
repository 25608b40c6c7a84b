// Test double of the host: console, error stream and warnings captured in
// strings, the fatal error and the interrupt thrown as exceptions, and the
// problem hooks served by C++ callbacks instead of R closures.
#ifndef ZEFMIN_TEST_HOST_DOUBLE_H
#define ZEFMIN_TEST_HOST_DOUBLE_H

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The tests reach every folder of the core.
#include "../../src/linalg/linalg.h"
#include "../../src/linesearch/linesearch.h"
#include "../../src/numdiff/numdiff.h"
#include "../../src/qp/qp.h"
#include "../../src/report/report.h"
#include "../../src/solver/solver.h"
#include "../../src/solver/state.h"
#include "../../src/sqp/sqp.h"

namespace testhost {

// What the host's fatal error carries.
struct HostFatal {
  std::string msg;
};

// What the host's interrupt condition carries.
struct HostInterrupt {};

// Everything written to the console / error stream since the last reset.
extern std::string console;
extern std::string errstream;
// The warnings given since the last reset, in order.
extern std::vector<std::string> warnings;
// A pending interrupt (the user's Ctrl-C): the next interrupt check clears
// it and throws HostInterrupt, as R's check does with its pending flag.
extern int interrupt_pending;
// Interrupt checks since the last reset.
extern int n_interrupt_checks;

// A problem as the hooks see it. Points are 1-based (x[1..n]), in user
// variables. An evaluation reports a failure by setting *err = 1 and success
// by *err = 0; *err starts at -1, and a function that leaves it there (like
// an R function that returns its value alone) leaves the solver's error
// flag as it was, the way the R adapter does.
// The controls (the members of zefmin::Options) start as the registry
// gives them, as the R adapter passes zefmin_control()'s list: NaN (a real
// control) or NOT_GIVEN (an int one) is a control not given, which the
// solver's defaults step fills. The test host departs from that list where
// its problems need it: R's rules (analyt from the gradients given, here
// always 1; tau0 from the constraints, here left to the solver's default)
// are not applied, and the runs are shorter and quiet.
struct Problem : zefmin::Options {
  Problem() : zefmin::Options(zefmin::kOptionDefaults) {
    iterma = 400;
    nstep = 40;
    analyt = 1;
    silent = 1;
  }
  int n = 0, nlin = 0, nonlin = 0;
  std::vector<double> par, lower, upper;  // lower/upper: n + nlin + nonlin
  std::vector<double> lincoef;            // constraint i: n entries
  std::function<double(const double* x, int* err)> f;
  std::function<void(const double* x, double* g)> grad;
  std::function<double(int k, const double* x, int* err)> con;
  std::function<void(int k, const double* x, double* g)> congrad;
  // Called by newx for step k; return 0 to stop the run.
  std::function<int(int step)> accept;
  // Per-function derivative flags as the R adapter reads them: 0 or 1, or
  // any other value to follow analyt.
  int analyt_f = -1, analyt_c = -1;
  int nofiles = 1;
  std::string name;
  // the banner's note (the R adapter's control "scaling.note"); empty: none
  std::string note;
};

// The problem that the hooks serve.
extern Problem problem;

// Counts of hook calls since the last reset.
extern int n_ef, n_egradf, n_econ, n_econgrad, n_newx;
// Step numbers newx was called with, in order.
extern std::vector<int> newx_steps;
// Text of the termination code that solchk looked up.
extern std::string result_message;

// Clears the captured streams, warnings, counters and a pending interrupt.
void reset_host();

// A solver state of the given dimensions, with every work array allocated
// and the method's defaults and constants (the registry's defaults and
// kDefaults, with del0 and delmin derived), identity factor, unit weights
// and unit scaling of a cold start in place; for tests of single routines.
void prepare_state(int n, int nlin, int nonlin, int iterma = 50,
                   int nstep = 20);

// Runs a whole solve of `problem` through the driver; fatal errors escape
// as HostFatal.
void solve();

// Releases what the last solve or prepare_state allocated (if anything).
void release();

}  // namespace testhost

#endif
