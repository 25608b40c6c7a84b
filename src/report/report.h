// What the report folder offers: the output channels (report files and
// console), the termination texts and messages, the iteration trace and the
// final report.
#ifndef ZEFMIN_REPORT_H
#define ZEFMIN_REPORT_H

#include "../solver/state.h"

namespace zefmin {

// ---- output.cpp
// Protocol-file output (skipped when nofiles is set or the file is closed).
void prot_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Console output (only when intakt is set).
void cons_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Both destinations, same text.
void both_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Message-file output (skipped when the file is closed).
void mes_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// One destination of a report block, under that destination's gate:
// TO_FILE as prot_printf, TO_CONSOLE as cons_printf. Lets a block be
// written once per destination where the two copies differ.
enum ReportDest { TO_FILE = 0, TO_CONSOLE = 1 };
void dest_printf(int dest, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
// Messages and trace blocks are written only when neither silent nor
// nofiles is set (messages) / silent is not set and te2 is (trace).
int messages_on();
int trace_on();

// ---- messages.cpp
const char* termination_text(int code);
// The termination text of the run's end: that of its code, except for an
// end -9 / -10 on steps cut short at their trial points (cutend), which has
// a text of its own.
const char* end_text();
void putmsg(int code);

// ---- trace.cpp
void traceline();
void tracecase(int c);

// ---- final_report.cpp
void finalrep();

}  // namespace zefmin

#endif
