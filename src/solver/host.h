// The small host interface through which the solver core reaches its host.
//
// The R binding implements it with Rvprintf, REvprintf and Rf_error; the C++
// unit tests implement it with a test double. `host_fatal` does not return:
// under R it unwinds by longjmp, so no caller may hold an object with a
// non-trivial destructor in a frame that reaches it.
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
