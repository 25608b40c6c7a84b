// Termination texts and the numbered messages of the message file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_double.h"
#include "report_capture.h"

using zefmin::putmsg;
using zefmin::termination_text;
using zefmin::zs;

// Holds the solver's wording to the character, since each comparison is against a complete
// literal. Termination texts come from a plain lookup by code and need no solver state. Numbered
// messages are formatted from fields of the shared state zs, so a test first sets the fields a
// message prints, then calls msg(), which writes one message and takes back what reached the
// message file. Values set for one message stay in zs for the later ones of the same test, so the
// order of assignments and checks matters.
TEST(TerminationText, TableEntriesAndUndefinedCodes) {
  struct Case {
    // The defined codes run from -15 to 8. The cases -16 and 9 lie just outside either end and
    // -1000 far below, and all three must fall back to the same "undefined" text.
    int code;
    // Trailing blanks count: the texts of -8 and -7 end in one.
    const char* text;
  } cases[] = {
      {-10, "constraint evaluation returns error with current point"},
      {-9, "objective evaluation returns error with current point"},
      {-8, "QPsolver: working set singular in dual extended QP "},
      {-7, "QPsolver: extended QP-problem seemingly infeasible "},
      {-6, "QPsolver: no descent direction from QP for tau=tau_max"},
      {-5, "QPsolver: on exit correction small, infeasible point"},
      {-4, "stepsizeselection: computed d not a direction of descent"},
      {-3, "more than MAXIT iteration steps"},
      {-2, "stepsizeselection: no acceptable stepsize in [sigsm,sigla]"},
      {-1, "stepsizeselection: directional deriv. very small, infeasible"},
      {0, "KT-conditions satisfied, no further correction computed"},
      {1, "KT-conditions satisfied, computed correction small"},
      {2, "stepsizeselection: x (almost) feasible, dir. deriv. very small"},
      {3, "KT-conditions (relaxed) satisfied, singular point"},
      {4, "very slow primal progress, singular or illconditoned problem"},
      {5, "very slow progress in x, singular problem"},
      {6, "correction very small, almost feasible but singular point"},
      {7, "max(n,10) small differences in penalty function,terminate"},
      // codes added for honest ends
      {-11, "objective function appears unbounded below"},
      {-12, "no further progress at an infeasible point (upsi > nres*delmin)"},
      {-13, "equality constraints are inconsistent"},
      {-14, "KT-conditions satisfied in the solver's units only, not relative to the problem"},
      {-15, "differences cannot resolve the objective's gradient at its size"},
      {-16, "variable optite undefined on exit"},
      {9, "variable optite undefined on exit"},
      {-1000, "variable optite undefined on exit"},
  };
  // EXPECT_STREQ compares characters; EXPECT_EQ on two const char* would compare addresses.
  for (const Case& c : cases)
    EXPECT_STREQ(termination_text(c.code), c.text) << "code " << c.code;

  // code 8 carries 32 blanks: 57 characters in all
  const std::string t8 = termination_text(8);
  // The visible words take 25 characters, and 25 + 32 blanks = 57. The padding is built by count
  // because a wrong number of blanks would be hard to see in a literal.
  EXPECT_EQ(t8,
            std::string("user required termination") + std::string(32, ' '));
  EXPECT_EQ(t8.size(), 57u);
}

// A new fixture object and a newly prepared state serve each test, so fields set in one test are
// not relied on by another.
class Messages : public ::testing::Test {
 protected:
  // The first argument gives eight variables, matching the scales 1 to 8 that the test of message
  // 30 fills in.
  void SetUp() override { testhost::prepare_report_state(8, 0, 0); }
  void TearDown() override { testhost::release(); }
  // Takes a plain int so that tables can also hold numbers that have no message, such as 0, 9 or
  // -1.
  std::string msg(int code) {
    putmsg(static_cast<zefmin::Msg>(code));  // the number of the format
    // Taking the text also removes it, so the next call sees its own message alone and an empty
    // result means nothing was written.
    return testhost::take_mes();
  }
};

// Two heading styles must be kept apart: most messages up to 21 begin with "step=5", while 22 to
// 26 begin with "step5". Message 5 has no step line at all.
TEST_F(Messages, LayoutsWithAndWithoutEqualsSign) {
  // The numbers set here are exact in binary, so the 15 printed decimals are free of rounding
  // noise: 0.125 must appear as 1.250000000000000e-01.
  zs.step_nr = 5;
  zs.scf = 2.5;
  zs.del = 0.125;
  zs.dirder = -3;
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {1,
       "step=5\nrankdeficiency of grad's of active constr.!\n"
       "on the basis of delmin!\n"},
      {2,
       "step=5\nrescaling of objective function scf= 2.500000000000000e+00\n"},
      {3,
       "step=5\nrankdeficiency of grad's of active constr.!\n"
       " del= 1.250000000000000e-01\n"},
      {4,
       "step=5\nrankdeficiency of grad's of active constr.!\n"
       " del= 1.250000000000000e-01\n"},
      {5, "qpterm<0: no dir. of. desc., tauqp max\n"},
      {6, "step=5\nsecond order correction suppressed! \n"},
      {7, "step=5\nretry next step with a=id \n"},
      {8,
       "step=5\nsome constraint has gradient equal to zero \n"
       "resulting d may be no direction of descent\n"},
      {10, "step=5\nQPsolver did not complete, try d anyway, may fail\n"},
      {11,
       "step=5\ndirect. deriv. positive! may be due to inaccurate\n"
       "gradients or extreme illconditioning\n"
       "dirder=  -3.000000000000000e+00\n"},
      {13, "step=5\nstartvalue corrected in order to fit bounds\n"},
      {17,
       "step=5\ntry regularized SQP with increased weights\n"
       "no decrease of weights possible\nand incompatibility large\n"},
      {18,
       "step=5\ntry regularized SQP with increased weights\n"
       "since no direction of descent has been obtained\n"},
      {20, "step=5\ndual QP seemingly infeasible \ntheoretically impossible\n"},
      {21, "step=5\nno update since o8bfgs_dg=0\n"},
      {22, "step5\nfunction evaluation returns err=true\n"},
      {23, "step5\ncontraint evaluation returns err=true\n"},
      {24,
       "step5\ncurrent point cannot be changed in current\n"
       "direction due to error-message from function\nevaluation\n"},
      {25,
       "step5\nreduce stepsize due to error-indicator set\n"
       "by users function evaluation\n"},
      {26, "step5\ndual qp: no increase in primal objective: terminate\n"},
      // numbers without a message
      {0, ""},
      {9, ""},
      {12, ""},
      {14, ""},
      {33, ""},
      {-1, ""},
  };
  // One state serves the whole table, because the messages read zs and the expected values do not
  // change from case to case.
  for (const Case& c : cases)
    EXPECT_EQ(msg(c.code), c.text) << "message " << c.code;

  // the messages of honest ends: a gradient that is not usable, a regular
  // end at an infeasible point, a variable at the stand-in for infinity
  // (each by the flag of its own derivative: one may be analytic, the
  // other differenced)
  zs.cgerr = 3;
  const std::string grad_f = "step5\ngradient of objective is not finite\n";
  const std::string grad_c = "step5\ngradient of constraint 3 is not finite\n";
  const std::string diff_f =
      "step5\nobjective evaluation failed during numerical differentiation\n";
  const std::string diff_c =
      "step5\nevaluation of constraint 3 failed during numerical "
      "differentiation\n";
  // All four combinations are run to show that each message follows its own flag. With af = 1 and
  // ac = 0, message 27 reports a gradient that is not finite, while 28 reports a failed evaluation
  // during differentiation.
  for (int af = 0; af <= 1; af++) {
    for (int ac = 0; ac <= 1; ac++) {
      zefmin::set_derivative_flags(af && ac, af, ac);
      EXPECT_EQ(msg(27), af ? grad_f : diff_f) << "af " << af << " ac " << ac;
      EXPECT_EQ(msg(28), ac ? grad_c : diff_c) << "af " << af << " ac " << ac;
    }
  }
  // The product is printed, not its factors: 4 * 0.25 = 1. The ">" is fixed text, as 0.5 against 1
  // shows; formatting the message does not test the relation.
  zs.optite0 = 7;
  zs.upsi = 0.5;
  zs.nres = 4;
  zs.delmin = 0.25;
  EXPECT_EQ(msg(29),
            "step=5\nregular end (code 7) at an infeasible point:\n"
            "upsi= 5.000000000000000e-01 > nres*delmin= "
            "1.000000000000000e+00\n");
  // The code 7 in this text is still optite0 as set for message 29.
  zs.lscut = 2;
  EXPECT_EQ(msg(31),
            "step=5\nno progress (code 7): the steps are cut short by\n"
            "failed evaluations of the constraints\n");
  // With unit scales the value printed for variable 2 is x[2] itself, including its sign.
  for (int i = 1; i <= 8; i++) zs.xsc[i] = 1;
  zs.big = 1e20;
  zs.x[2] = -1e20;
  EXPECT_EQ(msg(30),
            "step=5\nvariable 2 reached -1.000000000000000e+20 without a "
            "bound:\nobjective function appears unbounded below\n");
  // contradicting equalities, found by the start-up pass or at the end
  zs.optite0 = -1;
  // eqbad supplies the constraint number, and eqincons selects the wording: 1 for the start-up
  // pass, 2 for the linearization at the returned point.
  zs.eqbad = 4;
  zs.eqincons = 1;
  EXPECT_EQ(msg(32),
            "step=5\nequality constraints are inconsistent (code -1 before):\n"
            "constraint 4 contradicts the other fixed variables\n"
            "and linear equalities (start-up pass)\n");
  // Only the selector changes; constraint 4 and the earlier code -1 carry over.
  zs.eqincons = 2;
  EXPECT_EQ(msg(32),
            "step=5\nequality constraints are inconsistent (code -1 before):\n"
            "the linearization of constraint 4 at the returned\n"
            "point contradicts those of the other equalities\n");
  // messages never reach the protocol file or the console
  EXPECT_EQ(testhost::take_prot(), "");
  // Checked last, so that it covers every message written above.
  EXPECT_EQ(testhost::take_console(), "");
}

// Step number 0 must be printed like any other, not left out of the heading.
TEST_F(Messages, StartValueMessageBeforeFirstStep) {
  zs.step_nr = 0;
  EXPECT_EQ(msg(13), "step=0\nstartvalue corrected in order to fit bounds\n");
}

TEST_F(Messages, DegeneracyReportWrapsWorkingSetAfterFifteen) {
  zs.step_nr = 3;
  zs.qp_add_index = 7;
  zs.qp_new_rii = 0.0625;
  zs.qp_pfviol = -0.5;
  // All sixteen entries are filled once; afterwards qp_wset_len alone decides how many are
  // printed.
  for (int j = 1; j <= 16; j++) zs.qp_wset[j] = j;
  const std::string head =
      "step=3\ndegeneracy in dual QP\nrestr. 7 to be added\n"
      "new rii= 6.250000000000000e-02\n";
  const std::string tail =
      "primal feasibility violation is= -5.000000000000000e-01\n";
  const std::string fifteen =
      "   1    2    3    4    5    6    7    8    9   10   11   12   13   14 "
      "  15 \n";

  // The sixteenth entry starts a second line, which needs its own newline before the tail.
  zs.qp_wset_len = 16;
  EXPECT_EQ(msg(19), head + "length of current working set=16\nworking set\n" +
                         fifteen + "  16 \n" + tail);
  // Exactly fifteen entries end with the wrap's newline, and no second one may follow, or an empty
  // line would appear.
  zs.qp_wset_len = 15;
  EXPECT_EQ(msg(19), head + "length of current working set=15\nworking set\n" +
                         fifteen + tail);
  // An empty set keeps its "working set" heading, with the tail directly below.
  zs.qp_wset_len = 0;
  EXPECT_EQ(msg(19),
            head + "length of current working set=0\nworking set\n" + tail);
}

// Either flag alone must silence the messages, so each is set while the other is 0. Messages 22
// and 5 stand for those with and without a step line.
TEST_F(Messages, NothingWhenSilentOrWithoutFiles) {
  zs.step_nr = 2;
  zs.silent = 1;
  EXPECT_EQ(msg(22), "");
  EXPECT_EQ(msg(5), "");
  zs.silent = 0;
  zs.nofiles = 1;
  EXPECT_EQ(msg(22), "");
  EXPECT_EQ(msg(5), "");
  zs.nofiles = 0;
  // Output returns once both flags are 0, which shows that the flags caused the silence. The text
  // holds one message only, so the suppressed ones were not kept for later.
  EXPECT_EQ(msg(22), "step2\nfunction evaluation returns err=true\n");
  // a closed message file is not written to
  std::fclose(zs.mesfile);
  // fclose leaves the pointer dangling; null is what marks the file as closed.
  zs.mesfile = nullptr;
  // Called directly instead of through msg(), as there is no file to take text from. There is no
  // assertion: the check is that the call returns.
  putmsg(zefmin::MSG_OBJECTIVE_FAILED);
  // Puts an open file back before TearDown releases the state.
  zs.mesfile = std::tmpfile();
}
