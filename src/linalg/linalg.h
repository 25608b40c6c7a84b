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
// The same for several right-hand sides at once, in place (y[r], ss[r] for
// r = 0 .. nrhs - 1).
void solve_factor_transposed_block(double** a, double* const* y, double* ss,
                                   int nrhs, int count);

// ---- householder.cpp
// How householder_pivoted reduces the columns.
struct PivotedQr {
  // Work vector of n + 1 doubles: the vector of the last reflection.
  double* col;
  // Column permutation, exchanged along with the columns.
  int* perm;
  // The pivot is the leftmost column whose remaining squared length is
  // within this factor of the largest (1: the longest, the first of equals).
  double relax;
  // Row permutation (or null): where a reflection's leading element is
  // small against its column (below 1/(3n) of its length), the row of the
  // largest entry is exchanged into its place, a proposal for the next
  // decomposition.
  int* rowprop;
  // Rounding of the update of the remaining columns, s = v'c with the
  // reflection's vector v and scalar beta: c - (s beta) v when set, else
  // c - (v s) beta. The two callers have always rounded differently; both
  // are kept, so that neither's results change.
  int scalar_first;
  // Let the host check for an interrupt (interrupt_point) per column.
  int interrupts;
};
// Householder decomposition with column pivoting of the columns from..to of
// zs.qr (entries 1..n of rows from..to, each row of zs.qr one column; the
// columns before `from` are reduced already): column
// i is reduced at rows i..n, its reflection's scalar goes to zs.betaq[i],
// its vector to rows i..n of the column, the diagonal of R to zs.diag[i];
// zs.colle holds the remaining squared lengths of the columns and is
// updated. A column whose remaining squared length is at most rho^2 ends
// the decomposition: it and all columns behind it are dependent (zeroed).
// zs.rank is the number of the last column reduced (unchanged when
// from > to).
void householder_pivoted(int from, int to, const PivotedQr& how);
// Exchanges columns p and q of zs.qr (its rows p and q, entries 1..n) with
// their entries of the permutation perm and of zs.colle.
void qr_swap_columns(int p, int q, int* perm);
void apply_reflections(int direction, int first, int last, int m, double** qr,
                       const double* betaq, double* b);

}  // namespace zefmin

#endif
