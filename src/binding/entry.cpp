// The entry points that R calls through .Call: call_zefmin runs one solve,
// teardown releases what the solve left behind, solve_running tells whether
// a solve runs. Also the host interface of the solver core for R and the
// registration of the native routines (those of the core's rules are in
// core_rules.cpp).
//
// The solver state exists once per process, so the user's functions, which
// run inside a solve, may call neither call_zefmin nor teardown: both refuse
// while a solve runs and touch nothing.
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include <R_ext/Print.h>
#include <R_ext/Rdynload.h>
#include <R_ext/Utils.h>

#include "../solver/host.h"
#include "../solver/solver.h"
#include "../linesearch/linesearch.h"
#include "../report/status_table.h"
#include "problem.h"

namespace zefmin {

ProblemRecord* probrec = nullptr;

void host_vprintf(const char* fmt, va_list ap) { Rvprintf(fmt, ap); }

void host_evprintf(const char* fmt, va_list ap) { REvprintf(fmt, ap); }

void host_fatal(const char* msg) { Rf_error("%s", msg); }

// Without a call: the call would be the tryCatch around the solve, which
// tells the user nothing.
void host_warning(const char* msg) { Rf_warningcall(R_NilValue, "%s", msg); }

void host_check_interrupt() { R_CheckUserInterrupt(); }

void raise_condition(const char* cls, const char* msg) {
  SEXP cond = PROTECT(Rf_allocVector(VECSXP, 2));
  SET_VECTOR_ELT(cond, 0, Rf_mkString(msg));
  SET_VECTOR_ELT(cond, 1, R_NilValue);
  SEXP names = PROTECT(Rf_allocVector(STRSXP, 2));
  SET_STRING_ELT(names, 0, Rf_mkChar("message"));
  SET_STRING_ELT(names, 1, Rf_mkChar("call"));
  Rf_setAttrib(cond, R_NamesSymbol, names);
  SEXP cls_v = PROTECT(Rf_allocVector(STRSXP, 3));
  SET_STRING_ELT(cls_v, 0, Rf_mkChar(cls));
  SET_STRING_ELT(cls_v, 1, Rf_mkChar("error"));
  SET_STRING_ELT(cls_v, 2, Rf_mkChar("condition"));
  Rf_setAttrib(cond, R_ClassSymbol, cls_v);
  SEXP call = PROTECT(Rf_lang2(Rf_install("stop"), cond));
  Rf_eval(call, R_BaseEnv);
  // stop() does not return
  UNPROTECT(4);
  Rf_error("%s", msg);
}

}  // namespace zefmin

using zefmin::ProblemRecord;
using zefmin::probrec;

namespace {

// Whether a solve runs: set just before the driver starts and cleared
// however it ends, also when an R error, an interrupt or a failed
// allocation leaves it by longjmp (the cleanup of R_UnwindProtect).
int solving = 0;

SEXP solve_body(void*) {
  zefmin::run_solver();
  return R_NilValue;
}

// A solve left by longjmp (an R error or an interrupt in a user function,
// the solver's own error) releases its files and work arrays here, in C:
// R code on the way out, zefmin()'s on.exit included, fails where the user's
// function lowered options(expressions) and would leave them held.
void solve_end(void*, Rboolean jump) {
  solving = 0;
  if (jump) {
    zefmin::close_files();
    zefmin::free_held_work();
  }
}

// Copies at most 40 bytes of the UTF-8 string `src` into name[41], cut
// before the first character that does not fit whole.
void copy_name(char* name, const char* src) {
  size_t len = std::strlen(src);
  if (len > 40) {
    len = 40;
    while (len > 0 && (static_cast<unsigned char>(src[len]) & 0xC0) == 0x80)
      len--;
  }
  std::memcpy(name, src, len);
  name[len] = '\0';
}

// Refuses what the work arrays of the record's problem cannot hold: more
// than WORK_BYTES_MAX in all, with its own message when the iteration
// limit (the rows of the history table) is what exceeds it.
void check_work_size(const ProblemRecord* p) {
  using zefmin::work_bytes;
  const double limit = zefmin::WORK_BYTES_MAX;
  const double total = work_bytes(p->n, p->nlin, p->nonlin, p->iterma,
                                  p->nstep, p->hessian);
  if (total <= limit) return;
  const double base =
      work_bytes(p->n, p->nlin, p->nonlin, 1, p->nstep, p->hessian);
  if (base < limit) {
    const double row =
        work_bytes(p->n, p->nlin, p->nonlin, 2, p->nstep, p->hessian) - base;
    Rf_error("call_zefmin: control 'iterma' = %d needs %.1f GB for the "
             "history table; the work arrays of a solve may take at most "
             "%.0f GB, which allows 'iterma' up to %.0f for this problem",
             p->iterma, (total - base) / 1e9, limit / 1e9,
             std::floor((limit - base) / row) + 1);
  }
  Rf_error("call_zefmin: the work arrays of this problem (n = %d, %d linear "
           "and %d nonlinear constraints) would take %.1f GB; a solve may "
           "take at most %.0f GB",
           p->n, p->nlin, p->nonlin, total / 1e9, limit / 1e9);
}

// A numeric argument as a double vector: integer and logical vectors are
// converted (and the conversion protected, counted in *nprot), NULL reads as
// an empty vector, anything else is an error naming the argument.
SEXP numeric_arg(SEXP s, const char* what, int* nprot) {
  switch (TYPEOF(s)) {
    case REALSXP:
    case NILSXP:
      return s;
    case INTSXP:
    case LGLSXP:
      s = PROTECT(Rf_coerceVector(s, REALSXP));
      (*nprot)++;
      return s;
    default:
      Rf_error("call_zefmin: '%s' must be a numeric vector", what);
  }
}

// Zero-filled transient array of `count` doubles (at least one element).
double* zeroed_doubles(R_xlen_t count) {
  if (count < 1) count = 1;
  double* p = reinterpret_cast<double*>(R_alloc(count, sizeof(double)));
  std::memset(p, 0, sizeof(double) * static_cast<size_t>(count));
  return p;
}

// The element of the named list whose name equals `key` exactly (first
// occurrence), or R_NilValue when none does or the list has no names.
SEXP control_value(SEXP control, const char* key) {
  if (Rf_isNull(control)) return R_NilValue;
  SEXP names = Rf_getAttrib(control, R_NamesSymbol);
  if (TYPEOF(names) != STRSXP) return R_NilValue;
  const R_xlen_t len = XLENGTH(control);
  for (R_xlen_t i = 0; i < len && i < XLENGTH(names); i++) {
    if (std::strcmp(R_CHAR(STRING_ELT(names, i)), key) == 0)
      return VECTOR_ELT(control, i);
  }
  return R_NilValue;
}

int ctl_int(SEXP control, const char* key) {
  return Rf_asInteger(control_value(control, key));
}

int ctl_lgl(SEXP control, const char* key) {
  return Rf_asLogical(control_value(control, key));
}

double ctl_real(SEXP control, const char* key) {
  return Rf_asReal(control_value(control, key));
}

// The reading of an option by its registry TYPE.
int ctl_INT(SEXP control, const char* key) { return ctl_int(control, key); }
int ctl_TRACE(SEXP control, const char* key) { return ctl_int(control, key); }
int ctl_LGL(SEXP control, const char* key) { return ctl_lgl(control, key); }
double ctl_REAL(SEXP control, const char* key) {
  return ctl_real(control, key);
}

// Reads every option of the registry that the core or the binding uses
// from the control list into the record. R has checked the values
// (.check_control, R/control.R); a key missing from the list reads as NA.
void read_controls(ProblemRecord* p, SEXP control) {
#define ZEFMIN_OPTION_STATE(key, field, type, ...) \
  p->field = ctl_##type(control, key);
#define ZEFMIN_OPTION_HOST ZEFMIN_OPTION_STATE
#define ZEFMIN_OPTION_R(...)
#include "../solver/options.def"
#undef ZEFMIN_OPTION_STATE
#undef ZEFMIN_OPTION_HOST
#undef ZEFMIN_OPTION_R
}

// A count argument (nlin, nonlin) that must be a non-negative integer.
int count_arg(SEXP s, const char* what) {
  const int v = Rf_asInteger(s);
  if (v == NA_INTEGER || v < 0)
    Rf_error("call_zefmin: '%s' must be a non-negative integer", what);
  return v;
}

}  // namespace

extern "C" SEXP call_zefmin(SEXP par, SEXP nlin_s, SEXP nonlin_s,
                            SEXP nofiles_s, SEXP name_s, SEXP namelen_s,
                            SEXP lower_s, SEXP upper_s, SEXP lincoef_s,
                            SEXP control, SEXP accfun, SEXP evalfun,
                            SEXP Renv) {
  int nprot = 0;
  if (solving)
    Rf_error("call_zefmin: a solve is running; the functions that it calls "
             "must not start another one");

  // 1. Dimensions. The name is always copied bounded to 40 characters, so
  // the caller's statement of its length (namelen) is not needed.
  (void)namelen_s;
  par = numeric_arg(par, "par", &nprot);
  const R_xlen_t npar = Rf_xlength(par);
  const int nonlin = count_arg(nonlin_s, "nonlin");
  const int nlin = count_arg(nlin_s, "nlin");
  probrec = nullptr;
  if (npar < 1) Rf_error("call_zefmin: 'par' must have at least one element");
  // Every extent of the work arrays must stay within int.
  const long long n_ll = npar, nres_ll = n_ll + nlin + nonlin;
  if (nres_ll > INT_MAX / 8 || n_ll * nlin > INT_MAX)
    Rf_error("call_zefmin: problem dimensions too large");
  const int n = static_cast<int>(npar);
  const int nres = static_cast<int>(nres_ll);

  // 2. The record and its arrays, zero-filled.
  ProblemRecord* p =
      reinterpret_cast<ProblemRecord*>(R_alloc(1, sizeof(ProblemRecord)));
  std::memset(static_cast<void*>(p), 0, sizeof(ProblemRecord));
  p->n = n;
  p->nlin = nlin;
  p->nonlin = nonlin;
  p->par = zeroed_doubles(n);
  p->lower = zeroed_doubles(nres);
  p->upper = zeroed_doubles(nres);
  p->lincoef = zeroed_doubles(static_cast<R_xlen_t>(n) * nlin);
  p->Renv = R_NilValue;
  p->evalfun = R_NilValue;
  p->accfun = R_NilValue;
  p->result = R_NilValue;
  p->keep = R_NilValue;
  probrec = p;

  // 3. Name, only when report files are wanted; at most 40 characters.
  const int nofiles = Rf_asLogical(nofiles_s);
  if (!nofiles) {
    if (TYPEOF(name_s) != STRSXP || XLENGTH(name_s) < 1)
      Rf_error("call_zefmin: 'name' must be a character string");
    SEXP ch = STRING_ELT(name_s, 0);
    copy_name(p->name, Rf_getCharCE(ch) == CE_BYTES
                           ? R_CHAR(ch)
                           : Rf_translateCharUTF8(ch));
  }

  // 4. Start point.
  const double* parv = REAL(par);
  for (int i = 0; i < n; i++) p->par[i] = parv[i];

  // 5., 6. Bounds: absent (not finite) bounds become -1e20 / +1e20.
  lower_s = numeric_arg(lower_s, "lower", &nprot);
  upper_s = numeric_arg(upper_s, "upper", &nprot);
  const R_xlen_t nlow = Rf_xlength(lower_s), nup = Rf_xlength(upper_s);
  if (nlow != nup)
    Rf_error("call_zefmin: length of bounds differ (%d != %d)",
             static_cast<int>(nlow), static_cast<int>(nup));
  if (nlow != nres)
    Rf_error("call_zefmin: length of bounds (%d) must equal "
             "n + nlin + nonlin (%d)",
             static_cast<int>(nlow), nres);
  const double* lowv = REAL(lower_s);
  const double* upv = REAL(upper_s);
  for (int i = 0; i < nres; i++) {
    p->lower[i] = R_finite(lowv[i]) ? lowv[i] : -zefmin::kSolverInfinity;
    p->upper[i] = R_finite(upv[i]) ? upv[i] : zefmin::kSolverInfinity;
    // The solver would take a pair the wrong way round for two binding
    // sides.
    if (p->lower[i] > p->upper[i])
      Rf_error("call_zefmin: lower bound %d (%g) is greater than its upper "
               "bound (%g)",
               i + 1, p->lower[i], p->upper[i]);
  }

  // 7. Coefficients of the linear constraints.
  if (nlin > 0) {
    lincoef_s = numeric_arg(lincoef_s, "lincoef", &nprot);
    const long long need = n_ll * nlin;
    if (Rf_xlength(lincoef_s) < need)
      Rf_error("call_zefmin: 'lincoef' must hold at least n * nlin (%d) "
               "values",
               static_cast<int>(need));
    const double* lc = REAL(lincoef_s);
    for (long long k = 0; k < need; k++) p->lincoef[k] = lc[k];
  }

  // 8., 9. Control values, then the file switch between silent and intakt.
  if (!Rf_isNull(control) && TYPEOF(control) != VECSXP)
    Rf_error("call_zefmin: 'control' must be a list");
  read_controls(p, control);
  p->nofiles = nofiles;
  // The keys that zefmin() adds for the binding (not options of the
  // user): appending to the report files, the derivative flags per
  // function (missing: follow "analyt") and the banner's note.
  p->append = ctl_lgl(control, "report.append") == 1;
  p->analyt_f = ctl_lgl(control, "analyt.gr");
  p->analyt_c = ctl_lgl(control, "analyt.jac");
  const SEXP note = control_value(control, "scaling.note");
  p->note = TYPEOF(note) == STRSXP && XLENGTH(note) > 0 &&
                    STRING_ELT(note, 0) != NA_STRING
                ? R_CHAR(STRING_ELT(note, 0))
                : nullptr;
  // The range checks of the options are R's (.check_control, from the
  // registry). A direct .Call bypasses them, so the binding checks again
  // only where a wrong value would be a fault: the values that size the
  // work arrays guard memory (below the byte ceiling every extent fits in
  // an int), and the Hessian's difference scheme keeps a fatal error after
  // the solve from losing its result.
  if (p->iterma == NA_INTEGER || p->iterma < 1)
    Rf_error("call_zefmin: control 'iterma' must be an integer of at least 1");
  if (p->nstep == NA_INTEGER || p->nstep < 0)
    Rf_error("call_zefmin: control 'nstep' must be a non-negative integer");
  if (p->nstep > zefmin::NSTEP_MAX) {
    Rf_warning("control 'nstep' = %d is more than the %d trials that a "
               "step-size selection can make before its step underflows to "
               "zero; %d is used",
               p->nstep, zefmin::NSTEP_MAX, zefmin::NSTEP_MAX);
    p->nstep = zefmin::NSTEP_MAX;
  }
  check_work_size(p);
  // The Hessian estimate knows only the three schemes; finding out after the
  // solve would lose its result (without it, any other value selects the
  // extrapolated scheme).
  if (p->hessian && (p->difftype < 1 || p->difftype > 3))
    Rf_error("call_zefmin: control 'difftype' must be 1, 2 or 3 when "
             "'hessian' is set");

  // 10. The host objects.
  if (!Rf_isEnvironment(Renv)) Rf_error("Renv must be an environment");
  if (!Rf_isFunction(accfun)) Rf_error("accfun must be a function");
  // The user's functions as zefmin() describes them (class
  // "zefmin_evaluator"), or an evaluation function. A compiled function
  // behind an external pointer cannot be checked for its shape, so a wrong
  // one would be a wild jump: only R functions.
  const int native = TYPEOF(evalfun) == VECSXP &&
                     Rf_inherits(evalfun, "zefmin_evaluator");
  if (TYPEOF(evalfun) == EXTPTRSXP)
    Rf_error("call_zefmin: 'evalfun' must be an R function; external "
             "pointers are not accepted");
  if (!native && !Rf_isFunction(evalfun))
    Rf_error("call_zefmin: 'evalfun' must be a function");

  // 11. The solve; the final report stores the result list in p->result
  // and in p->keep, which stays protected until the copy below.
  p->evalfun = evalfun;
  p->native = native ? zefmin::native_evaluator(evalfun, n, nonlin) : nullptr;
  p->batch = p->nonlin > 0 && TYPEOF(evalfun) == CLOSXP &&
             Rf_asLogical(Rf_getAttrib(evalfun, Rf_install("zefmin.batch"))) ==
                 TRUE;
  p->Renv = Renv;
  p->accfun = accfun;
  p->keep = PROTECT(Rf_allocVector(VECSXP, 1));
  nprot++;
  SEXP cont = PROTECT(R_MakeUnwindCont());
  nprot++;
  solving = 1;
  R_UnwindProtect(solve_body, nullptr, solve_end, nullptr, cont);

  // 12. A fresh copy of the result.
  SEXP out = Rf_duplicate(p->result);
  UNPROTECT(nprot);
  return out;
}

// A release asked for while a solve runs (from its callback or a user
// function) is refused: the solve still works on what it would release.
static void refuse_while_solving() {
  if (solving)
    Rf_error("teardown: a solve is running; its work space is released "
             "after it ends");
}

extern "C" SEXP teardown() {
  refuse_while_solving();
  zefmin::close_files();
  zefmin::free_work();
  return R_NilValue;
}

// zefmin()'s release however its solve ended (its on.exit): what teardown
// releases, quietly where nothing or only part of it is held, and without
// running R code. An on.exit that ran R closures (a tryCatch) would fail
// where the user's function lowered options(expressions), leaving the
// report files open and the work arrays held.
extern "C" SEXP release_held() {
  refuse_while_solving();
  zefmin::close_files();
  zefmin::free_held_work();
  return R_NilValue;
}

extern "C" SEXP solve_running() { return Rf_ScalarLogical(solving); }

// The termination texts of the codes in `codes` (truncated toward zero),
// as solchk looks them up.
extern "C" SEXP optite_message(SEXP codes) {
  SEXP c = PROTECT(Rf_coerceVector(codes, REALSXP));
  const R_xlen_t len = XLENGTH(c);
  SEXP out = PROTECT(Rf_allocVector(STRSXP, len));
  for (R_xlen_t i = 0; i < len; i++)
    SET_STRING_ELT(out, i, Rf_mkChar(zefmin::optite_text(REAL(c)[i])));
  UNPROTECT(2);
  return out;
}

// The table of the termination codes (status_table.h) as a data frame:
// code, name, class, text (the solver's) and plain (in plain words), one
// row per code in the order of the codes.
extern "C" SEXP status_table() {
  static const char* const cols[] = {"code", "name", "class", "text",
                                     "plain"};
  const int ncol = 5, len = zefmin::status_count;
  SEXP out = PROTECT(Rf_allocVector(VECSXP, ncol));
  SEXP code = Rf_allocVector(INTSXP, len);
  SET_VECTOR_ELT(out, 0, code);
  for (int c = 1; c < ncol; c++)
    SET_VECTOR_ELT(out, c, Rf_allocVector(STRSXP, len));
  for (int i = 0; i < len; i++) {
    const zefmin::StatusRow& r = zefmin::status_rows[i];
    INTEGER(code)[i] = r.code;
    SET_STRING_ELT(VECTOR_ELT(out, 1), i, Rf_mkChar(r.name));
    SET_STRING_ELT(VECTOR_ELT(out, 2), i,
                   Rf_mkChar(zefmin::status_class_name(r.cls)));
    SET_STRING_ELT(VECTOR_ELT(out, 3), i, Rf_mkChar(r.text));
    SET_STRING_ELT(VECTOR_ELT(out, 4), i, Rf_mkChar(r.plain));
  }
  SEXP nm = PROTECT(Rf_allocVector(STRSXP, ncol));
  for (int c = 0; c < ncol; c++) SET_STRING_ELT(nm, c, Rf_mkChar(cols[c]));
  Rf_setAttrib(out, R_NamesSymbol, nm);
  // compact row names 1 ... len, as a data frame stores them
  SEXP rn = PROTECT(Rf_allocVector(INTSXP, 2));
  INTEGER(rn)[0] = NA_INTEGER;
  INTEGER(rn)[1] = -len;
  Rf_setAttrib(out, R_RowNamesSymbol, rn);
  Rf_setAttrib(out, R_ClassSymbol, Rf_mkString("data.frame"));
  UNPROTECT(3);
  return out;
}

namespace {

// Routines of any arity go into the table through the one function-pointer
// type that converts to and from all others without a warning.
template <typename F>
DL_FUNC routine(F f) {
  return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)(void)>(f));
}

}  // namespace

extern "C" void R_init_Rudirod(DllInfo* dll) {
  static const R_CallMethodDef call_methods[] = {
      {"call_zefmin", routine(&call_zefmin), 13},
      {"teardown", routine(&teardown), 0},
      {"release_held", routine(&release_held), 0},
      {"solve_running", routine(&solve_running), 0},
      {"optite_message", routine(&optite_message), 1},
      {"status_table", routine(&status_table), 0},
      {"start_in_bounds", routine(&start_in_bounds), 4},
      {"difference_steps", routine(&difference_steps), 6},
      {"solver_infinity", routine(&solver_infinity), 0},
      {"option_registry", routine(&option_registry), 0},
      {"result_tables", routine(&result_tables), 5},
      {"kkt_solver_pass", routine(&kkt_solver_pass), 14},
      {"auto_parscale_unbounded", routine(&auto_parscale_unbounded), 5},
      {"variable_sizes", routine(&variable_sizes), 4},
      {"plain_numbers", routine(&plain_numbers), 1},
      {"scaled_bounds", routine(&scaled_bounds), 3},
      {nullptr, nullptr, 0}};
  R_registerRoutines(dll, nullptr, call_methods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}
