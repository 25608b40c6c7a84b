// What the line-search folder offers: the step-size selection.
#ifndef ZEFMIN_LINESEARCH_H
#define ZEFMIN_LINESEARCH_H

#include "../solver/state.h"

namespace zefmin {

// ---- unimin.cpp
void unimin(double sig);
// The most trials one step-size selection can make before its step
// underflows: the first trial is at a step of at most 1, and every
// reduction at least halves the step, so after 1075 reductions it is 0 and
// every further trial repeats the one at the current point. (Enlargements
// double a step of 1 at most 11 times, up to sigla = 2048, and end the
// selection.) A larger nstep changes no run.
const int NSTEP_MAX = 1 + 1075 + 1;

}  // namespace zefmin

#endif
