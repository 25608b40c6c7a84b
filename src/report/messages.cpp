// Termination texts of the solver (those of the table in status_table.h)
// and the numbered diagnostic messages that go to the message file while
// the run goes on.
#include "../sqp/sqp.h"
#include "report.h"

namespace zefmin {

namespace {

// Given for a code outside the table's range of -15 to 8, such as 9, where status_row returns
// nullptr.
const char* const undefined_text = "variable optite undefined on exit";

// The ends -9 and -10 of steps cut short by failed evaluations: the value
// at the returned point is finite, those at the trial points are not.
const char* const cut_texts[2] = {
    "objective evaluation fails at the trial points of the step",
    "constraint evaluation fails at the trial points of the step",
};

// Step lines: codes up to 21 with an equals sign, codes 22 to 26 without.
void step_eq() { mes_printf("step=%i\n", zs.step_nr); }
// Codes 27 and 28 use this form as well; from 29 on the messages go back to step_eq.
void step_plain() { mes_printf("step%i\n", zs.step_nr); }

// Prints the QP state straight from the qp_ fields of zs, so these must describe the rejected
// addition before putmsg(MSG_QP_DEGENERATE) is called.
void degeneracy_report() {
  step_eq();
  mes_printf("degeneracy in dual QP\n");
  mes_printf("restr. %i to be added\n", zs.qp_add_index);
  mes_printf("new rii= %.15e\n", zs.qp_new_rii);
  mes_printf("length of current working set=%i\n", zs.qp_wset_len);
  mes_printf("working set\n");
  // The working set is read from index 1. With length 0 the loop writes nothing, not even a
  // newline, and the violation line follows the heading directly.
  for (int j = 1; j <= zs.qp_wset_len; j++) {
    mes_printf("%4i ", zs.qp_wset[j]);
    // Breaks after every 15th entry and after the last: 17 entries give lines of 15 and 2, while
    // exactly 15 give one newline, not two.
    if (j % 15 == 0 || j == zs.qp_wset_len) mes_printf("\n");
  }
  mes_printf("primal feasibility violation is= %.15e\n", zs.qp_pfviol);
}

}  // namespace

// The row is found by offset from the lowest code, so -12 reads row -12 - (-15) = 3. The result is
// never null and points to a string literal, which a caller must not free.
const char* termination_text(int code) {
  const StatusRow* r = status_row(code);
  return r != nullptr ? r->text : undefined_text;
}

const char* end_text() {
  const int code = end_code();
  // cutend counts only together with -9 or -10; any other code keeps its table text. The
  // comparison below serves as the index, 0 for -9 and 1 for -10, so the order of cut_texts
  // matters.
  if (zs.cutend && (code == OBJECTIVE_EVAL_ERROR || code == CONSTRAINT_EVAL_ERROR))
    return cut_texts[code == CONSTRAINT_EVAL_ERROR];
  return termination_text(code);
}

// The caller passes only the code; the numbers come from zs at the moment of the call, so the
// fields a message prints must be set first.
void putmsg(Msg code) {
  if (!messages_on()) return;
  switch (code) {
    case MSG_RANK_DEFICIENT_START:
      step_eq();
      mes_printf("rankdeficiency of grad's of active constr.!\n");
      mes_printf("on the basis of delmin!\n");
      break;
    case MSG_OBJECTIVE_RESCALED:
      step_eq();
      mes_printf("rescaling of objective function scf= %.15e\n", zs.scf);
      break;
    // Both passes write the same text, so the message file alone does not tell them apart.
    case MSG_RANK_DEFICIENT_FIRST_PASS:
    case MSG_RANK_DEFICIENT_SECOND_PASS:
      step_eq();
      mes_printf("rankdeficiency of grad's of active constr.!\n");
      mes_printf(" del= %.15e\n", zs.del);
      break;
    // The one message without a step line.
    case MSG_NO_DESCENT_TAUQP_MAX:
      mes_printf("qpterm<0: no dir. of. desc., tauqp max\n");
      break;
    case MSG_SOC_SUPPRESSED:
      step_eq();
      mes_printf("second order correction suppressed! \n");
      break;
    case MSG_RETRY_IDENTITY:
      step_eq();
      mes_printf("retry next step with a=id \n");
      break;
    case MSG_ZERO_GRADIENT:
      step_eq();
      mes_printf("some constraint has gradient equal to zero \n");
      mes_printf("resulting d may be no direction of descent\n");
      break;
    case MSG_QP_INCOMPLETE:
      step_eq();
      mes_printf("QPsolver did not complete, try d anyway, may fail\n");
      break;
    case MSG_DIRDER_POSITIVE:
      step_eq();
      mes_printf("direct. deriv. positive! may be due to inaccurate\n");
      mes_printf("gradients or extreme illconditioning\n");
      mes_printf("dirder=  %.15e\n", zs.dirder);
      break;
    case MSG_START_CORRECTED:
      step_eq();
      mes_printf("startvalue corrected in order to fit bounds\n");
      break;
    case MSG_REGULARIZED_INCOMPATIBLE:
      step_eq();
      mes_printf("try regularized SQP with increased weights\n");
      mes_printf("no decrease of weights possible\n");
      mes_printf("and incompatibility large\n");
      break;
    case MSG_REGULARIZED_NO_DESCENT:
      step_eq();
      mes_printf("try regularized SQP with increased weights\n");
      mes_printf("since no direction of descent has been obtained\n");
      break;
    case MSG_QP_DEGENERATE:
      degeneracy_report();
      break;
    case MSG_DUAL_INFEASIBLE:
      step_eq();
      mes_printf("dual QP seemingly infeasible \n");
      mes_printf("theoretically impossible\n");
      break;
    case MSG_NO_UPDATE:
      step_eq();
      mes_printf("no update since o8bfgs_dg=0\n");
      break;
    case MSG_OBJECTIVE_FAILED:
      step_plain();
      mes_printf("function evaluation returns err=true\n");
      break;
    case MSG_CONSTRAINT_FAILED:
      step_plain();
      mes_printf("contraint evaluation returns err=true\n");
      break;
    case MSG_POINT_STUCK:
      step_plain();
      mes_printf("current point cannot be changed in current\n");
      mes_printf("direction due to error-message from function\n");
      mes_printf("evaluation\n");
      break;
    case MSG_STEP_REDUCED:
      step_plain();
      mes_printf("reduce stepsize due to error-indicator set\n");
      mes_printf("by users function evaluation\n");
      break;
    case MSG_QP_NO_INCREASE:
      step_plain();
      mes_printf("dual qp: no increase in primal objective: terminate\n");
      break;
    // analyt_f picks the wording: a supplied gradient can only be reported as not finite, a
    // numerical one by the objective evaluation that failed.
    case MSG_OBJECTIVE_GRADIENT_FAILED:
      step_plain();
      if (zs.analyt_f)
        mes_printf("gradient of objective is not finite\n");
      else
        mes_printf("objective evaluation failed during numerical "
                   "differentiation\n");
      break;
    // Both wordings name the constraint by cgerr, which has to be set before the call.
    case MSG_CONSTRAINT_GRADIENT_FAILED:
      step_plain();
      if (zs.analyt_c)
        mes_printf("gradient of constraint %i is not finite\n", zs.cgerr);
      else
        mes_printf("evaluation of constraint %i failed during numerical "
                   "differentiation\n", zs.cgerr);
      break;
    // The comparison is only printed here, not tested. With nres = 3 and delmin = 1e-6 the limit
    // shown is 3e-6. The code comes from optite0 because the text speaks of a regular end, and -12
    // is classed as a failure.
    case MSG_INFEASIBLE_END:
      step_eq();
      mes_printf("regular end (code %i) at an infeasible point:\n",
                 static_cast<int>(zs.optite0));
      mes_printf("upsi= %.15e > nres*delmin= %.15e\n", zs.upsi,
                 zs.nres * zs.delmin);
      break;
    // An lscut of 1 names the objective; every other value names the constraints.
    case MSG_STEPS_CUT_SHORT:
      step_eq();
      mes_printf("no progress (code %i): the steps are cut short by\n",
                 static_cast<int>(zs.optite0));
      mes_printf("failed evaluations of the %s\n",
                 zs.lscut == 1 ? "objective" : "constraints");
      break;
    case MSG_EQUALITIES_INCONSISTENT:
      step_eq();
      mes_printf("equality constraints are inconsistent (code %i before):\n",
                 static_cast<int>(zs.optite0));
      // The format itself is chosen at run time, so both strings must keep exactly one %i to match
      // the single argument eqbad.
      mes_printf(zs.eqincons == 1
                     ? "constraint %i contradicts the other fixed variables\n"
                       "and linear equalities (start-up pass)\n"
                     : "the linearization of constraint %i at the returned\n"
                       "point contradicts those of the other equalities\n",
                 zs.eqbad);
      break;
    // The braces confine i; without them the jump to default would cross its initialization, which
    // C++ rejects.
    case MSG_UNBOUNDED: {
      const int i = unbounded_variable();
      step_eq();
      // The value shown is x times its factor xsc, not the stored x. When no positive index is
      // returned, the guard skips the array access and 0.0 is printed.
      mes_printf("variable %i reached %.15e without a bound:\n", i,
                 i > 0 ? zs.x[i] * zs.xsc[i] : 0.0);
      mes_printf("objective function appears unbounded below\n");
      break;
    }
    // Numbers without a case, such as the gaps 9 and 12, write nothing, not even a step line.
    default:
      break;
  }
}

}  // namespace zefmin
