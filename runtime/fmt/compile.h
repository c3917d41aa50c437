// Reading a format: its literal pieces and its conversions, each parsed
// into a spec and given the lane that applies it, compiled once where a
// loop applies the same format many times.
#pragma once

#include "runtime/fmt.h"

namespace fmtcore {

// A conversion as parsed: flags, width, precision, size and letter.
using spec = rtconv;

// How apply takes a piece: its text alone; the report's conversions, each
// with a quick lane that writes the common field in place (nine: a %f of
// 1 to 7 decimals in a field of nine or more, fixed: any other %f of up to
// 9 decimals, both right-aligned in blanks; integer: a plain %d, %i or %u
// of an int); any other conversion; one with a star, whose width or
// precision comes first. The lanes the quick front takes come first.
enum lane : unsigned char { textonly, nine, integer, fixed, plain, starred };

// Compiles fmt up to rtmaxpieces pieces; f.rest is where it stopped.
// False at a conversion this formatter does not handle.
bool compile(rtformat &f, const char *fmt);

// Checks a whole format without keeping what it compiled.
bool checkformat(const char *fmt);

}  // namespace fmtcore
