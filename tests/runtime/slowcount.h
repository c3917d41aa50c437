// The general path's digits for %f as one integer: todecimal and roundhalf
// at the last shown digit, as the count of that digit's units. The integer
// method of fastfixed must give the same count.
#pragma once

#include "runtime/decimal.h"

__extension__ typedef unsigned __int128 slowcount_t;

// Sets whole to false when a held digit lies below the last shown one,
// which the rule never leaves.
inline slowcount_t slowcount(double v, int prec, bool &whole)
{
    decimal x = todecimal(v);
    int keep = x.exp + 1 + prec;
    if (keep < sigdigits)
        roundhalf(x, keep);
    slowcount_t r = 0;
    whole = true;
    for (int i = 0; i < x.nd; ++i) {
        int place = x.exp - i + prec;  // the power of ten of digit i
        if (place < 0) {
            whole = false;
            continue;
        }
        slowcount_t d = static_cast<slowcount_t>(x.d[i] - '0');
        for (int k = 0; k < place; ++k)
            d *= 10;
        r += d;
    }
    return r;
}
