// The machinist's table's own options from their texts: the finish, the
// largest depth of cut, the places written.
#pragma once

#include <cstddef>

#include "table/cuts.h"
#include "tab/length.h"

// The texts; null for one not given.
struct cuttexts {
    const char *finish, *maxdepth, *places;
    bool stepgiven;  // an angle or an X step was given too
    const char *neck, *necklength, *width;
};

// The names a refusal gives each text by.
struct cutnames {
    const char *finish, *maxdepth, *places, *angle, *xstep;
    const char *neck, *necklength, *width;
};

// Fills o from t for the job j, lengths in u, or writes a one-line message
// (no line end) to msg, of size n, and returns false: a finish given with a
// step, a length that is not one or not greater than 0, places other than
// 3 to 5, a neck not smaller than the sphere or larger than the stock, a
// width less than twice the nose radius, a neck's length without a neck or
// shorter than the tool's width.
bool readcutopts(const cuttexts &t, const cutnames &names, const jobvals &j, unit u, cutopts &o,
                 char *msg, std::size_t n);
