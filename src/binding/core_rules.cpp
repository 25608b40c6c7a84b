// The solver core's own rules for the R layer, so that R asks them of the
// core instead of keeping copies: where the driver moves a start point that
// lies outside its bounds, which points the first differences of the
// gradient take, the stand-in for infinity and the options' registry. The
// problem is not solved here and the solver state is not touched: each
// entry point hands its arguments to the core's routine and returns its
// answer.
#include <cfloat>
#include <climits>
#include <cstring>

#include "../numdiff/numdiff.h"
#include "../solver/solver.h"
#include "problem.h"

namespace {

using zefmin::kSolverInfinity;

// `s` as a double vector, protected (counted in *nprot).
const double* doubles(SEXP s, int* nprot) {
  s = PROTECT(Rf_coerceVector(s, REALSXP));
  (*nprot)++;
  return REAL(s);
}

// A transient 1-based array of count + 1 doubles.
double* array1(R_xlen_t count) {
  return reinterpret_cast<double*>(R_alloc(count + 1, sizeof(double)));
}

// A bound as the binding stores it for the solver: an absent one (not
// finite) at -/+ the stand-in for infinity.
double stored_bound(double b, double side) {
  return R_finite(b) ? b : side * kSolverInfinity;
}

}  // namespace

// The start point x (n values) moved into its bounds as the driver moves it:
// del0 reduced by the driver's rule over every range of lower/upper (the n
// bounds of the variables first, then the general constraints, whose ranges
// count for del0 only), then correct_start. The binding never scales the
// variables of the driver (xsc stays 1).
extern "C" SEXP start_in_bounds(SEXP x_s, SEXP lower_s, SEXP upper_s,
                                SEXP del0_s) {
  int nprot = 0;
  const R_xlen_t n = Rf_xlength(x_s), nres = Rf_xlength(lower_s);
  if (Rf_xlength(upper_s) != nres || nres < n || nres > INT_MAX)
    Rf_error("start_in_bounds: 'lower' and 'upper' must have one length of "
             "at least length(x)");
  const double* xv = doubles(x_s, &nprot);
  const double* lv = doubles(lower_s, &nprot);
  const double* uv = doubles(upper_s, &nprot);
  double* x = array1(n);
  double* low = array1(nres);
  double* up = array1(nres);
  double* xsc = array1(n);
  int* low_on = reinterpret_cast<int*>(R_alloc(n + 1, sizeof(int)));
  int* up_on = reinterpret_cast<int*>(R_alloc(n + 1, sizeof(int)));
  for (R_xlen_t i = 1; i <= nres; i++) {
    low[i] = stored_bound(lv[i - 1], -1);
    up[i] = stored_bound(uv[i - 1], 1);
  }
  for (R_xlen_t i = 1; i <= n; i++) {
    x[i] = xv[i - 1];
    xsc[i] = 1.0;
    low_on[i] = low[i] > -kSolverInfinity;
    up_on[i] = up[i] < kSolverInfinity;
  }
  const int ni = static_cast<int>(n);
  const double del0 = zefmin::reduced_del0(
      Rf_asReal(del0_s), ni, static_cast<int>(nres), low, up, xsc);
  zefmin::correct_start(ni, x, low, up, low_on, up_on, del0);
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  nprot++;
  if (n > 0) std::memcpy(REAL(out), x + 1, sizeof(double) * n);
  UNPROTECT(nprot);
  return out;
}

// For the slopes that R takes at the start point y (in the solver's
// variables, bounds lower/upper, absent ones not finite), the offset with
// its sign of a point of the solver's first difference of each variable,
// as plan_difference plans it for the scheme difftype, epsfcn and taubnd:
//   - where the scheme's own formula applies, its own step: forward in its
//     own direction (up from y >= 0), central and extrapolated +h, a point
//     of both stencils;
//   - where the one-sided formula takes the step that it takes with all the
//     room it wants on one side, that step towards the side with room;
//   - NA elsewhere: a step raised to the rounding floor of y, or cut to fit
//     a narrow box (R then takes a step of its own, and the solver's first
//     difference evaluates its own points).
extern "C" SEXP difference_steps(SEXP y_s, SEXP lower_s, SEXP upper_s,
                                 SEXP difftype_s, SEXP epsfcn_s,
                                 SEXP taubnd_s) {
  int nprot = 0;
  const R_xlen_t n = Rf_xlength(y_s);
  if (Rf_xlength(lower_s) != n || Rf_xlength(upper_s) != n)
    Rf_error("difference_steps: 'lower' and 'upper' must have length(y)");
  const int type = Rf_asInteger(difftype_s);
  if (type < 1 || type > 3)
    Rf_error("difference_steps: 'difftype' must be 1, 2 or 3");
  const double taubnd = Rf_asReal(taubnd_s);
  const double hdif = zefmin::diff_base_step(type, Rf_asReal(epsfcn_s));
  const double* y = doubles(y_s, &nprot);
  const double* lv = doubles(lower_s, &nprot);
  const double* uv = doubles(upper_s, &nprot);
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  nprot++;
  double* step = REAL(out);
  for (R_xlen_t i = 0; i < n; i++) {
    const double xi = y[i];
    const double lo = stored_bound(lv[i], -1), hi = stored_bound(uv[i], 1);
    // DBL_EPSILON is the solver's rounding unit (eps of its defaults)
    auto plan = [&](double l, double u, int l_on, int u_on) {
      return zefmin::plan_difference(xi, l, u, l_on, u_on, 1.0, type, hdif,
                                     taubnd, DBL_EPSILON);
    };
    step[i] = NA_REAL;
    // without bounds the scheme's own formula applies unless its step is
    // raised to the rounding floor
    if (!plan(0, 0, 0, 0).standard) continue;
    const zefmin::DiffPlan p =
        plan(lo, hi, lo > -kSolverInfinity, hi < kSolverInfinity);
    if (p.standard) {
      step[i] = type == 1 && xi < 0 ? -p.h : p.h;
    } else if (p.count > 1 && p.at[0] == xi) {
      // one-sided: its full step is the one with a bound at y and none on
      // the other side
      if (p.h == plan(xi, 0, 1, 0).h) step[i] = p.at[1] > xi ? p.h : -p.h;
    }
  }
  UNPROTECT(nprot);
  return out;
}

// The stand-in for infinity that the binding and the solver use.
extern "C" SEXP solver_infinity() { return Rf_ScalarReal(kSolverInfinity); }

extern "C" SEXP option_registry() {
  using zefmin::kOptionTable;
  const int count = zefmin::kOptionCount;
  static const char* const names[] = {"key",   "type",  "where", "r_default",
                                      "solver_default", "range", "doc"};
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 7));
  for (int c = 0; c < 7; c++) {
    const bool real = c == 3 || c == 4;
    SEXP col = Rf_allocVector(real ? REALSXP : STRSXP, count);
    SET_VECTOR_ELT(out, c, col);
    for (int i = 0; i < count; i++) {
      const zefmin::OptionInfo& o = kOptionTable[i];
      if (real) {
        const double v = c == 3 ? o.r_default : o.solver_default;
        REAL(col)[i] = ISNAN(v) ? NA_REAL : v;
        continue;
      }
      const char* text = c == 0   ? o.key
                         : c == 1 ? o.type
                         : c == 2 ? o.where
                         : c == 5 ? o.range
                                  : o.doc;
      SET_STRING_ELT(col, i, Rf_mkChar(text));
    }
  }
  zefmin::set_names(out, names, 7);
  UNPROTECT(1);
  return out;
}
