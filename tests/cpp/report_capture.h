// Capture of the report files for the tests of the report routines: the
// protocol and message files are temporary files read back as strings.
#ifndef ZEFMIN_TEST_REPORT_CAPTURE_H
#define ZEFMIN_TEST_REPORT_CAPTURE_H

#include <cstdio>
#include <string>

#include "host_double.h"

namespace testhost {

// Everything written to f so far; f is replaced by a fresh empty file.
inline std::string take_file(FILE*& f) {
  std::string s;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  size_t k;
  while ((k = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, k);
  std::fclose(f);
  f = std::tmpfile();
  return s;
}

// A state of the given dimensions with both report files open, output on
// and the console copy captured.
inline void prepare_report_state(int n, int nlin, int nonlin, int iterma = 50,
                                 int nstep = 20) {
  prepare_state(n, nlin, nonlin, iterma, nstep);
  reset_host();
  zefmin::zs.silent = 0;
  zefmin::zs.nofiles = 0;
  zefmin::zs.intakt = 1;
  zefmin::zs.protfile = std::tmpfile();
  zefmin::zs.mesfile = std::tmpfile();
}

inline std::string take_prot() { return take_file(zefmin::zs.protfile); }
inline std::string take_mes() { return take_file(zefmin::zs.mesfile); }
inline std::string take_console() {
  std::string s = console;
  console.clear();
  return s;
}

}  // namespace testhost

#endif
