// What the report folder offers: the output channels (report files and
// console), the termination texts and messages, the iteration trace and the
// final report.
#ifndef ZEFMIN_REPORT_H
#define ZEFMIN_REPORT_H

#include "../solver/state.h"
#include "status_table.h"

namespace zefmin {

// ---- output.cpp
// Protocol-file output (skipped when nofiles is set or the file is closed).
void prot_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Console output (only when intakt is set).
void cons_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Both destinations, same text.
void both_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Message-file output (skipped when the file is closed).
void mes_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// One destination of a report block, under that destination's gate:
// TO_FILE as prot_printf, TO_CONSOLE as cons_printf. Lets a block be
// written once per destination where the two copies differ.
enum ReportDest { TO_FILE = 0, TO_CONSOLE = 1 };
void dest_printf(int dest, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
// Messages and trace blocks are written only when neither silent nor
// nofiles is set (messages) / silent is not set and te2 is (trace).
int messages_on();
int trace_on();

// ---- messages.cpp
// The solver's text of a code (status_table.h), or the "undefined" text.
const char* termination_text(int code);
// The termination text of the run's end: that of its code, except for an
// end -9 / -10 on steps cut short at their trial points (cutend), which has
// a text of its own.
const char* end_text();
// The messages of the message file, by name. The numbers are those the
// messages have always had (the report files' format); a call site names
// the message.
enum Msg : int {
  // the active gradients at the start of a step are rank deficient (on the
  // basis of delmin)
  MSG_RANK_DEFICIENT_START = 1,
  // the objective was rescaled (scf)
  MSG_OBJECTIVE_RESCALED = 2,
  // rank deficient after the first activity pass (del)
  MSG_RANK_DEFICIENT_FIRST_PASS = 3,
  // rank deficient after the second activity pass: full SQP step
  MSG_RANK_DEFICIENT_SECOND_PASS = 4,
  // the dual QP gives no direction of descent at the largest tauqp
  MSG_NO_DESCENT_TAUQP_MAX = 5,
  // the second-order correction is suppressed
  MSG_SOC_SUPPRESSED = 6,
  // the next step is retried with the identity as the metric
  MSG_RETRY_IDENTITY = 7,
  // a constraint has a zero gradient
  MSG_ZERO_GRADIENT = 8,
  // the QP solver did not complete; its d is tried
  MSG_QP_INCOMPLETE = 10,
  // the directional derivative is positive
  MSG_DIRDER_POSITIVE = 11,
  // the start was moved into the bounds
  MSG_START_CORRECTED = 13,
  // regularized SQP with larger weights: incompatibility large
  MSG_REGULARIZED_INCOMPATIBLE = 17,
  // regularized SQP with larger weights: no direction of descent
  MSG_REGULARIZED_NO_DESCENT = 18,
  // the dual QP met a degenerate addition
  MSG_QP_DEGENERATE = 19,
  // the dual QP seems infeasible
  MSG_DUAL_INFEASIBLE = 20,
  // no quasi-Newton update (dg = 0)
  MSG_NO_UPDATE = 21,
  // an evaluation of the objective failed
  MSG_OBJECTIVE_FAILED = 22,
  // an evaluation of the constraints failed
  MSG_CONSTRAINT_FAILED = 23,
  // failed evaluations keep the point from moving along d
  MSG_POINT_STUCK = 24,
  // the step is reduced after a failed evaluation
  MSG_STEP_REDUCED = 25,
  // the dual QP ends without increase of its objective
  MSG_QP_NO_INCREASE = 26,
  // the objective gradient is not usable (end -9)
  MSG_OBJECTIVE_GRADIENT_FAILED = 27,
  // a constraint gradient is not usable (end -10)
  MSG_CONSTRAINT_GRADIENT_FAILED = 28,
  // a regular end at an infeasible point (end -12)
  MSG_INFEASIBLE_END = 29,
  // a variable reached the stand-in for infinity (end -11)
  MSG_UNBOUNDED = 30,
  // no progress, the steps cut short by failed evaluations
  MSG_STEPS_CUT_SHORT = 31,
  // the equalities contradict each other (end -13)
  MSG_EQUALITIES_INCONSISTENT = 32,
};
void putmsg(Msg code);

// ---- trace.cpp
void traceline();
// The detailed blocks of the iteration trace, by name; the numbers are
// those the blocks have always had.
enum TraceBlock : int {
  // the header of an iteration (and the metric under te3)
  TR_ITERATION_HEADER = 1,
  // the active constraints
  TR_ACTIVE_CONSTRAINTS = 2,
  // the first multiplier estimate
  TR_FIRST_ESTIMATE = 3,
  // the second multiplier estimate
  TR_SECOND_ESTIMATE = 4,
  // the condition numbers and measures of the step
  TR_CONDITIONS = 5,
  // the direction d
  TR_DIRECTION = 7,
  // the start of the step-size selection
  TR_START_UNIMIN = 8,
  // a trial point of the step-size selection
  TR_TRIAL_POINT = 9,
  // the end of the step-size selection
  TR_END_UNIMIN = 10,
  // an additional increase of eta
  TR_ETA_INCREASE = 11,
  // the weights and the scaling
  TR_SCALING = 12,
  // the kind of quasi-Newton update
  TR_UPDATE_KIND = 14,
  // the entry into the full regularized SQP step
  TR_FULL_SQP_ENTRY = 15,
  // the exit from the full SQP step
  TR_FULL_SQP_EXIT = 16,
  // a small directional derivative ends the run
  TR_SMALL_DIRDER = 17,
  // a small correction of the full SQP step ends the run
  TR_SMALL_CORRECTION = 18,
  // the metric restarts with a scaled unit matrix
  TR_RESTART_METRIC = 20,
};
void tracecase(TraceBlock c);

// ---- final_report.cpp
void finalrep();

}  // namespace zefmin

#endif
