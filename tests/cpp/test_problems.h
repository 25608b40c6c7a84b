// Small test problems shared by several test files.
#ifndef ZEFMIN_TEST_PROBLEMS_H
#define ZEFMIN_TEST_PROBLEMS_H

#include <cmath>

#include "host_double.h"

// quadratic with one linear inequality and bounds
inline testhost::Problem hs35() {
  testhost::Problem p;
  p.n = 3;
  p.nlin = 1;
  p.par = {0.5, 0.5, 0.5};
  p.lower = {0, 0, 0, -HUGE_VAL};
  p.upper = {HUGE_VAL, HUGE_VAL, HUGE_VAL, 3};
  p.lincoef = {1, 1, 2};
  p.f = [](const double* x, int*) {
    return 9 - 8 * x[1] - 6 * x[2] - 4 * x[3] + 2 * x[1] * x[1] +
           2 * x[2] * x[2] + x[3] * x[3] + 2 * x[1] * x[2] + 2 * x[1] * x[3];
  };
  p.grad = [](const double* x, double* g) {
    g[1] = -8 + 4 * x[1] + 2 * x[2] + 2 * x[3];
    g[2] = -6 + 4 * x[2] + 2 * x[1];
    g[3] = -4 + 2 * x[3] + 2 * x[1];
  };
  return p;
}

#endif
