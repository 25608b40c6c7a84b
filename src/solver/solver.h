// What the solver folder offers: the work arrays of a solve and their
// release, the driver, the defaults step and the start-up pass over the
// equalities. The state itself is in state.h.
#ifndef ZEFMIN_SOLVER_H
#define ZEFMIN_SOLVER_H

#include "options.h"
#include "state.h"

namespace zefmin {

// ---- version.cpp: the solver's name and version, the first line of both
// report files
extern const char* const BANNER;

// ---- state.cpp: allocation and release
double* d1_malloc(int count, int zero);
int* i1_malloc(int count, int zero);
int* l1_malloc(int count, int zero);
double** d2_malloc(int rows, int cols);
void d1_free(double* p);
void i1_free(int* p);
void l1_free(int* p);
void d2_free(double** p, int rows);
void reset_state();  // every member of zs to zero / null
// Sets the extents nqpmax and nres2 from the dimensions n, nlin, nonlin and
// takes every work array but the dual QP's matrices (xj, r, xj_sav, r_sav).
void alloc_work();
// Takes the dual QP's matrices unless they are taken already (o8qpdu calls
// it on entry); refused, with the run's end by internal_error, when they
// would lift the work arrays above WORK_BYTES_MAX or the heap refuses them.
void alloc_dual_qp_work();
void free_work();
void free_held_work();  // frees the arrays held, skips the others
void close_files();  // closes mesfile and protfile if open
// Ceiling of the bytes that the work arrays of one solve may take (8 GB): a
// problem that needs more is refused before anything is allocated, since an
// allocation that succeeds under overcommit can still kill the process once
// the pages are touched.
const double WORK_BYTES_MAX = 8e9;
// Bytes that alloc_work takes for a problem of these dimensions and limits
// (the dual QP's matrices not counted).
double work_bytes(int n, int nlin, int nonlin, int iterma, int nstep,
                  int hessian);
// Bytes that alloc_dual_qp_work adds.
double dual_qp_bytes(int n, int nlin, int nonlin);

// ---- driver.cpp
void run_solver();
// Counts `work` operations of a long loop and lets the host check for an
// interrupt once about 1e7 have accumulated (some milliseconds). Call only
// where no object with a non-trivial destructor is alive.
void interrupt_point(double work);
// The 8-character report-file base name of `name` into base[9].
void report_basename(const char* name, char* base);
// The start values x[1..n] that lie outside their bounds low/up[1..n] moved
// into them: to the midpoint where both bounds are on (low_on, up_on), else
// 2 * del0 inside the one bound; returns whether any value moved.
int correct_start(int n, double* x, const double* low, const double* up,
                  const int* low_on, const int* up_on, double del0);
// del0 at most a quarter of every range low/up[1..nres] that is not an
// equality, the ranges of the variables 1..n in units of xsc.
double reduced_del0(double del0, int n, int nres, const double* low,
                    const double* up, const double* xsc);

// ---- defaults.cpp
// The constants of the method, one table for the driver and for any host
// that wants the method's values. The controls' defaults are in the
// options' registry (options.def): a real control that is not finite is
// not given, and so are tau0 = 0 and del0 = 0; an int control is not given
// when it is NOT_GIVEN. del0 and delmin are derived when not given
// (derived_del0, derived_delmin).
struct MethodDefaults {
  double eps, tol, sigsm, sd, sw, rho, rho1, c1d, scfm, taufac, tauqp_max,
      wfac, sigla, dirfac, linfac, delta, cosmin, decmax, big;
};
extern const MethodDefaults kDefaults;
// del0 when not given: half of tau0.
double derived_del0(double tau0);
// delmin when not given: del0/10, or less for a small del0 (down to sw);
// differenced constraint gradients cannot resolve activity below their own
// precision epsdif.
double derived_delmin(double del0, int analyt_c, double epsdif);
// Every control of zs that the registry lists to "not given", before the
// host sets those it has.
void clear_controls();
// The constants of the method into zs.
void method_constants();
// The defaults step of a solve: the controls that the caller did not give
// from the registry (del0 and delmin derived), the constants, the cold-start
// state and the banner of the report files.
void set_defaults();

// ---- eqstart.cpp
// The start-up pass: sets eqincons (and eqbad) when the fixed variables and
// linear equalities contradict each other, else opens the bounds of those
// that depend on the others.
void eqstart();
// The system G'y = b of neq equalities, for the consistency test: column j
// holds the gradient g[1..n] of constraint `id` and its right-hand side b,
// both divided by |g| (a zero gradient is kept as a zero column).
void put_equality(int j, int id, const double* g, double b);
// Decomposes the columns 1..neq by Householder reflections with column
// pivoting (rank into zs.rank) and returns whether the right-hand sides of
// the dependent equalities follow from those of the independent ones
// (within 2 n rho); when not, eqbad is the id of one that contradicts them.
int equalities_consistent(int neq);

}  // namespace zefmin

#endif
