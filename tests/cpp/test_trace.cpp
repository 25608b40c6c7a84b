// The iteration trace: list layouts, the blocks of the numbered cases and
// their destinations.
#include <gtest/gtest.h>

#include <string>

#include "host_double.h"
#include "report_capture.h"

using zefmin::tracecase;
using zefmin::zs;

namespace {

// Checks the text of the iteration trace character by character, separately for the protocol file
// and the console. Each test fills the global solver state zs from prepare_report_state plus a few
// fields, triggers a trace block and compares what arrived at the two destinations. The state
// lives on between the calls within a test, so later steps change just the fields that matter and
// inherit the rest. The comparisons are for equality with whole blocks, so a capture has to hold
// the output of the latest call alone.
struct Copies {
  std::string file, console;
};

// Takes a plain int so that numbers without a block can be passed as well. Both destinations are
// taken after the call, even where a test looks at one of them, since text left behind would turn
// up in the next comparison.
Copies run_case(int c) {
  tracecase(static_cast<zefmin::TraceBlock>(c));  // the number of the format
  Copies out;
  out.file = testhost::take_prot();
  out.console = testhost::take_console();
  return out;
}

class Trace : public ::testing::Test {
 protected:
  // The tests do not release the prepared state themselves; doing it here covers a test with
  // failed expectations too.
  void TearDown() override { testhost::release(); }
};

}  // namespace

TEST_F(Trace, OneLineSummaryToBothDestinations) {
  testhost::prepare_report_state(2, 0, 0);
  zs.step_nr = 3;
  zs.fx = 1.5;
  zs.upsi = 0.25;
  zs.b2n = 1e-3;
  zs.actlist[0] = 2;
  // The summary reads umi and si from the history row of the current step, so the row index has to
  // equal step_nr.
  zs.itinfo[3][zefmin::IT_UMIN] = -2;
  zs.itinfo[3][zefmin::IT_SING] = -1;
  zefmin::traceline();
  const std::string line =
      "    3 fx=   1.500000e+00 upsi=  2.5e-01 b2n=  1.0e-03 umi= -2.0e+00 "
      "nr   2 si-1\n";
  EXPECT_EQ(testhost::take_prot(), line);
  EXPECT_EQ(testhost::take_console(), line);
}

// Seven components are one more than a line holds, so the wrap and the short last line are both
// covered.
TEST_F(Trace, DirectionValueListSixPerLine) {
  testhost::prepare_report_state(7, 0, 0);
  for (int i = 1; i <= 7; i++) {
    zs.d[i] = i;
    // dd is filled before the phase 1 call: its absence from that output is due to the phase, not
    // to missing values. The opposite sign tells it apart from d.
    zs.dd[i] = -i;
  }
  zs.phase = 1;
  zs.scf0 = 1;
  const std::string dlist =
      "\n\n  phase=  1  scf0=  1.0000e+00\n  d =\n"
      "   1.0000e+00   2.0000e+00   3.0000e+00   4.0000e+00   5.0000e+00"
      "   6.0000e+00\n"
      "   7.0000e+00\n";
  Copies c = run_case(7);
  EXPECT_EQ(c.file, dlist);
  EXPECT_EQ(c.console, dlist);

  // Phase 2 prints the same list of d and then adds dd.
  zs.phase = 2;
  c = run_case(7);
  std::string with_dd =
      "\n\n  phase=  2  scf0=  1.0000e+00\n  d =\n"
      "   1.0000e+00   2.0000e+00   3.0000e+00   4.0000e+00   5.0000e+00"
      "   6.0000e+00\n"
      "   7.0000e+00\n"
      "\n\n  dd=\n"
      "  -1.0000e+00  -2.0000e+00  -3.0000e+00  -4.0000e+00  -5.0000e+00"
      "  -6.0000e+00\n"
      "  -7.0000e+00\n";
  EXPECT_EQ(c.file, with_dd);
  EXPECT_EQ(c.console, with_dd);
}

TEST_F(Trace, EndOfStepSizeSelectionListsHitConstraints) {
  testhost::prepare_report_state(7, 0, 0);
  zs.sig = 0.5;
  zs.cfincr = 3;
  const std::string head =
      "\n\n end unimin\n\n sig=  5.0000e-01  num. f-evaluations 3\n"
      " list of inactive hit constraints\n";
  // Entry 0 of violis is the number of entries that follow; a count of zero prints the word none
  // in place of a list.
  zs.violis[0] = 0;
  Copies c = run_case(10);
  EXPECT_EQ(c.file, head + "none\n");
  EXPECT_EQ(c.console, head + "none\n");

  // Thirteen numbers fit on a line, each four wide and followed by two blanks, so the fourteenth
  // opens a second line.
  zs.violis[0] = 14;
  for (int j = 1; j <= 14; j++) zs.violis[j] = j;
  c = run_case(10);
  const std::string list =
      "   1     2     3     4     5     6     7     8     9    10    11    12 "
      "   13  \n"
      "  14  \n";
  EXPECT_EQ(c.file, head + list);
  EXPECT_EQ(c.console, head + list);
}

// n = 6 with one linear constraint (sides 13 and 14) and two active bounds.
static void active_state() {
  testhost::prepare_report_state(6, 1, 0);
  zs.del = 0.5;
  zs.b2n0 = 1;
  zs.b2n = 2;
  zs.gfn = 3;
  // The active sides stand in the order 1, 13, 4, and the output has to follow that order rather
  // than sort them. Bounds own sides 1 to 12, so genlist names only constraint 1, the owner of
  // side 13.
  zs.actlist[0] = 3;
  zs.actlist[1] = 1;
  zs.actlist[2] = 13;
  zs.actlist[3] = 4;
  zs.genlist[0] = 1;
  zs.genlist[1] = 1;
  zs.res[1] = 0.5;
  zs.res[13] = -0.25;
  zs.res[4] = 0;
  zs.normgrad[1] = 2;
  zs.diag[1] = 1;
  zs.diag[2] = 2;
  zs.diag[3] = 3;
  // Row 0 of a gradient column is printed on a line of its own ahead of the components, hence a
  // value that differs from all of them.
  zs.cgrad[0][1] = -1;
  for (int i = 1; i <= 6; i++) zs.cgrad[i][1] = i;
}

// The heading carries the side number 13, although the values come from column 1 of cgrad: 2 * (6
// + 1) - 1 = 13. The six components wrap after five. Blocks 2 and 15 both print this text.
static const char* const gradient13 =
    "\n\n gradient of restriction nr.  13\n "
    " -1.0000e+00  \n "
    "  1.0000e+00    2.0000e+00    3.0000e+00    4.0000e+00    5.0000e+00  "
    "\n "
    "  6.0000e+00  \n ";

TEST_F(Trace, ActiveConstraintsWithDiagonalAndGradientColumn) {
  active_state();
  zs.te3 = 1;
  const std::string head =
      "\n\n  del=  5.00000e-01  b2n0=  1.00000e+00   b2n=  2.00000e+00"
      "   gfn=  3.00000e+00\n";
  // Two entries go on a line. Only side 13, which belongs to a general constraint, shows a third
  // number, its normgrad; the bounds 1 and 4 end after the residual.
  const std::string values =
      "\n\n values of restrictions\n "
      "(   1    5.0000e-01  )  (  13   -2.5000e-01    2.0000e+00)  \n "
      "(   4    0.0000e+00  )  \n ";
  // The diagonal has as many entries as there are active sides, here three.
  const std::string diag =
      "\n\n   diag[r]=\n   1.0000e+00   2.0000e+00   3.0000e+00\n";
  Copies c = run_case(2);
  EXPECT_EQ(c.file, head + values + diag + gradient13);
  EXPECT_EQ(c.console, head + values + diag + gradient13);

  // singular decomposition: no diagonal; without te3: no gradients
  zs.singular = 1;
  zs.te3 = 0;
  c = run_case(2);
  EXPECT_EQ(c.file, head + values);
  EXPECT_EQ(c.console, head + values);

  // With no active side just the head is left, although te3 is on again and genlist still names
  // constraint 1.
  zs.actlist[0] = 0;
  zs.te3 = 1;
  c = run_case(2);
  EXPECT_EQ(c.file, head);
  EXPECT_EQ(c.console, head);
}

TEST_F(Trace, FullSqpEntryShowsGradientsInFileOnly) {
  active_state();
  zs.te3 = 1;
  // Lowering the count is enough to drop side 4; the entries behind the count stay in place and
  // must be ignored.
  zs.actlist[0] = 2;  // sides 1 and 13
  // scalres has one weight per side, 2 * (6 + 1) = 14. The test sets none of them, so the ones
  // come from the prepared state.
  const std::string block =
      "\n\n\n singular case : full regularized SQP\n"
      "  del = 5.000000000000000e-01\n"
      "\n\n  scalres=\n"
      "   1.0000e+00   1.0000e+00   1.0000e+00   1.0000e+00   1.0000e+00"
      "   1.0000e+00\n"
      "   1.0000e+00   1.0000e+00   1.0000e+00   1.0000e+00   1.0000e+00"
      "   1.0000e+00\n"
      "   1.0000e+00   1.0000e+00\n";
  Copies c = run_case(15);
  EXPECT_EQ(c.file, block + "gradients of general constraints" + gradient13);
  EXPECT_EQ(c.console, block);

  // Without general constraints the heading of the gradients disappears along with the columns,
  // even with te3 on.
  zs.genlist[0] = 0;
  c = run_case(15);
  EXPECT_EQ(c.file, block);
}

// n = 6 with the factor diag(1..6) plus a[1][2] = 0.5.
static void header_state() {
  // The callers choose phase and te3, which decide whether the matrix is printed.
  testhost::prepare_report_state(6, 0, 0);
  zs.step_nr = 2;
  zs.scf = 1;
  zs.psist = 0;
  zs.psi = 0.5;
  zs.upsi = 0.25;
  zs.fxst = 3;
  zs.fx = 2;
  for (int i = 1; i <= 6; i++) {
    zs.x[i] = i;
    zs.a[i][i] = i;
  }
  // Only the element above the diagonal is set, so a listing with rows and columns exchanged would
  // not match.
  zs.a[1][2] = 0.5;
  // Only the first two entries are swapped; 3 to 6 keep the order given by the prepared state.
  zs.perm[1] = 2;
  zs.perm[2] = 1;
}

static const std::string header6 =
    "\n\n\n" + std::string(80, '=') +
    "\n             2-th iteration step\n"
    "   scf=  1.0000e+00 psist=  0.0000e+00   psi=  5.0000e-01"
    "  upsi=  2.5000e-01\n"
    "  fxst=  3.0000e+00    fx=  2.0000e+00\n"
    "  x=\n"
    "   1.0000e+00   2.0000e+00   3.0000e+00   4.0000e+00   5.0000e+00"
    "   6.0000e+00\n"
    " valid permutation of x\n\n"
    "  2   1   3   4   5   6 \n";

// One zero cell of the matrix with its surrounding blanks, 15 characters wide. As a literal it
// joins with its neighbours, so the blanks in it count in the comparison.
#define Z "  0.000000e+00 "
// Columns come in groups of four, so six columns give a group of four and one of two, each listing
// all six rows.
static const std::string matrix6 =
    "\n         quasi-Newton-matrix full update\n"
    "\nrow/column        1              2              3              4      \n"
    "      1     1.000000e+00   5.000000e-01 " Z Z
    "\n"
    "      2   " Z "  2.000000e+00 " Z Z
    "\n"
    "      3   " Z Z "  3.000000e+00 " Z
    "\n"
    "      4   " Z Z Z
    "  4.000000e+00 \n"
    "      5   " Z Z Z Z
    "\n"
    "      6   " Z Z Z Z
    "\n"
    "\nrow/column        5              6      \n"
    "      1   " Z Z
    "\n"
    "      2   " Z Z
    "\n"
    "      3   " Z Z
    "\n"
    "      4   " Z Z
    "\n"
    "      5     5.000000e+00 " Z
    "\n"
    "      6   " Z "  6.000000e+00 \n";
#undef Z

// Both destinations get the same two parts in opposite order, so they cannot share one expected
// string.
TEST_F(Trace, IterationHeaderMatrixPrecedesConsoleHeader) {
  header_state();
  zs.phase = 0;
  zs.te3 = 1;
  Copies c = run_case(1);
  EXPECT_EQ(c.file, header6 + matrix6);
  EXPECT_EQ(c.console, matrix6 + header6);

  // no matrix in phase -1 or without te3
  zs.phase = -1;
  // te3 is still on here, so the phase alone suppresses the matrix; the next call turns this round
  // with an allowed phase and te3 off.
  c = run_case(1);
  EXPECT_EQ(c.file, header6);
  EXPECT_EQ(c.console, header6);
  zs.phase = 1;
  zs.te3 = 0;
  c = run_case(1);
  EXPECT_EQ(c.file, header6);
  EXPECT_EQ(c.console, header6);
}

TEST_F(Trace, DestinationsFollowNofilesAndIntakt) {
  header_state();
  zs.phase = 0;
  zs.te3 = 1;
  // nofiles silences the file and leaves the console as it was, for the long header as for a block
  // of one line.
  zs.nofiles = 1;
  Copies c = run_case(1);
  EXPECT_EQ(c.file, "");
  EXPECT_EQ(c.console, matrix6 + header6);
  c = run_case(20);
  EXPECT_EQ(c.file, "");
  EXPECT_EQ(c.console, "restart with scaled unit matrix\n");

  // With nofiles still set, both destinations are now off and the call prints nothing. Clearing
  // nofiles afterwards brings back the file alone.
  zs.intakt = 0;
  c = run_case(1);
  EXPECT_EQ(c.file, "");
  EXPECT_EQ(c.console, "");
  zs.nofiles = 0;
  c = run_case(1);
  EXPECT_EQ(c.file, header6 + matrix6);
  EXPECT_EQ(c.console, "");
}

TEST_F(Trace, MultiplierEstimatesOnlyWithActiveSidesOutsidePhaseMinusOne) {
  testhost::prepare_report_state(6, 1, 0);
  const int sides[] = {1, 3, 5, 7, 9};
  const double values[] = {1, -2, 0, 0.5, 4};
  zs.actlist[0] = 5;
  for (int j = 0; j < 5; j++) {
    zs.actlist[j + 1] = sides[j];
    // u is indexed by side number, not by position in the active list: the second entry, side 3,
    // finds its -2 in u[3].
    zs.u[sides[j]] = values[j];
  }
  // Four pairs fill a line, so the fifth side wraps.
  const std::string list =
      "    1   1.0000e+00    3  -2.0000e+00    5   0.0000e+00    7   5.0000e-01"
      "\n"
      "    9   4.0000e+00\n";
  zs.phase = 0;
  Copies c = run_case(3);
  EXPECT_EQ(c.file, "\n  multipliers: first estimate\n  u =\n" + list);
  EXPECT_EQ(c.console, c.file);
  c = run_case(4);
  EXPECT_EQ(c.file, "\n  multipliers: second estimate\n  u =\n" + list);
  EXPECT_EQ(c.console, c.file);

  // The five active sides stay listed, so the phase alone has to silence both blocks. Joining the
  // two texts checks both destinations at once.
  zs.phase = -1;
  for (int k : {3, 4}) {
    c = run_case(k);
    EXPECT_EQ(c.file + c.console, "") << "case " << k;
  }
  zs.phase = 1;
  // The reverse case: an allowed phase, but an empty active list.
  zs.actlist[0] = 0;
  for (int k : {3, 4}) {
    c = run_case(k);
    EXPECT_EQ(c.file + c.console, "") << "case " << k;
  }
}

TEST_F(Trace, UpdateKindByHessType) {
  testhost::prepare_report_state(2, 0, 0);
  zs.step_nr = 4;
  // The same two history values are printed under different labels: tk and xsik for type 1, ny and
  // thet for types 2 and 3. Types 0 and -1 do not show them.
  zs.itinfo[4][zefmin::IT_MODBFGS] = 0.5;
  zs.itinfo[4][zefmin::IT_MODNR] = 0.25;
  // Separate texts are needed because of type 1, whose heading is longer in the file; the other
  // rows agree.
  struct Case {
    double type;
    const char* file;
    const char* console;
  } cases[] = {
      {0, "update suppressed\n", "update suppressed\n"},
      {1,
       "BFGS-update as in Pantoja and Mayne\n"
       "  tk  =   5.000000e-01\n xsik =   2.500000e-01\n",
       "BFGS-update\n  tk  =   5.000000e-01\n xsik =   2.500000e-01\n"},
      {-1, "restart with scaled unit matrix\n",
       "restart with scaled unit matrix\n"},
      {2,
       "BFGS-update\n type =   2.000000e+00\n  ny  =   5.000000e-01\n"
       " thet =   2.500000e-01\n",
       "BFGS-update\n type =   2.000000e+00\n  ny  =   5.000000e-01\n"
       " thet =   2.500000e-01\n"},
      {3,
       "BFGS-update\n type =   3.000000e+00\n  ny  =   5.000000e-01\n"
       " thet =   2.500000e-01\n",
       "BFGS-update\n type =   3.000000e+00\n  ny  =   5.000000e-01\n"
       " thet =   2.500000e-01\n"},
  };
  for (const Case& k : cases) {
    zs.itinfo[4][zefmin::IT_HESSTYPE] = k.type;
    Copies c = run_case(14);
    EXPECT_EQ(c.file, k.file) << "hesstype " << k.type;
    EXPECT_EQ(c.console, k.console) << "hesstype " << k.type;
  }
}

TEST_F(Trace, FullSqpExitDiffersInHeadingOfD) {
  testhost::prepare_report_state(3, 0, 0);
  zs.step_nr = 1;
  zs.itinfo[1][zefmin::IT_QPTERM] = 1;
  zs.itinfo[1][zefmin::IT_TAUQP] = 10;
  zs.itinfo[1][zefmin::IT_INFEAS] = 0;
  // Phase 1 keeps dd out of the block, so the multipliers follow d directly.
  zs.phase = 1;
  zs.scf0 = 1;
  for (int i = 1; i <= 3; i++) zs.d[i] = i;
  // This exit lists u for all 2 * 3 = 6 sides, although the test fills no active list, unlike
  // blocks 3 and 4.
  for (int j = 1; j <= 6; j++) zs.u[j] = 0.5 * j;
  const std::string head =
      "exit from full SQP\n"
      "            termination reason    1e+00\n"
      "          final value of tauqp   1.000e+01\n"
      "      sum norm of slack vector   0.000e+00\n"
      "\n\n  phase=  1  scf0=  1.0000e+00\n";
  const std::string rest =
      "   1.0000e+00   2.0000e+00   3.0000e+00\n"
      "\n  multipliers: first estimate\n  u =\n"
      "    1   5.0000e-01    2   1.0000e+00    3   1.5000e+00    4   2.0000e+00"
      "\n"
      "    5   2.5000e+00    6   3.0000e+00\n";
  Copies c = run_case(16);
  // The file has two blanks before d and the console one; the rest is identical.
  EXPECT_EQ(c.file, head + "\n\n  d = \n" + rest);
  EXPECT_EQ(c.console, head + "\n\n d = \n" + rest);
}

TEST_F(Trace, ShortBlocks) {
  testhost::prepare_report_state(1, 0, 0);
  zs.step_nr = 1;
  zs.itinfo[1][zefmin::IT_COND_R] = 10;
  zs.itinfo[1][zefmin::IT_COND_H] = 4;
  // With scf = 2, fx = 1 and psi = 0.5, block 8 must show phi = 2 * 1 + 0.5 = 2.5, and tau0 = 1
  // appears halved.
  zs.scf = 2;
  zs.fx = 1;
  zs.psi = 0.5;
  zs.dirder = -1;
  zs.tau0 = 1;
  zs.dscal = 1;
  zs.upsi = 0.25;
  zs.sig = 0.5;
  // Block 9 reports the trial point from these three values; psi1 and upsi1 differ from psi and
  // upsi, so a mix-up would show.
  zs.fx1 = 1;
  zs.psi1 = 0;
  zs.upsi1 = 0.125;
  zs.clow = 3;
  zs.eta = 0.5;
  // One text serves both destinations. The phase is part of the row because block 5 leaves out the
  // condition number of a in phase -1.
  struct Case {
    int c, phase;
    const char* text;
  } cases[] = {
      {5, 0,
       "  condition number of r     1.000000000000000e+01\n"
       "  condition number of a     4.000000000000000e+00\n"},
      {5, -1, "  condition number of r     1.000000000000000e+01\n"},
      {8, 0,
       "\n\n start unimin\n\n"
       "    phi=  2.5000e+00   dphi= -1.0000e+00    psi=  5.0000e-01"
       " tau0/2=  5.0000e-01\n"
       "     fx=  1.0000e+00  dscal=  1.0000e+00    scf=  2.0000e+00"
       "   upsi=  2.5000e-01\n"},
      {9, 0,
       "    sig=  5.0000e-01     fx=  1.0000e+00    psi=  0.0000e+00"
       "   upsi=  1.2500e-01\n"},
      {11, 0, "additional increase of eta due to large clow\n"},
      {12, 0,
       "\n\n  current scaling,  scf =   2.0000e+00 clow =            3"
       " eta =   5.0000e-01\n"
       "\n\n  scalres=\n   1.0000e+00   1.0000e+00\n"},
      {17, 0, "small directional derivative -1.000000000000000e+00: finish\n"},
      {18, 0, "small correction from full regularized SQP,finish\n"},
      {20, 0, "restart with scaled unit matrix\n"},
      // numbers without a block
      {0, 0, ""},
      {6, 0, ""},
      {13, 0, ""},
      {19, 0, ""},
      {21, 0, ""},
  };
  // The state is not prepared again between rows, so a block that changed one of these fields
  // would upset the rows after it.
  for (const Case& k : cases) {
    zs.phase = k.phase;
    Copies c = run_case(k.c);
    EXPECT_EQ(c.file, k.text) << "case " << k.c;
    EXPECT_EQ(c.console, k.text) << "case " << k.c;
  }
}
