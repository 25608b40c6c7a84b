// The small host interface through which the solver core reaches its host.
//
// The R binding implements it with Rvprintf, REvprintf, Rf_warning, Rf_error
// and R_CheckUserInterrupt; the C++ unit tests implement it with a test
// double. `host_fatal` does not return, and `host_warning` and
// `host_check_interrupt` may not: under R they unwind by longjmp, so no
// caller may hold an object with a non-trivial destructor in a frame that
// reaches them.
#ifndef ZEFMIN_HOST_H
#define ZEFMIN_HOST_H

#include <cstdarg>

namespace zefmin {

// Text to the host's console.
void host_vprintf(const char* fmt, va_list ap);
// Text to the host's error stream.
void host_evprintf(const char* fmt, va_list ap);
// Raise the host error `msg`; never returns.
[[noreturn]] void host_fatal(const char* msg);
// A warning to the user. Returns, unless the host turns warnings into
// errors.
void host_warning(const char* msg);
// Raises the host's interrupt condition when the user has asked to
// interrupt (Ctrl-C); returns otherwise. Cheap, but not free: the solver
// calls it through interrupt_point (solver.h) at a limited rate.
void host_check_interrupt();

// printf-style conveniences over the two streams.
void host_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void host_eprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The solver's own fatal condition: raises the host error
// "Rudirod Internal Error: <reason>", the reason formatted from `fmt` on one
// line (line breaks become blanks, surrounding blanks are dropped). Callers
// match on the fixed start; the reason says what went wrong.
[[noreturn]] void internal_error(const char* fmt, ...)
    __attribute__((format(printf, 1, 2)));

}  // namespace zefmin

#endif
