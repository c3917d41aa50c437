// The general conversions: every flag, width and precision of integers,
// characters, strings and reals, the reals through their 16 significant
// digits.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "runtime/fmt/compile.h"
#include "runtime/fmt/sink.h"

namespace fmtcore {

// An integer of magnitude mag; sign says whether + and space apply.
void putint(sink &s, const spec &sp, unsigned long mag, bool neg, bool sign);

// A real in %e, %f or %g, any flags.
void putreal(sink &s, const spec &sp, double v);

// n characters of text, padded to the width.
void putstr(sink &s, const spec &sp, const char *str, std::size_t n);

// The conversion sp of the next argument.
void convert(sink &s, const spec &sp, std::va_list &ap);

}  // namespace fmtcore
