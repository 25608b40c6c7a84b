// The solver driver: report-file names and opening, bounds, start point,
// scaling of the linear constraints, the controls it applies and its fatal
// checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "host_double.h"
#include "temp_dir.h"

using zefmin::zs;
namespace fs = std::filesystem;

namespace {

const double INF = INFINITY;

// f(x) = (x1 - 1)^2 + x1 x2 + x2^2 with its gradient; no constraints.
testhost::Problem quad() {
  testhost::Problem p;
  p.n = 2;
  p.par = {0.5, 0.5};
  p.lower = {-INF, -INF};
  p.upper = {INF, INF};
  p.f = [](const double* x, int*) {
    return (x[1] - 1) * (x[1] - 1) + x[1] * x[2] + x[2] * x[2];
  };
  p.grad = [](const double* x, double* g) {
    g[1] = 2 * (x[1] - 1) + x[2];
    g[2] = x[1] + 2 * x[2];
  };
  p.delmin = NAN;
  return p;
}

void run(const testhost::Problem& p) {
  testhost::release();
  testhost::reset_host();
  testhost::problem = p;
  zefmin::run_solver();
}

std::string read_file(const fs::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string first_lines(const std::string& s, int k) {
  size_t pos = 0;
  for (int i = 0; i < k && pos != std::string::npos; i++) {
    pos = s.find('\n', pos);
    if (pos != std::string::npos) pos++;
  }
  return s.substr(0, pos);
}

// Each test runs in a fresh temporary directory, since the driver creates
// its report files in the current directory.
class Driver : public InTempDir {
 protected:
  // Names of the files in the directory, sorted, separated by blanks.
  std::string files() const {
    std::string s;
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir_))
      v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    for (const auto& f : v) s += (s.empty() ? "" : " ") + f;
    return s;
  }
};

}  // namespace

TEST(DriverBaseName, Table) {
  const struct {
    const char* name;
    const char* base;
  } tab[] = {
      {"", "xxxxxxxx"},
      {"     ", "xxxxxxxx"},
      {"a b", "axxxxxxx"},
      {"  my-test problem", "myxtestx"},
      {"quadprog12", "quadprog"},
      {"12345678", "12345678"},
      {"AbZz_9", "AbZzx9xx"},
      {"x.y", "xxyxxxxx"},
      {"\xc3\xa9t", "xxtxxxxx"},
  };
  for (const auto& t : tab) {
    char base[9] = "????????";
    zefmin::report_basename(t.name, base);
    EXPECT_STREQ(base, t.base) << "name \"" << t.name << "\"";
  }
}

// Files are created only with neither silent nor nofiles, under the base
// name, each starting with the same three banner lines.
TEST_F(Driver, ReportFilesAndBanner) {
  const struct {
    const char* name;
    int silent, nofiles;
    const char* files;
  } tab[] = {
      {"  my-test problem", 0, 0, "myxtestx.mes myxtestx.pro"},
      {"", 0, 0, "xxxxxxxx.mes xxxxxxxx.pro"},
      {"silent", 1, 0, ""},
      {"nofiles", 0, 1, ""},
  };
  for (const auto& t : tab) {
    SCOPED_TRACE(t.name);
    testhost::Problem p = quad();
    p.name = t.name;
    p.silent = t.silent;
    p.nofiles = t.nofiles;
    run(p);
    zefmin::close_files();
    EXPECT_EQ(files(), t.files);
    if (*t.files) {
      std::string base = std::string(t.files).substr(0, 8);
      std::string mes = read_file(dir_ / (base + ".mes"));
      std::string pro = read_file(dir_ / (base + ".pro"));
      std::string banner = first_lines(pro, 3);
      EXPECT_EQ(first_lines(mes, 3), banner);
      EXPECT_NE(banner.find("zefmin"), std::string::npos) << banner;
      EXPECT_NE(banner.find("21/06/04"), std::string::npos) << banner;
      EXPECT_NE(banner.find("\n" + std::string(t.name) + "\n"), std::string::npos)
          << banner;
    }
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
  }
}

// A report file that cannot be created is left closed and nothing is
// written through it; the solve goes on.
TEST_F(Driver, UncreatableFileStaysClosed) {
  fs::create_directory(dir_ / "blockedx.mes");
  testhost::Problem p = quad();
  p.name = "blocked";
  p.silent = 0;
  p.nofiles = 0;
  p.par = {5, 0.5};
  p.lower = {0, -INF};
  p.upper = {1, INF};  // corrected start point: message 13 has no file
  run(p);
  EXPECT_EQ(zs.mesfile, nullptr);
  ASSERT_NE(zs.protfile, nullptr);
  EXPECT_GT(zs.step_nr, 0);
  zefmin::close_files();
  EXPECT_NE(read_file(dir_ / "blockedx.pro").find("21/06/04"), std::string::npos);
}

// Start values outside their bounds move inside; message 13 reports it.
TEST_F(Driver, StartPointCorrection) {
  const struct {
    double x, lo, hi, del0, want;
    int corrected;
  } tab[] = {
      {5, 0, 1, 1, 0.5, 1},          // both bounds: the midpoint
      {-3, 0, INF, 0.5, 1.0, 1},     // lower only: lo + 2 del0
      {3, -INF, 0, 0.5, -1.0, 1},    // upper only: hi - 2 del0
      {0, 0, 1, 1, 0, 0},            // on a bound: kept
      {1, 0, 1, 1, 1, 0},
      {-7, -INF, INF, 1, -7, 0},     // no bounds
      {-3, -1e20, 1e20, 1, -3, 0},   // +-1e20 count as absent
  };
  for (const auto& t : tab) {
    SCOPED_TRACE(testing::Message() << "x=" << t.x << " in [" << t.lo << ", "
                                    << t.hi << "]");
    testhost::Problem p = quad();
    p.n = 1;
    p.par = {t.x};
    p.lower = {t.lo};
    p.upper = {t.hi};
    p.del0 = t.del0;
    p.f = [](const double* x, int*) { return (x[1] - 0.25) * (x[1] - 0.25); };
    p.grad = [](const double* x, double* g) { g[1] = 2 * (x[1] - 0.25); };
    p.name = "start";
    p.silent = 0;
    p.nofiles = 0;
    run(p);
    EXPECT_EQ(zs.xstart[1], t.want);
    zefmin::close_files();
    std::string mes = read_file(dir_ / "startxxx.mes");
    const size_t at = mes.find("step=0\nstartvalue corrected in order to fit bounds\n");
    EXPECT_EQ(at != std::string::npos, t.corrected == 1) << mes;
  }
  // silent: no message file at all
  testhost::Problem p = quad();
  p.par = {5, 0.5};
  p.lower = {0, -INF};
  p.upper = {1, INF};
  p.name = "quiet";
  p.silent = 1;
  p.nofiles = 0;
  run(p);
  EXPECT_EQ(zs.xstart[1], 0.5);
  EXPECT_FALSE(fs::exists(dir_ / "quietxxx.mes"));
}

// del0 is capped at a quarter of every range that is not an equality;
// bounds and scaled linear constraints are prepared for the iteration.
TEST_F(Driver, RangesBoundsAndLinearConstraints) {
  testhost::Problem p = quad();
  p.nlin = 3;
  p.par = {0.1, 0.5};
  // x1 in [0, 0.2], x2 fixed at 0.5; linear: range 3, equality, half-open
  p.lower = {0, 0.5, 0, 0.01, -INF};
  p.upper = {0.2, 0.5, 3, 0.01, 10};
  p.lincoef = {3, 4, 0.1, 0, 0.5, 0.5};
  p.del0 = 0.5;
  run(p);
  EXPECT_DOUBLE_EQ(zs.del0, 0.05);
  EXPECT_DOUBLE_EQ(zs.delcap, 0.005);
  EXPECT_EQ(zs.xlow[1], 0);
  EXPECT_EQ(zs.xup[1], 0.2);
  EXPECT_TRUE(zs.xlow_on[1] && zs.xup_on[1]);
  EXPECT_EQ(zs.normgrad[1], 5);
  EXPECT_EQ(zs.normgrad[2], 1);
  EXPECT_EQ(zs.normgrad[3], 1);
  EXPECT_TRUE(zs.gradok[1] && zs.gradok[2] && zs.gradok[3]);
  EXPECT_EQ(zs.qp_noinc_max, 5);

  // a linear range alone caps del0 as well
  p = quad();
  p.nlin = 1;
  p.lower = {-INF, -INF, 0};
  p.upper = {INF, INF, 0.1};
  p.lincoef = {1, 1};
  p.par = {0.05, 0};
  p.del0 = 0.5;
  run(p);
  EXPECT_DOUBLE_EQ(zs.del0, 0.025);
}

// The controls tau, epsx and delmin outlast the defaults step when finite.
TEST_F(Driver, ControlsAfterDefaults) {
  testhost::Problem p = quad();
  p.tau = 0.3;
  p.epsx = 1e-7;
  p.delmin = 1e-9;
  run(p);
  EXPECT_EQ(zs.tau, 0.3);
  EXPECT_EQ(zs.epsx, 1e-7);
  EXPECT_EQ(zs.delmin, 1e-9);

  p.tau = NAN;
  p.epsx = NAN;
  p.delmin = NAN;
  p.del0 = 0.5;
  run(p);
  EXPECT_EQ(zs.tau, 0.1);
  EXPECT_EQ(zs.epsx, 1e-5);
  EXPECT_EQ(zs.delmin, 5e-7);
}

TEST_F(Driver, FatalChecks) {
  for (double tb : {0.0, -1.0}) {
    testhost::Problem p = quad();
    p.taubnd = tb;
    try {
      run(p);
      ADD_FAILURE() << "expected the host error for taubnd " << tb;
    } catch (const testhost::HostFatal& e) {
      EXPECT_EQ(e.msg,
                "Rudirod Internal Error: taubnd le zero is not allowed");
    }
    EXPECT_EQ(zs.step_nr, 0);
  }
  testhost::Problem p = quad();
  p.fnscale = 0;
  try {
    run(p);
    ADD_FAILURE() << "expected the host error for fnscale 0";
  } catch (const testhost::HostFatal& e) {
    EXPECT_EQ(e.msg, "fnscale must not be zero.");
  }
}

// With the control hessian the estimate at the final point is in hess.
TEST_F(Driver, HessianAtTheEnd) {
  testhost::Problem p = quad();
  p.hessian = 1;
  p.difftype = 2;
  run(p);
  ASSERT_NE(zs.hess, nullptr);
  const double want[3][3] = {{0, 0, 0}, {0, 2, 1}, {0, 1, 2}};
  for (int i = 1; i <= 2; i++)
    for (int j = 1; j <= 2; j++) EXPECT_NEAR(zs.hess[i][j], want[i][j], 1e-7);
  EXPECT_GE(zs.runtime, 0.0f);
}

// The start-up pass runs before the iteration: a linear equality that
// repeats a fixed variable is opened.
TEST_F(Driver, RepeatedEqualityRemovedBeforeTheIteration) {
  testhost::Problem p = quad();
  p.nlin = 1;
  p.par = {0.5, 0.5};
  p.lower = {-INF, 0.5, 1};
  p.upper = {INF, 0.5, 1};
  p.lincoef = {0, 2};  // 2 x2 = 1
  run(p);
  EXPECT_EQ(zs.low[3], -1e20);
  EXPECT_EQ(zs.up[3], 1e20);
  EXPECT_EQ(zs.low[2], 0.5);
  EXPECT_EQ(zs.up[2], 0.5);
}
