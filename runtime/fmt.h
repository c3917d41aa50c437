// The program's printf family. Integers, characters and strings come out as
// the C library's; reals are first taken to 16 significant digits and then
// rounded at the last shown digit with halves away from zero.
//
// Handled: %d %i %u %c %s %% and %e %E %f %F %g %G, the flags - + space # 0,
// width and precision (digits or *), h l L on d i u (L means long), l L on
// the reals (both take a double). Anything else is refused with a negative
// result and nothing is written.
#pragma once

#include <cstdarg>
#include <cstddef>

struct rtfile;

// snprintf's contract: writes at most size - 1 characters and a terminator
// whenever size is not 0; returns the length the whole text needs, or a
// negative value for a refused format or a text longer than INT_MAX.
int rtvsnprintf(char *buf, std::size_t size, const char *fmt, std::va_list ap);
int rtsnprintf(char *buf, std::size_t size, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

// To a stream: returns the number of characters written, or a negative
// value for a refused format or a failed write.
int rtvfprintf(rtfile *f, const char *fmt, std::va_list ap);
int rtfprintf(rtfile *f, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
int rtprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
