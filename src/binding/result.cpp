// The result list that R receives: the snapshots that the per-step callback
// sees (newx) and the final list of the solve (solchk), both built by
// make_result from one history row and a set of solver arrays.
//
// Units: the solver works on f / fnscale; the lists give the objective, its
// gradient and the Hessian estimate in the user's units (times fnscale),
// and "nr.update" as a factor of the quasi-Newton matrix in those units.
// "fx", "scf", "psi" and "upsi" describe "par", the point of the list.
#include <cmath>

#include "../solver/hooks.h"
#include "../report/report.h"
#include "problem.h"

namespace zefmin {

namespace {

const int kResultLen = 40;

const char* const result_names[kResultLen] = {
    "par",      "gradf",    "u",         "w",        "step.nr",
    "fx",       "scf",      "psi",       "upsi",     "del.k.1",
    "b2n0",     "b2n",      "nr",        "sing",     "umin",
    "not.used", "cond.r",   "cond.h",    "scf0",     "xnorm",
    "dnorm",    "phase",    "c.k",       "wmax",     "sig.k",
    "cfincr",   "dirder",   "dscal",     "cosphi",   "violis",
    "hesstype", "modbfgs",  "modnr",     "qpterm",   "tauqp",
    "infeas",   "nr.update", "hessian",  "message",  "runtime"};

// Positions (0-based) of the elements that are not history columns.
const int kPar = 0, kGradf = 1, kU = 2, kW = 3, kFirstCol = 4, kFx = 5,
          kScf = 6, kPsi = 7, kUpsi = 8, kNrUpdate = 36, kHessian = 37,
          kMessage = 38, kRuntime = 39;

// src[1..len] * mul as a new numeric vector; zeros when src is absent.
SEXP vector_from(const double* src, int len, double mul) {
  SEXP v = Rf_allocVector(REALSXP, len);
  double* p = REAL(v);
  for (int i = 0; i < len; i++) p[i] = src != nullptr ? src[i + 1] * mul : 0.0;
  return v;
}

// The n x n matrix m[1..n][1..n] * mul, column by column; zeros when absent.
SEXP matrix_from(double** m, int n, double mul) {
  const R_xlen_t nn = static_cast<R_xlen_t>(n) * n;
  SEXP v = Rf_allocVector(REALSXP, nn);
  double* p = REAL(v);
  R_xlen_t pos = 0;
  for (int j = 1; j <= n; j++)
    for (int k = 1; k <= n; k++) p[pos++] = m != nullptr ? m[k][j] * mul : 0.0;
  return v;
}

// The values of the list's point "par" from the solver state: the objective
// in the user's units, the scaling, the weighted and the unweighted
// violation. (A history row holds them at the start of its step.)
void point_values(SEXP list) {
  SET_VECTOR_ELT(list, kFx, Rf_ScalarReal(zs.fx * probrec->fnscale));
  SET_VECTOR_ELT(list, kScf, Rf_ScalarReal(zs.scf));
  SET_VECTOR_ELT(list, kPsi, Rf_ScalarReal(zs.psi));
  SET_VECTOR_ELT(list, kUpsi, Rf_ScalarReal(zs.upsi));
}

}  // namespace

SEXP make_result(int row, double** table, const double* x,
                 const double* gradf, const double* u, const double* w,
                 double** amat, double** hmat, const char* message,
                 double runtime) {
  const ProblemRecord* p = probrec;
  const int n = p->n, nres2 = 2 * (p->n + p->nlin + p->nonlin);
  // the solver's f, gradient and Hessian are the user's divided by fs;
  // its quasi-Newton matrix a'a belongs to scf * f / fs, so
  // a * sqrt(|fs| / scf) is a factor of the matrix in the user's units
  // (the sign of fs kept, as a / fs has it for |fs| = 1)
  const double fs = p->fnscale;
  const double afs_abs = zs.scf > 0 ? std::fabs(fs) / zs.scf : std::fabs(fs);
  const double ua = std::sqrt(afs_abs);
  const double afs = fs < 0 ? -ua : ua;
  SEXP list = PROTECT(Rf_allocVector(VECSXP, kResultLen));
  SET_VECTOR_ELT(list, kPar, vector_from(x, n, 1.0));
  SET_VECTOR_ELT(list, kGradf, vector_from(gradf, n, fs));
  SET_VECTOR_ELT(list, kU, vector_from(u, nres2, 1.0));
  SET_VECTOR_ELT(list, kW, vector_from(w, nres2, 1.0));
  SET_VECTOR_ELT(list, kNrUpdate, matrix_from(amat, n, afs));
  SET_VECTOR_ELT(list, kHessian, matrix_from(hmat, n, fs));
  SEXP msg = PROTECT(Rf_allocVector(STRSXP, 1));
  SET_STRING_ELT(msg, 0, Rf_mkChar(message != nullptr ? message : ""));
  SET_VECTOR_ELT(list, kMessage, msg);
  SET_VECTOR_ELT(list, kRuntime, Rf_ScalarReal(runtime));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, kResultLen));
  for (int i = 0; i < kResultLen; i++)
    SET_STRING_ELT(names, i, Rf_mkChar(result_names[i]));
  Rf_setAttrib(list, R_NamesSymbol, names);
  // The history table has rows 0 ... iterma; a row outside stays empty.
  // Column fx holds f / fnscale: the list gives f.
  if (table != nullptr && row >= 0 && row <= zs.iterma) {
    for (int c = 1; c <= IT_COLS; c++) {
      const double v = c == IT_FX ? table[row][c] * fs : table[row][c];
      SET_VECTOR_ELT(list, kFirstCol + c - 1, Rf_ScalarReal(v));
    }
  }
  UNPROTECT(3);
  return list;
}

const char* history_name(int c) { return result_names[kFirstCol + c - 1]; }

const char* optite_text(double optite) {
  // Truncated toward zero; termination_text knows which codes exist. A
  // value beyond int (NaN included) has no code and gives the "undefined"
  // text.
  if (optite > -1e6 && optite < 1e6)
    return termination_text(static_cast<int>(optite));
  return termination_text(1000000);
}

void newx(const double* x, const double* u, int itstep, double** table,
          int* cont) {
  const ProblemRecord* p = probrec;
  *cont = 1;
  if (p->trace > 0 && (itstep == 1 || itstep % p->trace == 0))
    trace_step(itstep, 0);
  if (!p->report) return;
  // A frequency of 0 or below (or missing) reports every step.
  const int freq = p->rep_freq > 0 ? p->rep_freq : 1;
  if (itstep % freq != 0 && itstep != 1) return;
  SEXP snap = PROTECT(make_result(itstep, table, x, zs.gradf, u, zs.w,
                                  nullptr, nullptr, nullptr, 0.0));
  point_values(snap);
  SEXP res = PROTECT(myeval(p->accfun, snap, p->Renv));
  if (Rf_length(res) < 1)
    Rf_error("accfun must return TRUE (go on) or FALSE (stop)");
  *cont = Rf_asInteger(res);
  UNPROTECT(2);
}

void solchk() {
  const char* message = end_text();
  // A start point where the functions (or the differences near it) cannot
  // be evaluated: a condition of its own class, which the R layer catches
  // by that class.
  if (zs.step_nr == 0)
    raise_condition("zefmin_no_steps",
                    "call_zefmin(): zefmin terminates without any iterations");
  // The row of the last step, so that step.nr counts the steps (iterma = k
  // gives k) and the row's figures are those of the final report; the
  // values of the point itself from the state.
  SEXP list = PROTECT(make_result(zs.step_nr, zs.itinfo, zs.x, zs.gradf,
                                  zs.u, zs.w, zs.a, zs.hess, message,
                                  zs.runtime));
  probrec->result = list;
  if (TYPEOF(probrec->keep) == VECSXP) SET_VECTOR_ELT(probrec->keep, 0, list);
  point_values(list);
  // What the R layer needs beyond the 40 elements, taken before the final
  // report changes step_nr; call_zefmin's copy keeps the attribute.
  SEXP info = PROTECT(run_info());
  Rf_setAttrib(list, Rf_install("zefmin.run"), info);
  if (probrec->trace > 0) {
    trace_step(zs.step_nr, 1);
    Rprintf("  %s\n", message);
  }
  UNPROTECT(2);
}

namespace {

// A k x 2 double matrix of `lower`, then `upper` (the two sides), with the
// row names `labels` (none for NULL or for none at all, as dimnames<-
// stores them) and the column names "lower", "upper"; unprotected.
SEXP side_matrix(const double* lower, const double* upper, int k,
                 SEXP labels, SEXP sides) {
  SEXP mat = PROTECT(Rf_allocMatrix(REALSXP, k, 2));
  double* p = REAL(mat);
  for (int i = 0; i < k; i++) {
    p[i] = lower[i];
    p[k + i] = upper[i];
  }
  SEXP dn = PROTECT(Rf_allocVector(VECSXP, 2));
  SET_VECTOR_ELT(dn, 0, Rf_xlength(labels) > 0 ? labels : R_NilValue);
  SET_VECTOR_ELT(dn, 1, sides);
  Rf_setAttrib(mat, R_DimNamesSymbol, dn);
  UNPROTECT(2);
  return mat;
}

}  // namespace

}  // namespace zefmin

// The result's tables of the constraints by kind (the bounds of the
// variables, the rows of A, con): from the solver's multipliers u and its
// last active set `act` (2 per constraint, lower side then upper, the
// bounds first, then the rows, then con), the lower and upper bounds of
// each kind (lists `lo`, `up` of 3 vectors; NA is no bound) and their row
// names (list `labels`, NULL for none): list(multipliers, bounds, active),
// each a list (par, linear, nonlinear) of the k x 2 matrices of the two
// sides (bounds NA as -Inf and Inf) and of the active sides ("lower",
// "upper", "equality" where both bounds are equal, "" for none).
extern "C" SEXP result_tables(SEXP u, SEXP act, SEXP lo, SEXP up,
                              SEXP labels) {
  const char* const kinds[3] = {"par", "linear", "nonlinear"};
  if (TYPEOF(u) != REALSXP || TYPEOF(act) != INTSXP || TYPEOF(lo) != VECSXP ||
      TYPEOF(up) != VECSXP || TYPEOF(labels) != VECSXP ||
      XLENGTH(lo) != 3 || XLENGTH(up) != 3 || XLENGTH(labels) != 3)
    Rf_error("Rudirod Internal Error: result_tables arguments");
  SEXP sides = PROTECT(Rf_allocVector(STRSXP, 2));
  SET_STRING_ELT(sides, 0, Rf_mkChar("lower"));
  SET_STRING_ELT(sides, 1, Rf_mkChar("upper"));
  SEXP kind_names = PROTECT(Rf_allocVector(STRSXP, 3));
  for (int t = 0; t < 3; t++) SET_STRING_ELT(kind_names, t, Rf_mkChar(kinds[t]));
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
  const char* out_names[3] = {"multipliers", "bounds", "active"};
  zefmin::set_names(out, out_names, 3);
  for (int t = 0; t < 3; t++) {
    SEXP l = PROTECT(Rf_allocVector(VECSXP, 3));
    Rf_setAttrib(l, R_NamesSymbol, kind_names);
    SET_VECTOR_ELT(out, t, l);
    UNPROTECT(1);
  }
  SEXP mult = VECTOR_ELT(out, 0), bounds = VECTOR_ELT(out, 1),
       active = VECTOR_ELT(out, 2);
  const R_xlen_t nu = XLENGTH(u), nact = XLENGTH(act);
  const double* uv = REAL(u);
  const int* av = INTEGER(act);
  R_xlen_t first = 0;
  for (int t = 0; t < 3; t++) {
    SEXP lo_t = VECTOR_ELT(lo, t), up_t = VECTOR_ELT(up, t),
         lab = VECTOR_ELT(labels, t);
    if (TYPEOF(lo_t) != REALSXP || TYPEOF(up_t) != REALSXP ||
        XLENGTH(lo_t) != XLENGTH(up_t))
      Rf_error("Rudirod Internal Error: result_tables bounds");
    const int k = static_cast<int>(XLENGTH(lo_t));
    double* lov = reinterpret_cast<double*>(R_alloc(k + 1, sizeof(double)));
    double* upv = reinterpret_cast<double*>(R_alloc(k + 1, sizeof(double)));
    double* ulo = reinterpret_cast<double*>(R_alloc(k + 1, sizeof(double)));
    double* uup = reinterpret_cast<double*>(R_alloc(k + 1, sizeof(double)));
    for (int i = 0; i < k; i++) {
      const double a = REAL(lo_t)[i], b = REAL(up_t)[i];
      lov[i] = ISNAN(a) ? R_NegInf : a;
      upv[i] = ISNAN(b) ? R_PosInf : b;
      // constraint first + i + 1 has its lower side at 2 (first + i) + 1
      const R_xlen_t low = 2 * (first + i);
      ulo[i] = low < nu ? uv[low] : NA_REAL;
      uup[i] = low + 1 < nu ? uv[low + 1] : NA_REAL;
    }
    SET_VECTOR_ELT(bounds, t, zefmin::side_matrix(lov, upv, k, lab, sides));
    SET_VECTOR_ELT(mult, t, zefmin::side_matrix(ulo, uup, k, lab, sides));
    SEXP a = PROTECT(Rf_allocVector(STRSXP, k));
    for (int i = 0; i < k; i++) {
      const R_xlen_t low = 2 * (first + i);
      const char* s = "";
      if (low < nact && av[low] == 1)
        s = lov[i] == upv[i] ? "equality" : "lower";
      else if (low + 1 < nact && av[low + 1] == 1)
        s = "upper";
      SET_STRING_ELT(a, i, Rf_mkChar(s));
    }
    if (lab != R_NilValue) Rf_setAttrib(a, R_NamesSymbol, lab);
    SET_VECTOR_ELT(active, t, a);
    UNPROTECT(1);
    first += k;
  }
  UNPROTECT(3);
  return out;
}

// The verdict's measures at a returned point with the solver's multipliers
// (R/verdict.R, .kkt_measures: the same operations in the same order, sums
// in long double as R's sum), where they are simple: every number finite,
// no general constraint among the active sides and the test passed. The
// named vector of .kkt_measures (refit NA), or NULL where R measures
// itself. x, g, delta: n values; value, lower, upper, size, reach: those of
// the nres constraints (bounds first; NA is no bound); u: 2 per
// constraint; fixed: the variables with equal bounds.
extern "C" SEXP kkt_solver_pass(SEXP x_s, SEXP g_s, SEXP f_s, SEXP delta_s,
                                SEXP f0_s, SEXP value_s, SEXP lower_s,
                                SEXP upper_s, SEXP size_s, SEXP reach_s,
                                SEXP u_s, SEXP fixed_s, SEXP epsx_s,
                                SEXP delmin_s) {
  const R_xlen_t n = XLENGTH(x_s), nres = XLENGTH(value_s);
  if (TYPEOF(g_s) != REALSXP || TYPEOF(delta_s) != REALSXP ||
      TYPEOF(value_s) != REALSXP || TYPEOF(lower_s) != REALSXP ||
      TYPEOF(upper_s) != REALSXP || TYPEOF(size_s) != REALSXP ||
      TYPEOF(reach_s) != REALSXP || TYPEOF(u_s) != REALSXP ||
      TYPEOF(fixed_s) != LGLSXP || TYPEOF(f_s) != REALSXP ||
      TYPEOF(f0_s) != REALSXP || TYPEOF(epsx_s) != REALSXP ||
      TYPEOF(delmin_s) != REALSXP || XLENGTH(g_s) != n ||
      XLENGTH(delta_s) != n || XLENGTH(fixed_s) != n || nres < n ||
      XLENGTH(lower_s) != nres || XLENGTH(upper_s) != nres ||
      XLENGTH(size_s) != nres || XLENGTH(reach_s) != nres ||
      XLENGTH(u_s) != 2 * nres || XLENGTH(f_s) != 1 || XLENGTH(f0_s) != 1 ||
      XLENGTH(epsx_s) != 1 || XLENGTH(delmin_s) != 1)
    return R_NilValue;
  const double *val = REAL(value_s), *lo = REAL(lower_s), *up = REAL(upper_s),
               *size = REAL(size_s), *reach = REAL(reach_s), *u = REAL(u_s),
               *delta = REAL(delta_s), *g0 = REAL(g_s);
  const int* fixed = LOGICAL(fixed_s);
  const double f = REAL(f_s)[0], f0 = REAL(f0_s)[0], epsx = REAL(epsx_s)[0],
               delmin = REAL(delmin_s)[0];
  if (!R_finite(f) || !R_finite(f0) || !R_finite(epsx) || !R_finite(delmin))
    return R_NilValue;
  for (R_xlen_t i = 0; i < n; i++)
    if (fixed[i] == NA_LOGICAL || !R_finite(delta[i]) ||
        (!fixed[i] && !R_finite(g0[i])))
      return R_NilValue;
  for (R_xlen_t i = 0; i < nres; i++)
    if (!R_finite(val[i]) || !R_finite(size[i]) || !R_finite(reach[i]) ||
        !R_finite(u[2 * i]) || !R_finite(u[2 * i + 1]))
      return R_NilValue;
  // the violation and the sides active within 1e-5 of their reach
  const double act_tol = 1e-5;
  double viol_max = 0;
  int* near = reinterpret_cast<int*>(R_alloc(2 * nres, sizeof(int)));
  for (R_xlen_t i = 0; i < nres; i++) {
    const int lo_na = ISNAN(lo[i]), up_na = ISNAN(up[i]);
    const int eq = !lo_na && !up_na && lo[i] == up[i];
    const int lo_on = !lo_na && lo[i] > R_NegInf;
    const int up_on = !up_na && up[i] < R_PosInf && !eq;
    const double r_lo = val[i] - lo[i], r_up = up[i] - val[i];
    double viol = lo_on ? -r_lo : 0.0;
    const double v_up = up_on ? -r_up : 0.0;
    if (v_up > viol) viol = v_up;
    if (0.0 > viol) viol = 0.0;
    if (eq) viol = std::fabs(r_lo);
    const double rel = viol == 0 ? 0.0 : viol / size[i];
    if (ISNAN(rel)) return R_NilValue;
    if (rel > viol_max) viol_max = rel;
    near[2 * i] = eq || (lo_on && r_lo <= act_tol * reach[i]);
    near[2 * i + 1] = up_on && r_up <= act_tol * reach[i];
    // a multiplier of an inequality side of the wrong sign: R measures
    // with least-squares multipliers
    if ((near[2 * i] && !eq && u[2 * i] < 0) ||
        (near[2 * i + 1] && u[2 * i + 1] < 0))
      return R_NilValue;
  }
  const double size_f = std::fabs(f);
  double size_f0;
  if (f0 == 0 && f == 0) {
    size_f0 = R_PosInf;
  } else {
    size_f0 = std::fabs(f);
    if (f0 - f > size_f0) size_f0 = f0 - f;
  }
  const double st_tol = 100 * epsx * size_f, st_tol0 = 100 * epsx * size_f0,
               co_tol = epsx * size_f, co_tol0 = epsx * size_f0;
  // L = g minus the multipliers of the active sides of the bounds; both
  // sides of a variable add up first, as R's tapply(..., sum) does
  double* L = reinterpret_cast<double*>(R_alloc(n + 1, sizeof(double)));
  for (R_xlen_t j = 0; j < n; j++) L[j] = fixed[j] ? 0.0 : g0[j];
  long double compl_sum = 0.0L;
  for (R_xlen_t c = 0; c < nres; c++) {
    const R_xlen_t lo_k = 2 * c, up_k = 2 * c + 1;
    const int on_lo = near[lo_k] && u[lo_k] != 0;
    const int on_up = near[up_k] && u[up_k] != 0;
    if (!on_lo && !on_up) continue;
    if (c >= n) return R_NilValue;
    const int eq = !ISNAN(lo[c]) && !ISNAN(up[c]) && lo[c] == up[c];
    double add;
    if (on_lo && on_up) {
      long double s = 0.0L;
      s += u[lo_k];
      s += -u[up_k];
      add = static_cast<double>(s);
    } else {
      add = on_lo ? u[lo_k] : -u[up_k];
    }
    L[c] = L[c] - add;
    // (a side's slack and its violation alike: what the objective could
    // still gain there, or gained by leaving the side)
    if (on_lo) compl_sum += std::fabs(u[lo_k]) * std::fabs(val[c] - lo[c]);
    if (on_up && !eq)
      compl_sum += std::fabs(u[up_k]) * std::fabs(up[c] - val[c]);
  }
  double st = 0;
  int any_free = 0;
  for (R_xlen_t j = 0; j < n; j++) {
    if (fixed[j]) continue;
    const double v = std::fabs(L[j]) * delta[j];
    if (!any_free || v > st) st = v;
    any_free = 1;
  }
  const double compl_ = static_cast<double>(compl_sum);
  if (!(st <= st_tol && compl_ <= co_tol)) return R_NilValue;
  const char* names[9] = {"stationarity",      "complementarity",
                          "violation",         "violation.tol",
                          "stationarity.tol",  "stationarity.tol0",
                          "complementarity.tol", "complementarity.tol0",
                          "refit"};
  const double v[9] = {st,     compl_,  viol_max, delmin, st_tol,
                       st_tol0, co_tol, co_tol0,  NA_REAL};
  SEXP out = PROTECT(Rf_allocVector(REALSXP, 9));
  for (int i = 0; i < 9; i++) REAL(out)[i] = v[i];
  zefmin::set_names(out, names, 9);
  UNPROTECT(1);
  return out;
}

// The automatic variable scales of a point x without bounds (R/scaling.R,
// .auto_parscale): each value's magnitude (1 for 0) where it lies outside
// the band [band[0], band[1]], kept within [limits[0], limits[1]]; 1 for
// the others. lo and up: the bounds of the n values, without NA. NULL
// unless every lower bound is -Inf, every upper bound Inf and every value
// finite: R scales the other points itself.
extern "C" SEXP auto_parscale_unbounded(SEXP x_s, SEXP lo_s, SEXP up_s,
                                        SEXP band_s, SEXP limits_s) {
  const R_xlen_t n = Rf_xlength(x_s);
  if (Rf_xlength(lo_s) != n || Rf_xlength(up_s) != n ||
      TYPEOF(band_s) != REALSXP || TYPEOF(limits_s) != REALSXP ||
      XLENGTH(band_s) != 2 || XLENGTH(limits_s) != 2)
    Rf_error("Rudirod Internal Error: auto_parscale_unbounded arguments");
  x_s = PROTECT(Rf_coerceVector(x_s, REALSXP));
  lo_s = PROTECT(Rf_coerceVector(lo_s, REALSXP));
  up_s = PROTECT(Rf_coerceVector(up_s, REALSXP));
  const double *x = REAL(x_s), *lo = REAL(lo_s), *up = REAL(up_s);
  for (R_xlen_t i = 0; i < n; i++)
    if (!(lo[i] == R_NegInf && up[i] == R_PosInf) || !R_finite(x[i])) {
      UNPROTECT(3);
      return R_NilValue;
    }
  const double band_lo = REAL(band_s)[0], band_hi = REAL(band_s)[1],
               lim_lo = REAL(limits_s)[0], lim_hi = REAL(limits_s)[1];
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  double* ps = REAL(out);
  for (R_xlen_t i = 0; i < n; i++) {
    double size = x[i] == 0 ? 1.0 : std::fabs(x[i]);
    if (size < band_lo || size > band_hi) {
      if (size < lim_lo) size = lim_lo;
      if (size > lim_hi) size = lim_hi;
      ps[i] = size;
    } else {
      ps[i] = 1.0;
    }
  }
  UNPROTECT(4);
  return out;
}

// The size of each variable in the verdict's test (R/verdict.R,
// .variable_sizes): |x_j|, or |x0_j| where x_j is 0 or not finite (0 where
// neither is a finite number), or for a location f0 / |g0_j| where that is
// finite, above 0 and ten times smaller (with f0 finite and not 0, and a
// gradient g0 of n values; NULL for none); at least 1e-12 of the largest
// size, and 1 for every variable where all are 0. x and x0: n doubles, f0
// one double.
extern "C" SEXP variable_sizes(SEXP x_s, SEXP x0_s, SEXP f0_s, SEXP g0_s) {
  const R_xlen_t n = XLENGTH(x_s);
  if (TYPEOF(x_s) != REALSXP || TYPEOF(x0_s) != REALSXP ||
      XLENGTH(x0_s) != n || TYPEOF(f0_s) != REALSXP || XLENGTH(f0_s) != 1 ||
      (g0_s != R_NilValue && TYPEOF(g0_s) != REALSXP))
    Rf_error("Rudirod Internal Error: variable_sizes arguments");
  const double *x = REAL(x_s), *x0 = REAL(x0_s);
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  double* d = REAL(out);
  for (R_xlen_t j = 0; j < n; j++) {
    double v = std::fabs(x[j]);
    if (!R_finite(v)) v = 0;
    if (v == 0) {
      v = std::fabs(x0[j]);
      if (!R_finite(v)) v = 0;
    }
    d[j] = v;
  }
  const double f0 = REAL(f0_s)[0];
  if (g0_s != R_NilValue && XLENGTH(g0_s) == n && R_finite(f0) && f0 != 0) {
    const double* g0 = REAL(g0_s);
    for (R_xlen_t j = 0; j < n; j++) {
      const double move = std::fabs(f0) / std::fabs(g0[j]);
      if (R_finite(move) && move > 0 && 10 * move < d[j]) d[j] = move;
    }
  }
  double big = 0;
  for (R_xlen_t j = 0; j < n; j++)
    if (d[j] > big) big = d[j];
  if (big == 0) {
    for (R_xlen_t j = 0; j < n; j++) d[j] = 1;
  } else {
    const double floor = 1e-12 * big;
    for (R_xlen_t j = 0; j < n; j++)
      if (d[j] < floor) d[j] = floor;
  }
  UNPROTECT(1);
  return out;
}

// Whether every element of the list `args` is a single double that is not
// NA and has no attributes: a bound argument that R recycles as rep.int()
// does (R/problem.R); TRUE or FALSE.
extern "C" SEXP plain_numbers(SEXP args) {
  if (TYPEOF(args) != VECSXP)
    Rf_error("Rudirod Internal Error: plain_numbers arguments");
  int plain = 1;
  for (R_xlen_t i = 0; plain && i < XLENGTH(args); i++) {
    SEXP b = VECTOR_ELT(args, i);
    plain = TYPEOF(b) == REALSXP && XLENGTH(b) == 1 && !ISNA(REAL(b)[0]) &&
            !ISNAN(REAL(b)[0]) && ATTRIB(b) == R_NilValue;
  }
  return Rf_ScalarLogical(plain);
}

// The bounds lo and up of n variables in the scaled variables (x /
// parscale ps, R/start.R): a bound at or beyond the solver's stand-in for
// infinity in magnitude becomes an infinite one of its sign, NA stays NA
// (no bound). list(lower, upper).
extern "C" SEXP scaled_bounds(SEXP lo_s, SEXP up_s, SEXP ps_s) {
  const R_xlen_t n = XLENGTH(ps_s);
  if (TYPEOF(lo_s) != REALSXP || TYPEOF(up_s) != REALSXP ||
      TYPEOF(ps_s) != REALSXP || XLENGTH(lo_s) != n || XLENGTH(up_s) != n)
    Rf_error("Rudirod Internal Error: scaled_bounds arguments");
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
  const double* ps = REAL(ps_s);
  for (int side = 0; side < 2; side++) {
    const double* b = REAL(side == 0 ? lo_s : up_s);
    SEXP v = Rf_allocVector(REALSXP, n);
    SET_VECTOR_ELT(out, side, v);
    double* y = REAL(v);
    for (R_xlen_t i = 0; i < n; i++) {
      double bi = b[i];
      if (!ISNAN(bi) && std::fabs(bi) >= zefmin::kSolverInfinity)
        bi = bi > 0 ? R_PosInf : R_NegInf;
      y[i] = bi / ps[i];
    }
  }
  const char* names[2] = {"lower", "upper"};
  zefmin::set_names(out, names, 2);
  UNPROTECT(1);
  return out;
}
