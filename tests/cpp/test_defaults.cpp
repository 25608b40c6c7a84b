// The defaults step: constants, derived tolerances, cold start and banner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "host_double.h"
#include "test_problems.h"

using zefmin::zs;

namespace {

// Rewinding moves the position from the end of what was just written to the start, and also allows
// reading to follow writing on the same stream. The stream stays open; the caller closes it.
std::string slurp(FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[512];
  size_t k;
  while ((k = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, k);
  return s;
}

}  // namespace

TEST(Defaults, MethodConstants) {
  testhost::prepare_state(3, 0, 0);
  // Wrong values go in first, so that a field the defaults step fails to set keeps its wrong value
  // and shows up in the checks below.
  zs.eps = zs.tol = zs.sigsm = zs.sw = zs.sigla = 0;
  zs.scf = zs.scf0 = 7;
  zs.clow = 9;
  zs.nfeval = zs.ngeval = zs.lastchg = zs.lastinc = zs.lastdec = 5;
  zs.fx = zs.b2n = zs.b2n0 = 3;
  zefmin::set_defaults();
  // The table copies the state when it is initialised, so it has to stand after set_defaults.
  const struct {
    const char* what;
    double got, want;
  } tab[] = {
      {"eps", zs.eps, 2.220446049250313e-16},
      {"tol", zs.tol, 2.2250738585072014e-308},
      {"sigsm", zs.sigsm, 1.4901161193847656e-08},
      {"sw", zs.sw, 3.666852862501042e-11},
      {"tau", zs.tau, 0.1},        {"epsx", zs.epsx, 1e-5},
      {"sd", zs.sd, 0.1},          {"rho", zs.rho, 1e-6},
      {"rho1", zs.rho1, 1e-10},    {"c1d", zs.c1d, 0.01},
      {"scfm", zs.scfm, 1e4},      {"taufac", zs.taufac, 10},
      {"tauqp_max", zs.tauqp_max, 1e8},
      {"wfac", zs.wfac, 2},        {"sigla", zs.sigla, 2048},
      {"dirfac", zs.dirfac, 4},    {"linfac", zs.linfac, 0.9},
      {"delta", zs.delta, 0.001},  {"cosmin", zs.cosmin, 0.9},
      {"decmax", zs.decmax, 1},    {"scf", zs.scf, 1},
      {"scf0", zs.scf0, 1},        {"fx", zs.fx, 0},
      {"b2n", zs.b2n, 0},          {"b2n0", zs.b2n0, 0},
  };
  for (const auto& t : tab) EXPECT_EQ(t.got, t.want) << t.what;
  EXPECT_EQ(zs.clow, 1);
  // Each of the five counters started at 5, so one that was not reset would make the sum nonzero.
  EXPECT_EQ(zs.nfeval + zs.ngeval + zs.lastchg + zs.lastinc + zs.lastdec, 0);
  EXPECT_EQ(zs.nres, 3);
  testhost::release();
}

// tau0, del0 and the derived delcap/delmin, for analytic and differenced
// derivatives: delmin follows the flag of the constraint gradients only.
TEST(Defaults, DerivedTolerances) {
  // The expected values fit this pattern: tau0 = 0 becomes 1, and del0 = 0 becomes tau0 / 2.
  // delmin is the largest of 1e-6 * del0, sw and, with differenced constraint gradients, epsdif,
  // but at most del0 / 10. For del0 = 0.5 and epsdif = 0.1 the cap gives 0.05; for del0 = 1e-6
  // with analytic gradients 1e-12 is raised to sw.
  const struct {
    double tau0, del0;
    int analyt_f, analyt_c;
    double epsdif;
    double want_tau0, want_del0, want_delmin;
  } tab[] = {
      {0, 0, 1, 1, 1e-8, 1, 0.5, 5e-7},
      {2, 0, 1, 1, 1e-8, 2, 1, 1e-6},
      {1, 0.5, 1, 1, 1e-8, 1, 0.5, 5e-7},
      {1, 1e-6, 1, 1, 1e-8, 1, 1e-6, 3.666852862501042e-11},
      {1, 0.5, 0, 0, 1e-8, 1, 0.5, 5e-7},
      {1, 0.5, 0, 0, 1e-4, 1, 0.5, 1e-4},
      {1, 0.5, 0, 0, 0.1, 1, 0.5, 0.05},
      {1, 1e-6, 0, 0, 1e-8, 1, 1e-6, 1e-8},
      {1, 1e-6, 0, 0, 1e-6, 1, 1e-6, 1e-7},
      // mixed: a differenced objective gradient leaves delmin alone, a
      // differenced constraint Jacobian raises it
      {1, 0.5, 0, 1, 1e-4, 1, 0.5, 5e-7},
      {1, 0.5, 1, 0, 1e-4, 1, 0.5, 1e-4},
  };
  for (const auto& t : tab) {
    testhost::prepare_state(2, 0, 0);
    zs.tau0 = t.tau0;
    zs.del0 = t.del0;
    zefmin::set_derivative_flags(1, t.analyt_f, t.analyt_c);
    zs.epsdif = t.epsdif;
    zs.delmin = NAN;  // not given: derived
    zefmin::set_defaults();
    SCOPED_TRACE(testing::Message() << "tau0=" << t.tau0 << " del0=" << t.del0
                                    << " analyt_f=" << t.analyt_f
                                    << " analyt_c=" << t.analyt_c
                                    << " epsdif=" << t.epsdif);
    EXPECT_EQ(zs.tau0, t.want_tau0);
    EXPECT_EQ(zs.del0, t.want_del0);
    EXPECT_EQ(zs.delcap, t.want_del0 / 10);
    // This comparison allows a few units in the last place, since the derived value may differ
    // from the decimal literal by rounding.
    EXPECT_DOUBLE_EQ(zs.delmin, t.want_delmin);
  }
  testhost::release();
}

// Through the driver, every control that the host does not give comes
// from the options' registry (del0 and delmin derived), and one that it
// gives is kept: the same registry serves the test host's own defaults.
TEST(Defaults, ControlsNotGivenComeFromTheTable) {
  using zefmin::solver_default;
  // The expected defaults are read from the registry instead of being written out, so this test
  // checks that they are passed through, not what their values are.
  const struct {
    double tau0, tau, epsx, epsdif, epsfcn, taubnd;
    int difftype;
  } d = {solver_default("tau0"),   solver_default("tau"),
         solver_default("epsx"),   solver_default("epsdif"),
         solver_default("epsfcn"), solver_default("taubnd"),
         static_cast<int>(solver_default("difftype"))};
  for (int given = 0; given <= 1; given++) {
    SCOPED_TRACE(given ? "given" : "not given");
    // A new copy of the problem in each pass keeps settings of the previous pass from leaking in.
    // The reference p names the global object that solve() uses, so the assignments below take
    // effect there.
    testhost::problem = hs35();
    testhost::Problem& p = testhost::problem;
    // The mark for a control that is not given differs: 0 for tau0 and del0, NAN for the other
    // real controls, NOT_GIVEN for the integer difftype.
    p.tau0 = given ? 2 : 0;
    p.del0 = given ? 0.2 : 0;
    p.tau = given ? 0.3 : NAN;
    p.epsx = given ? 1e-7 : NAN;
    p.delmin = given ? 1e-3 : NAN;
    p.epsdif = given ? 1e-6 : NAN;
    p.epsfcn = given ? 1e-12 : NAN;
    p.taubnd = given ? 0.5 : NAN;
    p.difftype = given ? 1 : zefmin::NOT_GIVEN;
    testhost::solve();
    EXPECT_EQ(zs.tau0, given ? 2 : d.tau0);
    // (no range is narrow enough here to cut a given del0)
    EXPECT_EQ(zs.del0, given ? 0.2 : zefmin::derived_del0(d.tau0));
    EXPECT_EQ(zs.tau, given ? 0.3 : d.tau);
    EXPECT_EQ(zs.epsx, given ? 1e-7 : d.epsx);
    // The derived value depends on del0, so the expectation uses the del0 that the solve ended up
    // with, checked just above.
    EXPECT_EQ(zs.delmin, given ? 1e-3 : zefmin::derived_delmin(zs.del0, 1,
                                                                d.epsdif));
    EXPECT_EQ(zs.epsdif, given ? 1e-6 : d.epsdif);
    EXPECT_EQ(zs.epsfcn, given ? 1e-12 : d.epsfcn);
    EXPECT_EQ(zs.taubnd, given ? 0.5 : d.taubnd);
    EXPECT_EQ(zs.difftype, given ? 1 : d.difftype);
    EXPECT_EQ(zefmin::end_code(), 0);
  }
  testhost::release();
}

// The expected value is nreset cut to n and then raised to 4. The lower limit wins: n = 2 still
// gives 4, while n = 6 turns 9 into 6 and 3 into 4.
TEST(Defaults, NresetAtLeastFour) {
  const struct {
    int n, nreset, want;
  } tab[] = {{2, 2, 4}, {6, 6, 6}, {6, 3, 4}, {6, 9, 6}, {5, 5, 5}, {0, 0, 4}};
  for (const auto& t : tab) {
    testhost::prepare_state(t.n, 0, 0);
    zs.nreset = t.nreset;
    zefmin::set_defaults();
    EXPECT_EQ(zs.nreset, t.want) << "n=" << t.n << " nreset=" << t.nreset;
  }
  testhost::release();
}

// A cold start replaces factor and weights; the linear constraints keep the
// gradients the driver set, the nonlinear ones are cleared.
TEST(Defaults, ColdAndWarmStart) {
  for (int cold = 0; cold <= 1; cold++) {
    SCOPED_TRACE(cold ? "cold" : "warm");
    // Two variables, one linear and two nonlinear constraints make nres = 5, hence ten sides.
    // Constraint 1 is the linear one.
    testhost::prepare_state(2, 1, 2);
    const int n = 2, nres = 5;
    // The filler 7 is neither 0 nor 1, so an entry left alone can be told from one that was
    // cleared or set to the identity.
    for (int i = 0; i <= n; i++)
      for (int j = 0; j <= n; j++) zs.a[i][j] = 7;
    for (int i = 1; i <= n; i++) zs.adiag[i] = 7;
    for (int i = 1; i <= nres; i++) zs.diag[i] = 7;
    for (int j = 0; j <= nres; j++)
      for (int i = 0; i <= n; i++) zs.qr[j][i] = 7;
    for (int j = 0; j <= n; j++)
      for (int k = 1; k <= 3; k++) zs.cgrad[j][k] = -7;
    for (int k = 1; k <= 3; k++) {
      zs.gradok[k] = 1;
      zs.nceval[k] = zs.ncgeval[k] = 4;
    }
    for (int i = 1; i <= 2 * nres; i++) {
      zs.act[i] = zs.act0[i] = 1;
      zs.u[i] = zs.u0[i] = zs.w[i] = 7;
    }
    zs.idscale = 7;
    zs.cold = cold;
    zefmin::set_defaults();

    for (int i = 1; i <= n; i++) {
      for (int j = 1; j <= n; j++)
        EXPECT_EQ(zs.a[i][j], cold ? (i == j ? 1.0 : 0.0) : 7.0) << i << "," << j;
      EXPECT_EQ(zs.adiag[i], cold ? 1.0 : 7.0);
      // The decomposition is cleared by a warm start too; only the factor a, adiag, idscale and
      // the weights w depend on cold.
      EXPECT_EQ(zs.diag[i], 0.0);
      for (int k = 1; k <= nres; k++) EXPECT_EQ(zs.qr[k][i], 0.0);
    }
    EXPECT_EQ(zs.idscale, cold ? 1.0 : 7.0);
    // linear constraint 1 untouched, nonlinear 2 and 3 reset
    for (int j = 0; j <= n; j++) EXPECT_EQ(zs.cgrad[j][1], -7.0);
    EXPECT_EQ(zs.gradok[1], 1);
    for (int k = 2; k <= 3; k++) {
      // Row 0 of cgrad holds the sign factor, so its reset value is 1, while the gradient entries
      // below it become 0.
      EXPECT_EQ(zs.cgrad[0][k], 1.0);
      for (int j = 1; j <= n; j++) EXPECT_EQ(zs.cgrad[j][k], 0.0);
      EXPECT_EQ(zs.gradok[k], 0);
    }
    // The evaluation counters restart for the linear constraint as well, although its gradient is
    // kept.
    for (int k = 1; k <= 3; k++) EXPECT_EQ(zs.nceval[k] + zs.ncgeval[k], 0);
    for (int i = 1; i <= 2 * nres; i++) {
      EXPECT_EQ(zs.act[i] + zs.act0[i], 0);
      EXPECT_EQ(zs.u[i], 0.0);
      EXPECT_EQ(zs.u0[i], 0.0);
      EXPECT_EQ(zs.w[i], cold ? 1.0 : 7.0);
    }
  }
  testhost::release();
}

// Three banner lines, the same in both files; nothing when output is off.
TEST(Defaults, Banner) {
  // The pattern is weekday, month, day padded with a blank, time and year. It includes the newline
  // because regex_match must cover the whole string.
  const std::regex stamp(
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} "
      "[0-9]{4}\n");
  // Mode 0 writes the banner, mode 1 sets silent and mode 2 sets nofiles; either flag alone must
  // suppress it even though both streams are open.
  for (int mode = 0; mode < 3; mode++) {
    testhost::prepare_state(1, 0, 0);
    FILE* pro = std::tmpfile();
    FILE* mes = std::tmpfile();
    ASSERT_TRUE(pro && mes);
    zs.protfile = pro;
    zs.mesfile = mes;
    zs.silent = mode == 1;
    zs.nofiles = mode == 2;
    std::snprintf(zs.name, sizeof zs.name, "%s", " my problem");
    zefmin::set_defaults();
    // The state gives up the streams before they are closed below, so that no later step can reach
    // a closed file through it.
    zs.protfile = zs.mesfile = nullptr;
    std::string p = slurp(pro), m = slurp(mes);
    std::fclose(pro);
    std::fclose(mes);
    if (mode != 0) {
      EXPECT_EQ(p, "") << "mode " << mode;
      EXPECT_EQ(m, "") << "mode " << mode;
      continue;
    }
    EXPECT_EQ(p, m);
    // If there is no newline at all, e1 + 1 wraps to 0 and the second search fails too, so the
    // single check of e2 covers both.
    size_t e1 = p.find('\n'), e2 = p.find('\n', e1 + 1);
    ASSERT_NE(e2, std::string::npos);
    // line1 drops its newline but line2 keeps it: with e1 = 10 and e2 = 35, line2 is the 25
    // characters 11 to 35.
    std::string line1 = p.substr(0, e1), line2 = p.substr(e1 + 1, e2 - e1);
    std::string rest = p.substr(e2 + 1);
    EXPECT_NE(line1.find("zefmin"), std::string::npos) << line1;
    EXPECT_NE(line1.find("21/06/04"), std::string::npos) << line1;
    EXPECT_TRUE(std::regex_match(line2, stamp)) << line2;
    // The leading blank of the name must survive, and nothing may follow the third line.
    EXPECT_EQ(rest, " my problem\n");
  }
  testhost::release();
}
