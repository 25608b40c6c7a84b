// What the QP folder offers: the decomposition of the active gradients and
// the dual QP solver of the full SQP step with its working-set updates and
// penalty weights.
#ifndef ZEFMIN_QP_H
#define ZEFMIN_QP_H

#include "../solver/state.h"

namespace zefmin {

// ---- decompose.cpp
void decompose_active(int first, int last);

// ---- qp_updates.cpp
void qp_add_constraint();
void qp_drop_constraint(int* list, int id);
void qp_step_directions(double* z);
void qp_dual_direction(double* v);
void invert_upper_into(int count, double** u, int size, double** t);

// ---- qp_weights.cpp
void qp_weights_success(double feastol);
void qp_weights_failure(double feastol);

// ---- dual_qp.cpp
void o8qpdu();

}  // namespace zefmin

#endif
