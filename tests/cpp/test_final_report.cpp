// The final report: scaling of the multipliers, the printed blocks in their
// file and console variants, the counts drawn from the history and the
// history table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host_double.h"
#include "report_capture.h"

using zefmin::finalrep;
using zefmin::zs;
namespace it = zefmin;

namespace {

// Every scenario writes into the global solver state zs, so the fixture releases it after each
// test, also when an expectation has failed. The two strings hold what the latest run() produced
// and are overwritten by the next one. A test that runs the report twice must therefore check the
// first result before it prepares the second state.
class FinalReport : public ::testing::Test {
 protected:
  void TearDown() override { testhost::release(); }
  std::string file, console;
  void run() {
    finalrep();
    file = testhost::take_prot();
    console = testhost::take_console();
  }
};

// The part of s from the first occurrence of from up to (not including)
// the first occurrence of to after it.
std::string between(const std::string& s, const std::string& from,
                    const std::string& to) {
  size_t a = s.find(from);
  // A missing start yields a marker text instead of an empty string, so a comparison fails with a
  // message that names what was not found.
  if (a == std::string::npos) return "<" + from + " missing>";
  // The search for the end starts behind the whole start text, so an end text that also occurs
  // inside the start text does not cut it short. With an empty end text, or one that is not found,
  // the rest of the string is returned.
  size_t b = to.empty() ? std::string::npos : s.find(to, a + from.size());
  return s.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// Method constants with short printed forms.
void set_constants() {
  // The scenarios call this after prepare_report_state and before they set fields of their own.
  // The values below are repeated in small_params and in the differentiation lines of the expected
  // texts, so a change here has to be made there too.
  std::strcpy(zs.name, "demo");
  zs.epsx = 1e-5;
  // 2^-26 is about 1.4901e-08, which the report rounds to 1.490e-08.
  zs.sigsm = std::ldexp(1.0, -26);
  zs.eps = 1e-16;
  zs.tol = 1e-30;
  zs.del0 = 0.5;
  zs.delmin = 1e-6;
  zs.tau0 = 1;
  zs.tau = 0.1;
  zs.sd = 0.1;
  zs.sw = 1e-10;
  zs.rho = 1e-6;
  zs.rho1 = 1e-10;
  zs.scfm = 1e4;
  zs.c1d = 0.01;
  zs.epsdif = 1e-8;
  zs.nreset = 4;
  zs.taubnd = 1;
  zs.epsfcn = 1e-16;
  zs.difftype = 3;
}

// One variable with a bound, one linear inequality; five steps ending
// with code 0.
void small_run() {
  // One variable and one linear constraint give two constraints with two sides each. The
  // multipliers and residuals therefore run from 1 to 4: sides 1 and 2 for the bound, 3 and 4 for
  // the inequality.
  testhost::prepare_report_state(1, 1, 0, 10);
  set_constants();
  zs.analyt = 0;
  zs.xstart[1] = 2;
  zs.optite = 0;
  zs.step_nr = 5;
  zs.nfeval = 7;
  zs.ngeval = 5;
  zs.nceval[1] = 6;
  zs.ncgeval[1] = 2;
  // A scale other than 1 makes the rescaling visible. Only the multipliers are divided by it; gfn,
  // b2n and fx appear in the report just as they are stored here.
  zs.scf = 2;
  zs.gfn = 1.5;
  zs.b2n = 0.001;
  zs.upsi = 0;
  zs.runtime = 0.25f;
  zs.fx = 1.25;
  zs.x[1] = 1.5;
  // Index 0 is a filler, as the state counts from 1. Divided by scf = 2 the multipliers become 1,
  // -2, 3 and 0, and the -2 is also the dual feasibility violation in small_outcome.
  const double u[] = {0, 2, -4, 6, 0};
  const double res[] = {0, 0.5, 1, 0, 2};
  for (int j = 1; j <= 4; j++) {
    zs.u[j] = u[j];
    zs.res[j] = res[j];
  }
  zs.low[2] = 0;
  zs.normgrad[1] = 3;
  // restart, full update, modified update (regularized step), plain BFGS,
  // full update
  const double type[] = {0, -1, 1, 1, 2, 1};
  // Three of the five rows have type 1 and two of these have modnr 0, which matches the 3 updates
  // and 2 full regular updates in small_counts_head. The single -1 among the types is the one
  // restart.
  const double modnr[] = {0, 0, 0, 0.5, 1, 0};
  for (int k = 1; k <= 5; k++) {
    zs.itinfo[k][it::IT_STEP_NR] = k;
    zs.itinfo[k][it::IT_HESSTYPE] = type[k];
    zs.itinfo[k][it::IT_MODNR] = modnr[k];
    zs.itinfo[k][it::IT_SING] = k == 3 ? 1 : -1;
  }
  zs.itinfo[5][it::IT_COND_R] = 7;
  // Two rows carry an estimate for the Hessian, so a test can clear the later one and see which
  // row each report variant then uses.
  zs.itinfo[2][it::IT_COND_H] = 9;
  zs.itinfo[5][it::IT_COND_H] = 11;
}

// Holds only the parameter text that file and console share. The line about differentiation is
// worded differently in the two, so the test adds it to each.
const char* const small_params =
    "\n     n=         1    nlin=         1    nonlin=         0\n"
    "\n  epsx= 1.000e-05 sigsm= 1.490e-08\n"
    "\nstartvalue\n  2.0000000e+00 \n"
    "\n  eps=  1.00e-16  tol=  1.00e-30 del0=  5.00e-01 delm=  1.00e-06"
    " tau0=  1.00e+00\n"
    "  tau=  1.00e-01   sd=  1.00e-01   sw=  1.00e-10  rho=  1.00e-06"
    " rho1=  1.00e-10\n"
    " scfm=  1.00e+04  c1d=  1.00e-02 epdi=  1.00e-08\n"
    "  nre=         4 anal=         0\n";

const char* const small_outcome =
    "\n termination reason:\n"
    " KT-conditions satisfied, no further correction computed\n"
    " evaluations of f                            7\n"
    " evaluations of grad f                       5\n"
    " evaluations of constraints                  6\n"
    " evaluations of grads of constraints         2\n"
    " final scaling of objective           2.000000e+00\n"
    " norm of grad(f)                      1.500000e+00\n"
    " lagrangian violation                 1.000000e-03\n"
    " feasibility violation                0.000000e+00\n"
    " dual feasibility violation          -2.000000e+00\n"
    " optimizer runtime sec's              2.500000e-01\n"
    "\n\n optimal value of f =   1.25000000000000e+00\n"
    "\n optimal solution  x =\n  1.50000000000000e+00\n"
    "\n  multipliers are relativ to scf=1\n";

// Each row shows the side number, its residual and its rescaled multiplier. The gradient norm 3 is
// printed for side 3 only; the other rows end in a blank after the multiplier, which the exact
// comparison needs.
const char* const small_table =
    "    1   5.0000000e-01    1.0000000e+00 \n"
    "    2   1.0000000e+00   -2.0000000e+00 \n"
    "    3   0.0000000e+00    3.0000000e+00    3.0000000e+00\n"
    "    4   2.0000000e+00    0.0000000e+00 \n"
    "\n evaluations of restrictions and their gradients\n"
    " (     6,     2)\n";

const char* const small_counts_head =
    "iterative steps total               5\n"
    "# of restarts                       1\n"
    "# of full regular updates           2\n"
    "# of updates                        3\n";

}  // namespace

TEST_F(FinalReport, WholeReportInFileAndConsoleVariants) {
  small_run();
  run();
  const std::string f_expected =
      std::string(small_params) + " vbnd=  1.00e+00 efcn=  1.00e-16 diff=3\n" +
      small_outcome +
      "  nr.    constraint   multiplier        normgrad (or 1) \n" +
      small_table +
      // the last row carries both estimates (a code-0 end keeps its row)
      "\n last estimate of condition of active gradients  7.000e+00\n"
      "\n last estimate of condition of approx. hessian   1.100e+01\n" +
      small_counts_head + "# of full regularized SQP-steps     1\n";
  // The console variant differs from the file in the leading problem name, the differentiation
  // line, the table heading, the wording of the two condition estimates and the last count line.
  const std::string c_expected =
      std::string("demo\n") + small_params +
      "taubnd=  1.00e+00 epsfcn=  1.00e-16 difftype=3\n" + small_outcome +
      "  nr.    constraint     multiplier norm(grad) or 1 \n" + small_table +
      "\n last estimate of cond.nr. of active gradients   7.000e+00\n"
      "\n last estimate of cond.nr. of approx.  hessian   1.100e+01\n" +
      small_counts_head + "# of regularized full SQP-steps     1\n";
  EXPECT_EQ(file, f_expected);
  EXPECT_EQ(console, c_expected);

  // multipliers now refer to scf = 1; code 0 keeps the last step, as the
  // result list counts it
  EXPECT_EQ(zs.u[1], 1);
  EXPECT_EQ(zs.u[2], -2);
  EXPECT_EQ(zs.u[3], 3);
  EXPECT_EQ(zs.u[4], 0);
  EXPECT_EQ(zs.step_nr, 5);
  EXPECT_EQ(zs.te1, 0);
  EXPECT_EQ(testhost::result_message,
            "KT-conditions satisfied, no further correction computed");
}

TEST_F(FinalReport, ConditionOfHessianFromLatestRowWithEstimate) {
  small_run();
  zs.optite = 1;
  zs.itinfo[5][it::IT_COND_H] = 0;  // the file goes back to row 2
  run();
  EXPECT_NE(file.find("approx. hessian   9.000e+00\n"), std::string::npos);
  // The console takes the estimate of the last row as it is, here 0, and does not look further
  // back.
  EXPECT_NE(console.find("approx.  hessian   0.000e+00\n"), std::string::npos);
  EXPECT_EQ(zs.step_nr, 5);
}

// Two steps, the second a regularized full SQP step.
void two_steps(float code) {
  testhost::prepare_report_state(1, 0, 0, 10);
  set_constants();
  zs.optite = code;
  zs.step_nr = 2;
  zs.scf = 1;
  // The filler at index 0 and 32 values fill the columns 1 to 32 of the first row. The last three
  // are zero.
  const double row1[] = {0, 1,    2, 1,    0, 0.5, 0.5,  1, 2, 3,  -1,
                         0, 0,    4, 8,    1, 1,   0.25, 1, 2, 16, 1,
                         1, -0.5, 1, 0.75, 0, 2,   1,    1, 0, 0,  0};
  for (int c = 1; c <= 32; c++) zs.itinfo[1][c] = row1[c];
  zs.itinfo[2][it::IT_STEP_NR] = 2;
  zs.itinfo[2][it::IT_SING] = 1;
  zs.itinfo[2][it::IT_QPTERM] = 1;
  zs.itinfo[2][it::IT_TAUQP] = 10;
  zs.itinfo[2][it::IT_INFEAS] = 0.25;
}

// Only the second step has the closing qpt line: its si is 1, while the first step has -1.
const char* const history_two =
    "   1  fx=  2.000000e+00 scf=  1.000000e+00 psi=  0.000000e+00"
    " ups=  5.000000e-01\n"
    "     del=  5.000000e-01 b20=  1.000000e+00 b2n=  2.000000e+00  nr=    3\n"
    "      si=  -1            u-=  0.000000e+00 c-r=  4.000000e+00"
    " c-d=  8.000000e+00\n"
    "      xn=  1.000000e+00  dn=  2.500000e-01 pha=   1            cl="
    "             2\n"
    "     skm=  1.600000e+01 sig=  1.000000e+00 cf+=    1          dir="
    " -5.000000e-01\n"
    "     dsc=  1.000000e+00 cos=  7.500000e-01 vio=    0\n"
    "     upd=    2           tk=  1.000000e+00 xsi=  1.000000e+00\n"
    "   2  fx=  0.000000e+00 scf=  0.000000e+00 psi=  0.000000e+00"
    " ups=  0.000000e+00\n"
    "     del=  0.000000e+00 b20=  0.000000e+00 b2n=  0.000000e+00  nr=    0\n"
    "      si=   1            u-=  0.000000e+00 c-r=  0.000000e+00"
    " c-d=  0.000000e+00\n"
    "      xn=  0.000000e+00  dn=  0.000000e+00 pha=   0            cl="
    "             0\n"
    "     skm=  0.000000e+00 sig=  0.000000e+00 cf+=    0          dir="
    "  0.000000e+00\n"
    "     dsc=  0.000000e+00 cos=  0.000000e+00 vio=    0\n"
    "     upd=    0           tk=  0.000000e+00 xsi=  0.000000e+00\n"
    "     qpt=         1e+00 tqp=  1.000000e+01 sla=  2.500000e-01\n";

TEST_F(FinalReport, HistoryTableAfterFailureInFileOnly) {
  two_steps(-2);
  run();
  const std::string last = "# of full regularized SQP-steps     1\n";
  // With the empty end text everything behind the last count line is compared, so this also shows
  // that the table closes the file.
  EXPECT_EQ(between(file, last, ""), last + history_two);
  EXPECT_NE(file.find(" stepsizeselection: no acceptable stepsize in"
                      " [sigsm,sigla]\n"),
            std::string::npos);
  EXPECT_EQ(console.find(" fx= "), std::string::npos);
  EXPECT_EQ(zs.te1, 1);
  EXPECT_EQ(zs.step_nr, 2);

  // without files: no table, but the console report stays
  two_steps(-5);
  zs.nofiles = 1;
  run();
  EXPECT_EQ(file, "");
  EXPECT_NE(console.find("# of regularized full SQP-steps     1\n"),
            std::string::npos);
  EXPECT_EQ(console.find(" fx= "), std::string::npos);
  // The failure switches te1 on even though nofiles keeps the table from being written.
  EXPECT_EQ(zs.te1, 1);
}

TEST_F(FinalReport, HistoryTableOnRequestWithEveryStep) {
  // a code-0 end lists its last step too (its row completed by the loop)
  two_steps(0);
  zs.te1 = 1;
  run();
  const std::string last = "# of full regularized SQP-steps     1\n";
  EXPECT_EQ(between(file, last, ""), last + history_two);
  EXPECT_EQ(zs.step_nr, 2);

  // a regular end without the request prints no table
  two_steps(3);
  run();
  // Nothing may follow the count line. This also relies on the state being prepared afresh, since
  // te1 was 1 in the run before.
  EXPECT_EQ(between(file, last, ""), last);
}

TEST_F(FinalReport, EvaluationListFivePairsPerLine) {
  testhost::prepare_report_state(1, 3, 4, 10);
  set_constants();
  zs.optite = 1;
  zs.step_nr = 1;
  zs.scf = 1;
  // Seven constraints, three linear and four nonlinear, fill one line of five pairs and start a
  // second. The totals checked below are 1 + ... + 7 = 28 and ten times that, 280.
  for (int k = 1; k <= 7; k++) {
    zs.nceval[k] = k;
    zs.ncgeval[k] = 10 * k;
  }
  run();
  const std::string list =
      "\n evaluations of restrictions and their gradients\n"
      " (     1,    10) (     2,    20) (     3,    30) (     4,    40)"
      " (     5,    50)\n"
      " (     6,    60) (     7,    70)\n";
  // The first 20 characters end in "res", which tells this heading from the earlier lines on
  // evaluations of f, grad f and constraints. The end text begins with a newline, so the list
  // keeps its own last one.
  EXPECT_EQ(between(file, list.substr(0, 20), "\n last"), list);
  EXPECT_EQ(between(console, list.substr(0, 20), "\n last"), list);
  EXPECT_NE(file.find(" evaluations of constraints                 28\n"),
            std::string::npos);
  EXPECT_NE(file.find(" evaluations of grads of constraints       280\n"),
            std::string::npos);
}

TEST_F(FinalReport, DualViolationIgnoresEqualitiesAndZeroScfKeepsU) {
  testhost::prepare_report_state(1, 1, 0, 10);
  set_constants();
  zs.optite = 1;
  zs.step_nr = 1;
  zs.scf = 0;  // the run ended in phase -1
  // Equal lower and upper values make constraint 2 an equality. Its sides are 3 and 4, so the -5
  // in u[3] must not count as a violation, and the report shows 0 instead.
  zs.low[2] = zs.up[2] = 1;
  zs.u[1] = 0.5;
  zs.u[2] = 0;
  zs.u[3] = -5;  // equality: its sign is free
  zs.u[4] = 0;
  run();
  EXPECT_NE(file.find(" dual feasibility violation           0.000000e+00\n"),
            std::string::npos);
  // A scale of 0 cannot serve as a divisor, so the multipliers stay as they were set.
  EXPECT_EQ(zs.u[1], 0.5);
  EXPECT_EQ(zs.u[3], -5);
  // analytic gradients: no differentiation line
  EXPECT_EQ(file.find("vbnd"), std::string::npos);
  EXPECT_EQ(console.find("taubnd"), std::string::npos);
}

TEST_F(FinalReport, SilentPrintsNothingButBuildsResult) {
  small_run();
  zs.optite = -3;
  zs.silent = 1;
  run();
  EXPECT_EQ(file, "");
  EXPECT_EQ(console, "");
  EXPECT_EQ(testhost::result_message, "more than MAXIT iteration steps");
  // The rescaling does not depend on the printing: -4 / 2 = -2 is stored in silent mode too.
  EXPECT_EQ(zs.u[2], -2);
}
