// Destinations of the report text: the protocol file, the message file and
// the host console, each with its own gate.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "../solver/host.h"
#include "report.h"

namespace zefmin {

// The null test is needed as well as nofiles, since vfprintf must not be given a null stream.
void prot_printf(const char* fmt, ...) {
  if (zs.nofiles || zs.protfile == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(zs.protfile, fmt, ap);
  va_end(ap);
}

void cons_printf(const char* fmt, ...) {
  if (!zs.intakt) return;
  va_list ap;
  va_start(ap, fmt);
  host_vprintf(fmt, ap);
  va_end(ap);
}

// Each destination starts the argument list anew, because a va_list that vfprintf has consumed
// cannot be read again.
void both_printf(const char* fmt, ...) {
  va_list ap;
  if (!zs.nofiles && zs.protfile != nullptr) {
    va_start(ap, fmt);
    std::vfprintf(zs.protfile, fmt, ap);
    va_end(ap);
  }
  if (zs.intakt) {
    va_start(ap, fmt);
    host_vprintf(fmt, ap);
    va_end(ap);
  }
}

void mes_printf(const char* fmt, ...) {
  if (zs.nofiles || zs.mesfile == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(zs.mesfile, fmt, ap);
  va_end(ap);
}

// One va_start suffices, as only one branch reads the arguments. Any dest other than TO_FILE
// counts as the console.
void dest_printf(int dest, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (dest == TO_FILE) {
    if (!zs.nofiles && zs.protfile != nullptr)
      std::vfprintf(zs.protfile, fmt, ap);
  } else if (zs.intakt) {
    host_vprintf(fmt, ap);
  }
  va_end(ap);
}

int messages_on() { return !zs.silent && !zs.nofiles; }

int trace_on() { return !zs.silent && zs.te2; }

void host_printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  host_vprintf(fmt, ap);
  va_end(ap);
}

void host_eprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  host_evprintf(fmt, ap);
  va_end(ap);
}

void internal_error(const char* fmt, ...) {
  static const char head[] = "Rudirod Internal Error: ";
  // Fixed buffer: the host error unwinds by longjmp.
  char reason[512];
  va_list ap;
  va_start(ap, fmt);
  // Longer text is cut to 511 characters plus the terminator, so the copy below fits into msg.
  std::vsnprintf(reason, sizeof reason, fmt, ap);
  va_end(ap);
  char msg[sizeof head + sizeof reason];
  std::memcpy(msg, head, sizeof head - 1);
  size_t len = sizeof head - 1;
  // Starting at 1 treats the beginning as if a blank came before it. "bad\n  row " becomes "bad
  // row ", and the trim after the loop removes the last blank.
  int blank = 1;  // drops leading blanks and runs of blanks
  for (const char* c = reason; *c != '\0'; c++) {
    const int space = *c == ' ' || *c == '\n' || *c == '\t' || *c == '\r';
    if (space && blank) continue;
    msg[len++] = space ? ' ' : *c;
    blank = space;
  }
  while (len > sizeof head - 1 && msg[len - 1] == ' ') len--;
  msg[len] = '\0';
  // va_end has already run by this point, which matters because the jump would skip any cleanup
  // placed after this call.
  host_fatal(msg);
}

}  // namespace zefmin
