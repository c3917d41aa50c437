// The value text of the display, shared by vpr and vin so that the entry
// knows before it prompts whether its default can be shown.
#pragma once

#include <cstddef>

// The working format: room for every specification a caller would write
// (flags, width, precision, a modifier, a letter, a newline and some
// literal text).
constexpr std::size_t fmtsize = 64;

// The value text: every double, float and integer in every form the
// display builds itself, separators and a tail of the largest working
// format included. The longest is an "lf" display of -1.8e308 at ten
// decimals: a sign, 309 digits, 102 separators, the point, 10 decimals.
constexpr std::size_t valsize = 512;
static_assert(valsize > 1 + 309 + 102 + 1 + 10 + fmtsize);

// Builds the value text of the value at value under spec, whose code (0 to
// 9) is already known. Returns its length, or -1 when the specification
// cannot be shown: it holds a second conversion or a *, or a format or the
// text would not fit. The text is always terminated.
int vtext(char (&text)[valsize], const void *value, const char *spec, signed char code);

// Writes "label = " when the label is not empty, then the text, then a
// newline when spec has one and the text has none. Returns what the last
// write returned.
int vput(const char *label, const char *text, const char *spec);
