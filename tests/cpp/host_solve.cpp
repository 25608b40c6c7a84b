// The parts of the test host that need the whole solver: a complete solve
// and the final-result hook.
#include "host_double.h"

#include "../../src/solver/hooks.h"
#include "../../src/solver/host.h"

using zefmin::zs;

namespace testhost {

void solve() {
  release();
  reset_host();
  zefmin::run_solver();
}

}  // namespace testhost

namespace zefmin {

void solchk() {
  testhost::result_message = end_text();
  if (zs.step_nr == 0)
    host_fatal("call_zefmin(): zefmin terminates without any iterations");
}

}  // namespace zefmin
