// What the linear-algebra folder offers: vector kernels, the triangular
// solves with the factors of the main loop and Householder reflections.
// Vectors and matrices are 1-based, as everywhere in the solver.
#ifndef ZEFMIN_LINALG_H
#define ZEFMIN_LINALG_H

#include "../solver/state.h"

namespace zefmin {

// ---- vector.cpp
double norm_range(int from, int to, const double* x);
double hypot(double p, double q);

// ---- triangular.cpp
// With R of the decomposition of the active gradients (qr, diag, cscal,
// colno of zs):
void solve_r(int k, const double* b, double* y);
void solve_rt(int k, const double* b, double* y);
// With an upper-triangular a (the quasi-Newton factor):
double solve_a(double** a, const double* b, double* x, int k);
double solve_factor_transposed(double** a, const double* b, double* y,
                               int count);

// ---- householder.cpp
void apply_reflections(int direction, int first, int last, int m, double** qr,
                       const double* betaq, double* b);

}  // namespace zefmin

#endif
