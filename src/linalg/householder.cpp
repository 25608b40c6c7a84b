// Householder reflections: application of stored reflections to a vector.
#include "linalg.h"

namespace zefmin {

// Applies the reflections first..last (stored in the columns of qr, rows
// j..m, with scalars betaq) to b: forward order for direction >= 0 (Q' b),
// backward order otherwise (Q b).
void apply_reflections(int direction, int first, int last, int m, double** qr,
                       const double* betaq, double* b) {
  if (first > last) return;
  int j = direction >= 0 ? first : last;
  const int step = direction >= 0 ? 1 : -1;
  for (int cnt = last - first + 1; cnt > 0; cnt--, j += step) {
    if (j > m) continue;
    double s = 0;
    for (int i = j; i <= m; i++) s += qr[i][j] * b[i];
    s *= betaq[j];
    for (int i = j; i <= m; i++) b[i] -= s * qr[i][j];
  }
}

}  // namespace zefmin
