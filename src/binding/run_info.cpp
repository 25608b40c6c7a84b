// What a solve leaves for the R layer beyond the 40 elements of the result
// list: the evaluation counters, the Kuhn-Tucker measures at the end, the
// final active set, the history table, the termination code and the
// binding's evaluations (the user's calls, the answers at the returned
// point), copied out
// of the solver state before teardown releases it. Also the console trace
// of the steps.
#include <cmath>

#include "../report/status_table.h"
#include "../solver/state.h"
#include "problem.h"

namespace zefmin {

namespace {

const char* const count_names[] = {"function", "gradient", "constraints",
                                   "jacobian"};
const char* const kkt_names[] = {"upsi",  "b2n",  "gfn", "compl",
                                 "delmin", "epsx", "sw",  "nres"};
const char* const info_names[] = {"counts",   "steps",    "kkt",
                                   "active",   "history",  "code",
                                   "flat",     "jacobian", "gradok",
                                   "evaluations", "descent"};
const int info_len = 11;

// The largest of the per-constraint counters over the nonlinear
// constraints: R's con and con.jac deliver all of them at once.
int largest_count(const int* count) {
  int c = 0;
  for (int k = zs.nlin + 1; k <= zs.nlin + zs.nonlin; k++)
    if (count[k] > c) c = count[k];
  return c;
}

// The last step of a finished run stopped in the Kuhn-Tucker test: it took
// no step along a correction (its row is completed from the state at the
// returned point by the main loop).
int ended_in_test(int k, int final) {
  return final && k == zs.step_nr && end_code() == KKT_SATISFIED;
}

void print_value(double v) {
  if (v == v)
    Rprintf(" %11.4e", v);
  else
    Rprintf(" %11s", "-");
}

}  // namespace

void set_names(SEXP v, const char* const* names, int len) {
  SEXP nm = PROTECT(Rf_allocVector(STRSXP, len));
  for (int i = 0; i < len; i++) SET_STRING_ELT(nm, i, Rf_mkChar(names[i]));
  Rf_setAttrib(v, R_NamesSymbol, nm);
  UNPROTECT(1);
}

SEXP run_info() {
  const int steps = zs.step_nr, nres2 = 2 * zs.nres;
  SEXP info = PROTECT(Rf_allocVector(VECSXP, info_len));
  set_names(info, info_names, info_len);

  SEXP counts = Rf_allocVector(INTSXP, 4);
  SET_VECTOR_ELT(info, 0, counts);
  INTEGER(counts)[0] = zs.nfeval;
  INTEGER(counts)[1] = zs.ngeval;
  INTEGER(counts)[2] = largest_count(zs.nceval);
  INTEGER(counts)[3] = largest_count(zs.ncgeval);
  set_names(counts, count_names, 4);

  SET_VECTOR_ELT(info, 1, Rf_ScalarInteger(steps));

  SEXP kkt = Rf_allocVector(REALSXP, 8);
  SET_VECTOR_ELT(info, 2, kkt);
  double* m = REAL(kkt);
  m[0] = zs.upsi;
  m[1] = zs.b2n;
  m[2] = zs.gfn;
  m[3] = zs.compl_;
  m[4] = zs.delmin;
  m[5] = zs.epsx;
  m[6] = zs.sw;
  m[7] = zs.nres;
  set_names(kkt, kkt_names, 8);

  SEXP act = Rf_allocVector(INTSXP, nres2);
  SET_VECTOR_ELT(info, 3, act);
  for (int c = 1; c <= nres2; c++) INTEGER(act)[c - 1] = zs.act[c] != 0;

  // The history table as the result's data frame: its columns named like
  // the result's elements of one row, "fx" in the units of fn (the solver's
  // value times its fnscale; NA while the solver works on feasibility
  // alone, scf 0, and does not evaluate fn), "b2n0" and "b2n" NA where
  // they were not computed (below 0), and the column "run" (1; a second
  // run's steps are numbered on by R's .join_runs).
  if (probrec->history) {
    SEXP h = Rf_allocVector(VECSXP, IT_COLS + 1);
    SET_VECTOR_ELT(info, 4, h);
    SEXP nm = PROTECT(Rf_allocVector(STRSXP, IT_COLS + 1));
    for (int c = 1; c <= IT_COLS; c++) {
      SEXP col = Rf_allocVector(REALSXP, steps);
      SET_VECTOR_ELT(h, c - 1, col);
      double* v = REAL(col);
      for (int k = 1; k <= steps; k++) v[k - 1] = zs.itinfo[k][c];
      if (c == IT_FX) {
        for (int k = 1; k <= steps; k++)
          v[k - 1] = zs.itinfo[k][IT_SCF] == 0 ? NA_REAL
                                               : v[k - 1] * probrec->fnscale;
      } else if (c == IT_B2N0 || c == IT_B2N) {
        for (int k = 0; k < steps; k++)
          if (v[k] < 0) v[k] = NA_REAL;
      }
      SET_STRING_ELT(nm, c - 1, Rf_mkChar(history_name(c)));
    }
    SEXP run = Rf_allocVector(INTSXP, steps);
    SET_VECTOR_ELT(h, IT_COLS, run);
    for (int k = 0; k < steps; k++) INTEGER(run)[k] = 1;
    SET_STRING_ELT(nm, IT_COLS, Rf_mkChar("run"));
    Rf_setAttrib(h, R_NamesSymbol, nm);
    UNPROTECT(1);
    // compact row names 1 ... steps, as a data frame stores them
    SEXP rn = PROTECT(Rf_allocVector(INTSXP, 2));
    INTEGER(rn)[0] = NA_INTEGER;
    INTEGER(rn)[1] = -steps;
    Rf_setAttrib(h, R_RowNamesSymbol, rn);
    UNPROTECT(1);
    Rf_setAttrib(h, R_ClassSymbol, Rf_mkString("data.frame"));
  }
  // The termination code itself: the ends -9 and -10 have more than one
  // text (end_text), so the code cannot be read back from the message.
  SET_VECTOR_ELT(info, 5, Rf_ScalarInteger(static_cast<int>(zs.optite)));

  // The components of the last differenced objective gradient that the
  // differences could not resolve (all false for an analytic gradient).
  SEXP flat = Rf_allocVector(LGLSXP, zs.n);
  SET_VECTOR_ELT(info, 6, flat);
  for (int i = 1; i <= zs.n; i++) LOGICAL(flat)[i - 1] = zs.gflat[i] != 0;

  // The gradients of the nonlinear constraints as the solver holds them
  // (n x nonlin, in its variables and units), and whether each is that of
  // the last point.
  if (zs.nonlin > 0) {
    SEXP jac = Rf_allocMatrix(REALSXP, zs.n, zs.nonlin);
    SET_VECTOR_ELT(info, 7, jac);
    double* jv = REAL(jac);
    for (int k = 1; k <= zs.nonlin; k++)
      for (int i = 1; i <= zs.n; i++)
        jv[(k - 1) * zs.n + (i - 1)] = zs.cgrad[i][zs.nlin + k];
    SEXP ok = Rf_allocVector(LGLSXP, zs.nonlin);
    SET_VECTOR_ELT(info, 8, ok);
    for (int k = 1; k <= zs.nonlin; k++)
      LOGICAL(ok)[k - 1] = zs.gradok[zs.nlin + k] != 0;
  }
  // With the binding's own evaluator: the calls of the user's functions and
  // their answers at the returned point where the caches hold them.
  if (probrec->native != nullptr)
    SET_VECTOR_ELT(info, 9, native_info(probrec->native, zs.x));
  // The decrease of the objective that the last direction predicted to
  // first order (the merit function's directional derivative per unit of
  // the objective's weight, in the solver's units): a failed step-size
  // selection after a direction that promised a clear decrease did not end
  // at a stationary point.
  SET_VECTOR_ELT(info, 10, Rf_ScalarReal(zs.scf != 0 ? -zs.dirder / zs.scf
                                                     : NA_REAL));
  UNPROTECT(1);
  return info;
}

void trace_step(int k, int final) {
  ProblemRecord* p = probrec;
  if (k <= p->traced || k < 1 || k > zs.iterma) return;
  if (p->traced == 0)
    Rprintf("  step        f(x)        upsi         b2n         del"
            "   step size   nr\n");
  p->traced = k;
  const double* row = zs.itinfo[k];
  Rprintf("%6d", k);
  // f is not evaluated while the solver works on feasibility alone (scf 0),
  // and b2n is -1 where it was not computed.
  print_value(row[IT_SCF] != 0 ? row[IT_FX] * p->fnscale : NAN);
  print_value(row[IT_UPSI]);
  print_value(row[IT_B2N] >= 0 ? row[IT_B2N] : NAN);
  if (ended_in_test(k, final)) {
    Rprintf(" %11s %11s %4s\n", "-", "-", "-");
    return;
  }
  print_value(row[IT_DEL]);
  print_value(row[IT_SIG]);
  Rprintf(" %4d\n", static_cast<int>(row[IT_NR]));
}

}  // namespace zefmin
