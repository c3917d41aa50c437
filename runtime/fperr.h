// Ends of the program on a floating-point error: a value that left the
// finite doubles.
#pragma once

// The name of the error that made v, or null when v is finite: "invalid
// operation" for a NaN, "overflow" for an infinity.
const char *fpfault(double v);

// Writes "sphturn: floating-point error: <what>" and a newline to standard
// error, closes every stream and ends the program with status 1.
[[noreturn]] void fperror(const char *what);
