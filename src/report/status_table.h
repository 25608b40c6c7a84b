// The termination codes of a run, in one table: for each code its value,
// its name in the solver's code, its class, the solver's termination text
// (as the result's message and the report files give it, trailing blanks
// included) and the text in plain words that print() begins its hint with.
// The enum Status, the texts of messages.cpp and the table that R reads
// through the binding (status_table) all come from here; the table of codes
// in man/zefmin.Rd is checked against it by the tests.
//
// Classes: KT, a Kuhn-Tucker end; REGULAR, another regular end (judged by
// the verdict); FAILURE; USER_STOP, a stop by the caller. The codes -14 and
// -15 are given by the verdict in R only, after a solver end 0 to 7 that
// fails it; their texts live here all the same.
#ifndef ZEFMIN_STATUS_TABLE_H
#define ZEFMIN_STATUS_TABLE_H

namespace zefmin {

// X(code, name, class, solver text, plain text), in the order of the codes.
// Codes -8 and -7 end in one blank, code 8 carries 32 trailing blanks
// (57 characters in all).
#define ZEFMIN_STATUS_TABLE(X)                                                \
  X(-15, GRADIENT_UNRESOLVED, FAILURE,                                        \
    "differences cannot resolve the objective's gradient at its size",       \
    "The objective's gradient could not be resolved")                        \
  X(-14, KKT_SOLVER_UNITS_ONLY, FAILURE,                                      \
    "KT-conditions satisfied in the solver's units only, not relative to "   \
    "the problem",                                                            \
    "The solver's Kuhn-Tucker (KT) test (or its relaxed form) held, but in " \
    "its scaled units only")                                                  \
  X(-13, EQUALITIES_INCONSISTENT, FAILURE,                                    \
    "equality constraints are inconsistent",                                 \
    "The equality constraints contradict each other")                        \
  X(-12, INFEASIBLE_NO_PROGRESS, FAILURE,                                     \
    "no further progress at an infeasible point (upsi > nres*delmin)",       \
    "No further progress at an infeasible point (the summed violation upsi " \
    "is above the feasibility tolerance nres * delmin)")                     \
  X(-11, UNBOUNDED_BELOW, FAILURE,                                            \
    "objective function appears unbounded below",                            \
    "The objective decreases without limit")                                 \
  X(-10, CONSTRAINT_EVAL_ERROR, FAILURE,                                      \
    "constraint evaluation returns error with current point",                \
    "The constraints cannot be evaluated at the current point")              \
  X(-9, OBJECTIVE_EVAL_ERROR, FAILURE,                                        \
    "objective evaluation returns error with current point",                 \
    "The objective cannot be evaluated at the current point")                \
  X(-8, QP_WORKING_SET_SINGULAR, FAILURE,                                     \
    "QPsolver: working set singular in dual extended QP ",                   \
    "The quadratic subproblem's active constraints are dependent (its "      \
    "working set is singular)")                                               \
  X(-7, QP_INFEASIBLE, FAILURE,                                               \
    "QPsolver: extended QP-problem seemingly infeasible ",                   \
    "The quadratic subproblem seems to have no feasible point")              \
  X(-6, QP_NO_DESCENT, FAILURE,                                               \
    "QPsolver: no descent direction from QP for tau=tau_max",                \
    "The quadratic subproblem gave no descent direction even with the "      \
    "largest penalty weight (tau_max)")                                       \
  X(-5, SMALL_CORRECTION_INFEASIBLE, FAILURE,                                 \
    "QPsolver: on exit correction small, infeasible point",                  \
    "The correction is small at an infeasible point")                        \
  X(-4, NOT_DESCENT_DIRECTION, FAILURE,                                       \
    "stepsizeselection: computed d not a direction of descent",              \
    "The search direction goes uphill (not a descent direction)")            \
  X(-3, STEP_LIMIT, FAILURE,                                                  \
    "more than MAXIT iteration steps",                                       \
    "More than MAXIT iteration steps: the step limit, control 'iterma', "    \
    "was reached")                                                            \
  X(-2, NO_ACCEPTABLE_STEP, FAILURE,                                          \
    "stepsizeselection: no acceptable stepsize in [sigsm,sigla]",            \
    "No acceptable step size in [sigsm,sigla]: along the search direction "  \
    "no step between the smallest and the largest one tried lowered the "    \
    "merit function enough")                                                  \
  X(-1, SMALL_DESCENT_INFEASIBLE, FAILURE,                                    \
    "stepsizeselection: directional deriv. very small, infeasible",          \
    "The descent is negligible at an infeasible point")                      \
  X(0, KKT_SATISFIED, KT,                                                     \
    "KT-conditions satisfied, no further correction computed",               \
    "The Kuhn-Tucker (KT) conditions hold")                                  \
  X(1, KKT_SMALL_CORRECTION, KT,                                              \
    "KT-conditions satisfied, computed correction small",                    \
    "The Kuhn-Tucker (KT) conditions hold and the correction is small")      \
  X(2, SMALL_DESCENT_FEASIBLE, REGULAR,                                       \
    "stepsizeselection: x (almost) feasible, dir. deriv. very small",        \
    "The descent is negligible at an (almost) feasible point")               \
  X(3, KKT_RELAXED_SINGULAR, REGULAR,                                         \
    "KT-conditions (relaxed) satisfied, singular point",                     \
    "The relaxed Kuhn-Tucker (KT) conditions hold at a singular point")      \
  X(4, SLOW_PRIMAL_PROGRESS, REGULAR,                                         \
    "very slow primal progress, singular or illconditoned problem",          \
    "Progress is very slow")                                                 \
  X(5, NO_PROGRESS_IN_X, REGULAR,                                             \
    "very slow progress in x, singular problem",                             \
    "The point no longer changes")                                           \
  X(6, SMALL_CORRECTION_SINGULAR, REGULAR,                                    \
    "correction very small, almost feasible but singular point",             \
    "The correction is very small at an almost feasible point")              \
  X(7, MERIT_STALLED, REGULAR,                                                \
    "max(n,10) small differences in penalty function,terminate",             \
    "The merit function has not changed for max(n, 10) steps")              \
  X(8, USER_STOP, USER_STOP,                                                  \
    "user required termination                                ",             \
    "The callback asked the run to stop")

// The codes by name. optite, a float, takes these values.
enum Status : int {
#define ZEFMIN_STATUS_ENUM(code, name, cls, text, plain) name = code,
  ZEFMIN_STATUS_TABLE(ZEFMIN_STATUS_ENUM)
#undef ZEFMIN_STATUS_ENUM
};

// The classes of the codes.
enum StatusClass : int {
  STATUS_KT = 0,
  STATUS_REGULAR = 1,
  STATUS_FAILURE = 2,
  STATUS_USER_STOP = 3,
};

// One row of the table.
struct StatusRow {
  int code;
  const char* name;
  StatusClass cls;
  const char* text;
  const char* plain;
};

#define ZEFMIN_STATUS_ROW(code, name, cls, text, plain) \
  {code, #name, STATUS_##cls, text, plain},
constexpr StatusRow status_rows[] = {ZEFMIN_STATUS_TABLE(ZEFMIN_STATUS_ROW)};
#undef ZEFMIN_STATUS_ROW

constexpr int status_count =
    static_cast<int>(sizeof status_rows / sizeof status_rows[0]);
// The lowest and the highest code; the table has every code in between.
constexpr int status_first = status_rows[0].code;
constexpr int status_last = status_rows[status_count - 1].code;
constexpr bool status_rows_in_order() {
  for (int i = 0; i < status_count; i++)
    if (status_rows[i].code != status_first + i) return false;
  return true;
}
static_assert(status_rows_in_order(),
              "the status table has one row per code, in order");

// The row of a code, or nullptr where the code has none.
constexpr const StatusRow* status_row(int code) {
  return code < status_first || code > status_last
             ? nullptr
             : &status_rows[code - status_first];
}

// The names of the classes as R sees them.
constexpr const char* status_class_name(StatusClass c) {
  return c == STATUS_KT        ? "Kuhn-Tucker"
         : c == STATUS_REGULAR ? "regular"
         : c == STATUS_FAILURE ? "failure"
                               : "user stop";
}

// Whether a code is a regular end, Kuhn-Tucker ones included (0 to 7).
constexpr bool regular_end(int code) {
  const StatusRow* r = status_row(code);
  return r != nullptr && (r->cls == STATUS_KT || r->cls == STATUS_REGULAR);
}

}  // namespace zefmin

#endif
