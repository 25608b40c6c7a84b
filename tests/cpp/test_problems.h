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
  // The first three entries bound the variables, the fourth the linear constraint; an infinite
  // value leaves that side open.
  p.lower = {0, 0, 0, -HUGE_VAL};
  p.upper = {HUGE_VAL, HUGE_VAL, HUGE_VAL, 3};
  // With the bounds above this reads x1 + x2 + 2 x3 <= 3; par gives 0.5 + 0.5 + 1 = 2, leaving
  // slack 1.
  p.lincoef = {1, 1, 2};
  // The callbacks index x and g from 1, though the lists above fill from element 0.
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

// Rosenbrock's function, unconstrained
inline testhost::Problem rosenbrock() {
  testhost::Problem p;
  p.n = 2;
  p.par = {-1.2, 1};
  p.lower = {-HUGE_VAL, -HUGE_VAL};
  p.upper = {HUGE_VAL, HUGE_VAL};
  // At par this is 100 * (1 - 1.44)^2 + 2.2^2 = 19.36 + 4.84 = 24.2.
  p.f = [](const double* x, int*) {
    return 100 * std::pow(x[2] - x[1] * x[1], 2) + std::pow(1 - x[1], 2);
  };
  p.grad = [](const double* x, double* g) {
    g[1] = -400 * x[1] * (x[2] - x[1] * x[1]) - 2 * (1 - x[1]);
    g[2] = 200 * (x[2] - x[1] * x[1]);
  };
  return p;
}

// nonlinear inequality and equality with bounds
inline testhost::Problem hs71() {
  testhost::Problem p;
  p.n = 4;
  p.nonlin = 2;
  p.par = {1, 5, 5, 1};
  // Entries five and six bound the nonlinear constraints: product >= 25, and equal limits of 40
  // make the second an equality.
  p.lower = {1, 1, 1, 1, 25, 40};
  p.upper = {5, 5, 5, 5, HUGE_VAL, 40};
  p.f = [](const double* x, int*) {
    return x[1] * x[4] * (x[1] + x[2] + x[3]) + x[3];
  };
  p.grad = [](const double* x, double* g) {
    g[1] = x[4] * (2 * x[1] + x[2] + x[3]);
    g[2] = x[1] * x[4];
    g[3] = x[1] * x[4] + 1;
    g[4] = x[1] * (x[1] + x[2] + x[3]);
  };
  // At par the product is 25, exactly on its bound, but the squares sum to 52, violating the
  // equality.
  p.con = [](int k, const double* x, int*) {
    if (k == 1) return x[1] * x[2] * x[3] * x[4];
    return x[1] * x[1] + x[2] * x[2] + x[3] * x[3] + x[4] * x[4];
  };
  // The numbering by k must match con and the order of the bounds.
  p.congrad = [](int k, const double* x, double* g) {
    if (k == 1) {
      g[1] = x[2] * x[3] * x[4];
      g[2] = x[1] * x[3] * x[4];
      g[3] = x[1] * x[2] * x[4];
      g[4] = x[1] * x[2] * x[3];
    } else {
      for (int i = 1; i <= 4; i++) g[i] = 2 * x[i];
    }
  };
  return p;
}

#endif
