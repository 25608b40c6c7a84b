// The report files of a named run: banner, trace lines, final report and
// history table, compared with a stored copy (the date line and the run
// time masked, since they change from run to run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host_double.h"
#include "temp_dir.h"
#include "test_problems.h"

using testhost::problem;
using zefmin::zs;

#ifndef GOLDEN_DIR
#define GOLDEN_DIR "golden"
#endif

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Line 2 is the calendar time of the banner; the run time varies too.
std::string masked(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out;
  std::string line;
  int k = 0;
  while (std::getline(in, line)) {
    k++;
    if (k == 2) line = "<date>";
    if (line.find("optimizer runtime sec's") != std::string::npos)
      line = " optimizer runtime sec's             <time>";
    out << line << "\n";
  }
  return out.str();
}

using ReportFiles = InTempDir;

}  // namespace

TEST_F(ReportFiles, NamedRunMatchesTheStoredLayout) {
  problem = hs35();
  problem.nofiles = 0;
  problem.silent = 0;
  problem.name = "golden qp";
  problem.te1 = 1;  // one-line trace and the history table
  testhost::solve();
  testhost::release();  // closes both files
  std::string pro = masked(slurp("goldenxx.pro"));
  std::string mes = masked(slurp("goldenxx.mes"));
  ASSERT_FALSE(pro.empty());
  if (std::getenv("ZEFMIN_WRITE_GOLDEN")) {
    std::ofstream(std::string(GOLDEN_DIR) + "/goldenxx.pro") << pro;
    std::ofstream(std::string(GOLDEN_DIR) + "/goldenxx.mes") << mes;
  }
  EXPECT_EQ(pro, slurp(std::string(GOLDEN_DIR) + "/goldenxx.pro"));
  EXPECT_EQ(mes, slurp(std::string(GOLDEN_DIR) + "/goldenxx.mes"));
  // the banner's three lines open both files
  EXPECT_EQ(pro.substr(0, pro.find('\n')), mes.substr(0, mes.find('\n')));
  EXPECT_NE(pro.find("\ngolden qp\n"), std::string::npos);
  EXPECT_NE(pro.find(" termination reason:\n"), std::string::npos);
}

TEST_F(ReportFiles, HostsNoteFollowsTheNameInBothFiles) {
  for (int with_note : {1, 0}) {
    SCOPED_TRACE(with_note ? "with a note" : "without");
    problem = hs35();
    problem.nofiles = 0;
    problem.silent = 0;
    problem.name = "noted";
    if (with_note) problem.note = "scaled problem:\n  factor 2.0e+00\n";
    testhost::solve();
    testhost::release();
    for (const char* file : {"notedxxx.pro", "notedxxx.mes"}) {
      const std::string text = slurp(file);
      const size_t at = text.find("\nnoted\n");
      ASSERT_NE(at, std::string::npos) << file;
      const std::string after = text.substr(at + 7, problem.note.size());
      if (with_note)
        EXPECT_EQ(after, problem.note) << file;
      else
        EXPECT_EQ(text.find("scaled problem"), std::string::npos) << file;
    }
  }
}
