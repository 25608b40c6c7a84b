// Vector kernels: a Euclidean norm and a length that neither overflow nor
// underflow for entries of any magnitude.
#include <cmath>

#include "linalg.h"

namespace zefmin {

// Euclidean norm of x[from..to]. The squares are formed after division by
// the largest magnitude, so that neither huge nor tiny entries overflow or
// underflow. A NaN entry gives NaN and an infinite one infinity: a norm
// never hides a value that is not a number.
double norm_range(int from, int to, const double* x) {
  if (from > to) return 0;
  double m = 0;
  for (int i = from; i <= to; i++) {
    double t = std::fabs(x[i]);
    if (std::isnan(t)) return t;
    if (t > m) m = t;
  }
  if (m == 0 || std::isinf(m)) return m;
  double s = 0;
  for (int i = from; i <= to; i++) {
    double t = x[i] / m;
    s += t * t;
  }
  return m * std::sqrt(s);
}

// sqrt(p^2 + q^2) without forming the squares of the larger operand; NaN
// when either operand is NaN (the comparisons below would otherwise take a
// NaN for the equal case and return the other operand's length).
double hypot(double p, double q) {
  double pa = std::fabs(p), qa = std::fabs(q);
  if (std::isnan(pa) || std::isnan(qa)) return pa + qa;
  if (pa > qa) {
    double t = qa / pa;
    return pa * std::sqrt(1 + t * t);
  }
  if (pa < qa) {
    double t = pa / qa;
    return qa * std::sqrt(1 + t * t);
  }
  return pa * 1.4142135623730951;
}

}  // namespace zefmin
