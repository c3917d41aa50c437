// Digits of a real for the printf family.
#include "runtime/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

decimal todecimal(double v)
{
    decimal x{};
    if (v == 0)
        return x;
    // "d.ddddddddddddddde-ddd": 16 digits, the point, the exponent.
    char text[32];
    auto res = std::to_chars(text, text + sizeof text, std::fabs(v),
                             std::chars_format::scientific, sigdigits - 1);
    *res.ptr = '\0';
    x.d[0] = text[0];
    for (int i = 1; i < sigdigits; ++i)
        x.d[i] = text[i + 1];
    x.exp = std::atoi(text + sigdigits + 2);
    x.nd = sigdigits;
    while (x.nd > 0 && x.d[x.nd - 1] == '0')
        --x.nd;
    return x;
}

void roundhalf(decimal &x, int keep)
{
    if (keep >= x.nd)
        return;
    if (keep < 0) {
        x.nd = 0;
        return;
    }
    bool up = x.d[keep] >= '5';
    x.nd = keep;
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && x.d[i] == '9')
        --i;
    if (i < 0) {
        // Every kept digit was a 9 (or none was kept): the value becomes
        // the next power of ten.
        x.d[0] = '1';
        x.nd = 1;
        ++x.exp;
        return;
    }
    ++x.d[i];
    x.nd = i + 1;
}
