// The solver's name and version, as the report files announce them.
#include "solver/solver.h"

namespace zefmin {

const char* const BANNER =
    "zefmin: SQP method for smooth constrained minimisation, version 21/06/04";

}  // namespace zefmin
