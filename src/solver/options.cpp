// The registry's table, defaults and state copy (options.h).
#include "options.h"

#include <cstring>

#include "state.h"

namespace zefmin {

namespace {

// A registry default as the value of a field of Options: NA (NaN) is NaN
// for a real field and NOT_GIVEN for an int one.
constexpr double as_field(double v, double) { return v; }
// The unnamed second argument only selects the overload: Option##type() yields a double or an int
// zero whose value is ignored.
constexpr int as_field(double v, int) {
  // Only NaN differs from itself, and it must be caught before the cast, since converting NaN to
  // int is undefined.
  return v != v ? NOT_GIVEN : static_cast<int>(v);
}

}  // namespace

// Values are matched to fields by position, so the macros here must keep and drop the same
// registry rows as those in struct Options.
const Options kOptionDefaults = {
#define ZEFMIN_OPTION_STATE(key, field, type, r_default, solver_default, \
                            range, doc)                                 \
  as_field(r_default, Option##type()),
#define ZEFMIN_OPTION_HOST ZEFMIN_OPTION_STATE
#define ZEFMIN_OPTION_R(...)
#include "options.def"
#undef ZEFMIN_OPTION_STATE
#undef ZEFMIN_OPTION_HOST
#undef ZEFMIN_OPTION_R
};

// R rows are kept here though Options drops them, so a row's index need not be a field's position.
const OptionInfo kOptionTable[] = {
#define ZEFMIN_OPTION_ROW(where, key, field, type, r_default, solver_default, \
                          range, doc)                                        \
  {key, #type, where, r_default, solver_default, range, doc},
#define ZEFMIN_OPTION_STATE(...) ZEFMIN_OPTION_ROW("STATE", __VA_ARGS__)
#define ZEFMIN_OPTION_HOST(...) ZEFMIN_OPTION_ROW("HOST", __VA_ARGS__)
#define ZEFMIN_OPTION_R(...) ZEFMIN_OPTION_ROW("R", __VA_ARGS__)
#include "options.def"
#undef ZEFMIN_OPTION_STATE
#undef ZEFMIN_OPTION_HOST
#undef ZEFMIN_OPTION_R
#undef ZEFMIN_OPTION_ROW
};

const int kOptionCount =
    static_cast<int>(sizeof kOptionTable / sizeof kOptionTable[0]);

// Test the result with isnan; comparing it with kNone is false even when there is no default.
double solver_default(const char* key) {
  for (int i = 0; i < kOptionCount; i++)
    if (std::strcmp(kOptionTable[i].key, key) == 0)
      return kOptionTable[i].solver_default;
  return kNone;
}

// Values not given are copied as they are, so this must run before set_defaults, which fills them.
void copy_state_options(const Options& o) {
#define ZEFMIN_OPTION_STATE(key, field, type, r_default, solver_default, \
                            range, doc)                                 \
  zs.field = o.field;
#define ZEFMIN_OPTION_HOST(...)
#define ZEFMIN_OPTION_R(...)
#include "options.def"
#undef ZEFMIN_OPTION_STATE
#undef ZEFMIN_OPTION_HOST
#undef ZEFMIN_OPTION_R
}

}  // namespace zefmin
