// The G-code program's options from the texts a person gave for them,
// read and checked as the job's are: each by its own rule, a refusal
// naming what is wrong.
#pragma once

#include <cstddef>

#include "calc/calc.h"
#include "table/gcode.h"
#include "tab/length.h"

// The texts of the program's options; null for one not given.
struct gcodetexts {
    const char *feed, *finishfeed;  // lengths a revolution
    const char *rpm, *css, *maxrpm;  // numbers; at most one of rpm and css
    const char *allowance;  // a length
    bool radiusmode, comp;
};

// The first option given that only a program takes, or null.
const char *gcodeonly(const gcodetexts &t);

// Fills o from t for the job j in the unit u (its maxdepth the default:
// --max-depth is the table's option), or writes a one-line message
// (no line end) to msg, of size n, and returns false.
bool readgcode(const gcodetexts &t, const jobvals &j, unit u, gcodeopts &o, char *msg,
               std::size_t n);
