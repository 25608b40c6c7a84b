// The hooks through which the solver reaches the user's problem in R: they
// move the problem record into the solver state and evaluate the objective,
// the nonlinear constraints and their gradients through the one evaluation
// function of the call.
//
// Evaluation protocol: evalfun(v) with v = (mode, function number, x[1..n]);
// mode 0 asks for a value (element 2 of the answer, if any, is an error
// indicator: > 0 marks the point as failed), mode 1 for a gradient of
// length n. Function number 0 is the objective, k the nonlinear constraint k.
//
// An evaluation function that carries the attribute "zefmin.batch" = TRUE
// also answers for all nonlinear constraints at once, as function number -1:
// in value mode the m values followed by their m error indicators, in
// gradient mode the m x n Jacobian in column order, which saves m - 1 calls
// into R per point.
//
// zefmin() gives no evaluation function but the user's functions
// themselves, which the binding evaluates (evaluator.cpp).
#include <climits>
#include <cstring>

#include "../solver/hooks.h"
#include "../solver/options.h"
#include "../numdiff/numdiff.h"
#include "problem.h"

namespace zefmin {

namespace {

// A fresh argument vector (mode, which, x[1..n]), unprotected.
SEXP eval_arg(int mode, int which, const double* x) {
  const int n = probrec->n;
  SEXP v = Rf_allocVector(REALSXP, static_cast<R_xlen_t>(n) + 2);
  double* p = REAL(v);
  p[0] = mode;
  p[1] = which;
  for (int i = 1; i <= n; i++) p[i + 1] = x[i];
  return v;
}

// Calls evalfun with v; the result is unprotected.
SEXP call_evalfun(SEXP v) {
  return myeval(probrec->evalfun, v, probrec->Renv);
}

// The answer of a value-mode evaluation as a non-empty double vector.
// Integer and logical answers are converted (the conversion is protected and
// counted in *nprot); anything else is an error. which = 0 is the objective.
SEXP value_answer(SEXP res, int which, int* nprot) {
  if (Rf_length(res) < 1) {
    if (which == 0) Rf_error("fn: the evaluation function returned no value");
    if (which < 0) Rf_error("con: the evaluation function returned no values");
    Rf_error("constraint #%d: the evaluation function returned no value",
             which);
  }
  if (TYPEOF(res) == INTSXP || TYPEOF(res) == LGLSXP) {
    res = PROTECT(Rf_coerceVector(res, REALSXP));
    (*nprot)++;
  }
  if (TYPEOF(res) != REALSXP) {
    if (which == 0) Rf_error("fn: the evaluation function must return a number");
    if (which < 0) Rf_error("con: the evaluation function must return numbers");
    Rf_error("constraint #%d: the evaluation function must return a number",
             which);
  }
  return res;
}

// One value-mode evaluation of function `which` at x: the value into *val,
// and the error indicator into *err when the answer carries one.
void evaluate_value(int which, const double* x, double* val, int* err) {
  int nprot = 0;
  SEXP v = PROTECT(eval_arg(0, which, x));
  nprot++;
  SEXP res = PROTECT(call_evalfun(v));
  nprot++;
  res = value_answer(res, which, &nprot);
  const double* r = REAL(res);
  if (Rf_xlength(res) > 1) *err = r[1] > 0;
  *val = r[0];
  UNPROTECT(nprot);
}

}  // namespace

SEXP myeval(SEXP fn, SEXP arg, SEXP env) {
  SEXP call = PROTECT(Rf_lang2(fn, arg));
  SEXP res = Rf_eval(call, env);
  UNPROTECT(1);
  return res;
}

void user_init_size() {
  const ProblemRecord* p = probrec;
  zs.n = p->n;
  zs.nlin = p->nlin;
  zs.nonlin = p->nonlin;
  zs.iterma = p->iterma;
  zs.nstep = p->nstep;
  zs.hessian = p->hessian;
}

void user_init() {
  const ProblemRecord* p = probrec;
  const int n = p->n, nres = p->n + p->nlin + p->nonlin;
  for (int i = 1; i <= n; i++) zs.x[i] = p->par[i - 1];
  for (int i = 1; i <= nres; i++) {
    zs.low[i] = p->lower[i - 1];
    zs.up[i] = p->upper[i - 1];
  }
  for (int k = 1; k <= p->nlin; k++)
    for (int j = 1; j <= n; j++)
      zs.cgrad[j][k] = p->lincoef[static_cast<long long>(k - 1) * n + (j - 1)];
  zs.nofiles = 1;
  set_derivative_flags(p->analyt, p->analyt_f, p->analyt_c);
  copy_state_options(*p);
  if (!p->nofiles) {
    zs.nofiles = 0;
    zs.append_files = p->append;
    std::memcpy(zs.name, p->name, sizeof zs.name);
  }
  zs.cold = 1;
}

void setup() {
  const ProblemRecord* p = probrec;
  // nreset = n * multiplier, kept within int (a missing multiplier is the
  // NA integer, INT_MIN).
  long long nr = static_cast<long long>(zs.n) * p->nreset_multiplier;
  if (nr > INT_MAX) nr = INT_MAX;
  if (nr < INT_MIN) nr = INT_MIN;
  zs.nreset = static_cast<int>(nr);
  if (p->te3) {
    zs.te0 = zs.te1 = zs.te2 = zs.te3 = 1;
  } else if (p->te2) {
    zs.te0 = zs.te1 = zs.te2 = 1;
  } else if (p->te1) {
    zs.te0 = zs.te1 = 1;
  } else {
    zs.te0 = p->te0;
  }
  // R refuses it (.check_control); a direct .Call does not, and every
  // value would be divided by it.
  if (p->fnscale == 0) Rf_error("fnscale must not be zero.");
}

void ef(const double* x, double* fx) {
  double val = 0;
  int err = zs.ferr;
  if (probrec->native != nullptr)
    native_value(probrec->native, x, &val, &err);
  else
    evaluate_value(0, x, &val, &err);
  zs.ferr = err;
  *fx = val / probrec->fnscale;
}

void egradf(const double* x, double* g) {
  const int n = probrec->n;
  if (probrec->native != nullptr) {
    native_gradient(probrec->native, x, g, probrec->fnscale);
    return;
  }
  SEXP v = PROTECT(eval_arg(1, 0, x));
  SEXP ans = PROTECT(call_evalfun(v));
  SEXP res = PROTECT(Rf_coerceVector(ans, REALSXP));
  if (Rf_xlength(res) != n)
    Rf_error("fn: # of elements of gradient must equal to %d", n);
  const double* r = REAL(res);
  const double fs = probrec->fnscale;
  for (int i = 1; i <= n; i++) g[i] = r[i - 1] / fs;
  UNPROTECT(3);
}

namespace {

// All m constraint values at x in one call: values into con, error flags
// into err, for the constraints of clist (all of them when clist is null).
void econ_batch(const int* clist, const double* x, double* con, int* err) {
  const int m = probrec->nonlin;
  int nprot = 0;
  SEXP v = PROTECT(eval_arg(0, -1, x));
  nprot++;
  SEXP res = PROTECT(call_evalfun(v));
  nprot++;
  res = value_answer(res, -1, &nprot);
  if (Rf_xlength(res) != 2 * static_cast<R_xlen_t>(m))
    Rf_error("con: the evaluation function must return %d values and %d "
             "error indicators", m, m);
  const double* r = REAL(res);
  const int count = clist == nullptr ? m : clist[0];
  for (int j = 1; j <= count; j++) {
    const int k = clist == nullptr ? j : clist[j];
    con[k] = r[k - 1];
    err[k] = r[m + k - 1] > 0;
  }
  UNPROTECT(nprot);
}

}  // namespace

void econ(int type, const int* clist, const double* x, double* con,
          int* err) {
  if (type != 1 && type != 2)
    Rf_error("Rudirod Internal Error: unknown 'type' given in econ()");
  if (probrec->native != nullptr) {
    native_constraints(probrec->native, type == 1 ? nullptr : clist, x, con,
                       err);
  } else if (probrec->batch) {
    econ_batch(type == 1 ? nullptr : clist, x, con, err);
  } else if (type == 1) {
    for (int k = 1; k <= probrec->nonlin; k++)
      evaluate_value(k, x, &con[k], &err[k]);
  } else {
    for (int j = 1; j <= clist[0]; j++) {
      const int k = clist[j];
      evaluate_value(k, x, &con[k], &err[k]);
    }
  }
}

void econgrad(const int* clist, int shift, const double* x, double** grad) {
  const int n = probrec->n;
  if (probrec->native != nullptr) {
    native_jacobian(probrec->native, clist, shift, x, grad);
    return;
  }
  if (probrec->batch) {
    const int m = probrec->nonlin;
    SEXP v = PROTECT(eval_arg(1, -1, x));
    SEXP ans = PROTECT(call_evalfun(v));
    SEXP res = PROTECT(Rf_coerceVector(ans, REALSXP));
    if (Rf_xlength(res) != static_cast<R_xlen_t>(m) * n)
      Rf_error("con.jac: the Jacobian must have %d x %d elements", m, n);
    const double* r = REAL(res);
    for (int j = 1; j <= clist[0]; j++) {
      const int k = clist[j];
      for (int i = 1; i <= n; i++)
        grad[i][shift + k] = r[(k - 1) + static_cast<R_xlen_t>(i - 1) * m];
    }
    UNPROTECT(3);
    return;
  }
  for (int j = 1; j <= clist[0]; j++) {
    const int k = clist[j];
    SEXP v = PROTECT(eval_arg(1, k, x));
    SEXP ans = PROTECT(call_evalfun(v));
    SEXP res = PROTECT(Rf_coerceVector(ans, REALSXP));
    if (Rf_xlength(res) != n)
      Rf_error("constraint #%d: length of gradient vector must equal to %d",
               k, n);
    const double* r = REAL(res);
    for (int i = 1; i <= n; i++) grad[i][shift + k] = r[i - 1];
    UNPROTECT(3);
  }
}

const char* banner_note() { return probrec->note; }

void user_eval(const double*, int) {}

void eval_extern(int) {}

}  // namespace zefmin
