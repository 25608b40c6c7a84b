/* Bridge from R to Ipopt's C interface, for the benchmark's `ipopt` peer.
 *
 * .Call(rb_ipopt_solve, x0, lower, upper, g_lower, g_upper,
 *       fn, gr, g, jac, tick, options)
 *
 * fn(x), gr(x), g(x) and jac(x) are R closures returning the objective, its
 * gradient (n values), the m constraint values and the m x n Jacobian as a
 * dense matrix (column-major, n*m values); tick() is called once per Ipopt
 * iteration and returns FALSE to stop the solve.  options is a named list
 * of Ipopt options: doubles go in as numeric options, integers as integer
 * options, strings as string options.  Infinite bounds are expected as
 * +-1e19 (Ipopt's own infinity) by the caller.
 *
 * Ipopt is C++: an R error must never longjmp through its frames.  Every
 * callback therefore runs its R work inside R_ToplevelExec, and evaluates
 * the closure with R_tryEvalSilent; an error, a value of the wrong length or
 * a non-finite value makes the callback return FALSE, which Ipopt treats as
 * an evaluation failure (it cuts the step, or ends the solve at the start
 * point).  The problem object is freed before anything that can raise an R
 * error runs after the solve.
 *
 * Returns list(x, status, obj, iter): the final point, Ipopt's
 * ApplicationReturnStatus, the final objective and the number of
 * iterations Ipopt reported through its intermediate callback.
 */

#include <string.h>
#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>
#include "IpStdCInterface.h"

typedef struct {
  SEXP fn, gr, g, jac, tick;
  int n, m;
  int iter;
} bridge_t;

/* one R evaluation, run by R_ToplevelExec */
typedef struct {
  SEXP fun;
  int n;
  const double *x;
  double *out;
  R_xlen_t len;      /* expected length of the value */
  int ok;
} eval_t;

static void eval_body(void *data)
{
  eval_t *e = (eval_t *) data;
  int err = 0;
  e->ok = 0;
  SEXP xv = PROTECT(allocVector(REALSXP, e->n));
  memcpy(REAL(xv), e->x, (size_t) e->n * sizeof(double));
  SEXP call = PROTECT(lang2(e->fun, xv));
  SEXP res = R_tryEvalSilent(call, R_GlobalEnv, &err);
  if (!err && (isReal(res) || isInteger(res) || isLogical(res)) &&
      XLENGTH(res) == e->len) {
    PROTECT(res);
    SEXP v = PROTECT(coerceVector(res, REALSXP));
    const double *rv = REAL(v);
    e->ok = 1;
    for (R_xlen_t i = 0; i < e->len; i++) {
      if (!R_FINITE(rv[i])) { e->ok = 0; break; }
      e->out[i] = rv[i];
    }
    UNPROTECT(2);
  }
  UNPROTECT(2);
}

/* evaluate fun(x) into out[0..len-1]; TRUE on a finite value of the
 * expected length, FALSE on anything else (including an R error) */
static Bool eval_r(SEXP fun, int n, const double *x, double *out, R_xlen_t len)
{
  eval_t e = { fun, n, x, out, len, 0 };
  if (!R_ToplevelExec(eval_body, &e)) return FALSE;
  return e.ok ? TRUE : FALSE;
}

static Bool cb_f(Index n, Number *x, Bool new_x, Number *obj, UserDataPtr ud)
{
  bridge_t *b = (bridge_t *) ud;
  return eval_r(b->fn, n, x, obj, 1);
}

static Bool cb_grad(Index n, Number *x, Bool new_x, Number *grad, UserDataPtr ud)
{
  bridge_t *b = (bridge_t *) ud;
  return eval_r(b->gr, n, x, grad, n);
}

static Bool cb_g(Index n, Number *x, Bool new_x, Index m, Number *g, UserDataPtr ud)
{
  bridge_t *b = (bridge_t *) ud;
  if (m == 0) return TRUE;
  return eval_r(b->g, n, x, g, m);
}

/* dense structure in R's column-major order, so the values of jac(x) are
 * taken as they come */
static Bool cb_jac(Index n, Number *x, Bool new_x, Index m, Index nele,
                   Index *iRow, Index *jCol, Number *values, UserDataPtr ud)
{
  bridge_t *b = (bridge_t *) ud;
  if (m == 0) return TRUE;
  if (!values) {
    Index k = 0;
    for (Index j = 0; j < n; j++)
      for (Index i = 0; i < m; i++) { iRow[k] = i; jCol[k] = j; k++; }
    return TRUE;
  }
  return eval_r(b->jac, n, x, values, (R_xlen_t) n * m);
}

/* the Hessian is approximated by Ipopt (limited memory): never evaluated */
static Bool cb_h(Index n, Number *x, Bool new_x, Number obj_factor, Index m,
                 Number *lambda, Bool new_lambda, Index nele, Index *iRow,
                 Index *jCol, Number *values, UserDataPtr ud)
{
  return FALSE;
}

/* tick() must return a single TRUE for the solve to go on */
typedef struct { SEXP fun; int go; } tick_t;

static void tick_body(void *data)
{
  tick_t *t = (tick_t *) data;
  int err = 0;
  SEXP call = PROTECT(lang1(t->fun));
  SEXP res = R_tryEvalSilent(call, R_GlobalEnv, &err);
  t->go = !err && isLogical(res) && XLENGTH(res) == 1 && LOGICAL(res)[0] == TRUE;
  UNPROTECT(1);
}

static Bool cb_iter(Index alg_mod, Index iter, Number obj, Number inf_pr,
                    Number inf_du, Number mu, Number d_norm, Number reg,
                    Number alpha_du, Number alpha_pr, Index ls_trials,
                    UserDataPtr ud)
{
  bridge_t *b = (bridge_t *) ud;
  tick_t t = { b->tick, 0 };
  b->iter = iter;
  if (!R_ToplevelExec(tick_body, &t)) return FALSE;
  return t.go ? TRUE : FALSE;
}

static void check_real(SEXP v, R_xlen_t len, const char *what)
{
  if (!isReal(v) || XLENGTH(v) != len)
    error("%s must be a double vector of length %lld", what, (long long) len);
}

SEXP rb_ipopt_solve(SEXP x0, SEXP lower, SEXP upper, SEXP glo, SEXP gup,
                    SEXP fn, SEXP gr, SEXP g, SEXP jac, SEXP tick, SEXP opts)
{
  /* everything that can raise an R error happens before the problem exists */
  if (!isReal(x0) || XLENGTH(x0) < 1) error("x0 must be a non-empty double vector");
  int n = LENGTH(x0);
  check_real(lower, n, "lower");
  check_real(upper, n, "upper");
  if (!isReal(glo)) error("g_lower must be a double vector");
  int m = LENGTH(glo);
  check_real(gup, m, "g_upper");
  if (!isFunction(fn) || !isFunction(gr) || !isFunction(g) || !isFunction(jac) ||
      !isFunction(tick))
    error("fn, gr, g, jac and tick must be functions");
  if (!isNewList(opts)) error("options must be a list");
  SEXP onames = getAttrib(opts, R_NamesSymbol);
  int nopt = LENGTH(opts);
  if (nopt > 0 && (onames == R_NilValue)) error("options must be named");
  for (int i = 0; i < nopt; i++) {
    SEXP v = VECTOR_ELT(opts, i);
    if (LENGTH(v) != 1 || !(isReal(v) || isInteger(v) || isString(v)))
      error("option '%s' must be one number or string", CHAR(STRING_ELT(onames, i)));
  }
  if ((double) n * (double) m > 2147483647.0) error("Jacobian too large");

  SEXP xout = PROTECT(allocVector(REALSXP, n));
  memcpy(REAL(xout), REAL(x0), (size_t) n * sizeof(double));
  double dummy = 0;
  bridge_t b = { fn, gr, g, jac, tick, n, m, 0 };

  IpoptProblem prob = CreateIpoptProblem(
    n, REAL(lower), REAL(upper), m, m ? REAL(glo) : &dummy, m ? REAL(gup) : &dummy,
    n * m, 0, 0, cb_f, cb_g, cb_grad, cb_jac, cb_h);
  if (!prob) error("Ipopt refused the problem (CreateIpoptProblem)");

  int bad = -1;
  for (int i = 0; i < nopt && bad < 0; i++) {
    SEXP v = VECTOR_ELT(opts, i);
    char *key = (char *) CHAR(STRING_ELT(onames, i));
    Bool ok;
    if (isReal(v)) ok = AddIpoptNumOption(prob, key, REAL(v)[0]);
    else if (isInteger(v)) ok = AddIpoptIntOption(prob, key, INTEGER(v)[0]);
    else ok = AddIpoptStrOption(prob, key, (char *) CHAR(STRING_ELT(v, 0)));
    if (!ok) bad = i;
  }
  if (bad >= 0) {
    FreeIpoptProblem(prob);
    error("Ipopt rejected the option '%s'", CHAR(STRING_ELT(onames, bad)));
  }
  SetIntermediateCallback(prob, cb_iter);

  double obj = NA_REAL;
  enum ApplicationReturnStatus status =
    IpoptSolve(prob, REAL(xout), NULL, &obj, NULL, NULL, NULL, &b);
  FreeIpoptProblem(prob);

  SEXP res = PROTECT(allocVector(VECSXP, 4));
  SEXP nms = PROTECT(allocVector(STRSXP, 4));
  SET_VECTOR_ELT(res, 0, xout);
  SET_VECTOR_ELT(res, 1, ScalarInteger((int) status));
  SET_VECTOR_ELT(res, 2, ScalarReal(obj));
  SET_VECTOR_ELT(res, 3, ScalarInteger(b.iter));
  SET_STRING_ELT(nms, 0, mkChar("x"));
  SET_STRING_ELT(nms, 1, mkChar("status"));
  SET_STRING_ELT(nms, 2, mkChar("obj"));
  SET_STRING_ELT(nms, 3, mkChar("iter"));
  setAttrib(res, R_NamesSymbol, nms);
  UNPROTECT(3);
  return res;
}

static const R_CallMethodDef call_methods[] = {
  {"rb_ipopt_solve", (DL_FUNC) &rb_ipopt_solve, 11},
  {NULL, NULL, 0}
};

void R_init_ipopt_bridge(DllInfo *dll)
{
  R_registerRoutines(dll, NULL, call_methods, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
}
