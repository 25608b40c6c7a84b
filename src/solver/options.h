// The control options of a solve, expanded from their registry
// (options.def): the record of the values a host reads, their defaults,
// the table that the R layer builds its control list and checks from, and
// the copy of the solver's own options into the state.
#ifndef ZEFMIN_OPTIONS_H
#define ZEFMIN_OPTIONS_H

#include <limits>

namespace zefmin {

// R_DEFAULT of an option whose default is NA, and SOLVER_DEFAULT of one
// that the defaults step leaves alone.
constexpr double kNA = std::numeric_limits<double>::quiet_NaN();
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// An int control that the caller does not give (R's NA integer).
const int NOT_GIVEN = -2147483647 - 1;

// The C type of each TYPE of the registry (VEC options stay in R).
typedef double OptionREAL;
typedef int OptionINT;
typedef int OptionLGL;
typedef int OptionTRACE;

// The value of every option that the core or its host reads: a real one
// that is NaN is not given, and so is an int one that is NOT_GIVEN.
struct Options {
#define ZEFMIN_OPTION_STATE(key, field, type, r_default, solver_default, \
                            range, doc)                                 \
  Option##type field;
#define ZEFMIN_OPTION_HOST ZEFMIN_OPTION_STATE
#define ZEFMIN_OPTION_R(...)
#include "options.def"
#undef ZEFMIN_OPTION_STATE
#undef ZEFMIN_OPTION_HOST
#undef ZEFMIN_OPTION_R
};

// The options as zefmin_control() gives them, before R's rules (NA where
// the registry's R_DEFAULT is NA: NaN or NOT_GIVEN).
extern const Options kOptionDefaults;

// One row of the registry, for the R layer and the tests.
struct OptionInfo {
  const char* key;
  const char* type;      // "INT", "REAL", "LGL", "TRACE" or "VEC"
  const char* where;     // "STATE", "HOST" or "R"
  double r_default;      // NaN for NA
  double solver_default; // NaN for none
  const char* range;
  const char* doc;
};
extern const OptionInfo kOptionTable[];
extern const int kOptionCount;

// The SOLVER_DEFAULT of the option `key` (NaN for none, and for a key
// that the registry does not list).
double solver_default(const char* key);

// Copies the options of the solver state (ZEFMIN_OPTION_STATE) from o into
// zs; the hosts' user_init calls it.
void copy_state_options(const Options& o);

}  // namespace zefmin

#endif
