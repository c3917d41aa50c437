// A table's job from the texts a person gave for it, as the command line
// and the page take them: each read by its own rule and checked, or the
// job refused with a message that names what is wrong.
#pragma once

#include <cstddef>

#include "calc/calc.h"
#include "tab/length.h"

// The texts of a job; null for one not given.
struct tabtexts {
    const char *sphere;  // required
    const char *stock;   // default: the sphere's diameter
    const char *angle;   // at most one of angle and xstep; neither: 5 deg
    const char *xstep;
    const char *nose;    // default 0, a sharp tool
    const char *units;   // "in" or "mm"; default in
};

// The names a refusal gives each text by: "--sphere" on the command line.
struct tabnames {
    const char *sphere, *stock, *angle, *xstep, *nose, *units;
};

// Fills j and u from t, or writes a one-line message (no line end) to msg,
// of size n, and returns false. j's radii are half its diameters, as the
// dialogue makes them.
bool readjob(const tabtexts &t, const tabnames &names, jobvals &j, unit &u, char *msg,
             std::size_t n);

// text as a message shows it, on one line: a line end, tab or CR as \n,
// \t, \r, any other control character as \xHH; cut short with "..." to
// fit buf, of size n, always terminated.
constexpr std::size_t tabshownsize = 256;
void tabshown(const char *text, char *buf, std::size_t n);
