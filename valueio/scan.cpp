// Conversions of the prompted entry.
#include "valueio/scan.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "arith/binary.h"
#include "valueio/valueio.h"

namespace {

unsigned long long lowbits(double d)
{
    if (!std::isfinite(d))
        return 0;
    // The integer part modulo 2^64: below 2^64 the conversion's own, and
    // above it the significand moved up by the exponent, whatever passes
    // the top bit gone.
    const double a = std::fabs(d);
    unsigned long long v;
    if (a < 18446744073709551616.0) {
        v = static_cast<unsigned long long>(a);
    } else {
        const auto [q, shift] = binary::split(a);  // shift 12 or more
        v = shift < 64 ? q << shift : 0;
    }
    return d < 0 ? 0 - v : v;
}

struct range {
    bool issigned;
    unsigned long long max;  // the largest magnitude of a positive value
};

range rangeof(signed char code)
{
    switch (code) {
    case cf_short: return {true, SHRT_MAX};
    case cf_ushort: return {false, USHRT_MAX};
    case cf_int: return {true, INT_MAX};
    case cf_uint: return {false, UINT_MAX};
    case cf_long: return {true, LONG_MAX};
    default: return {false, ULONG_MAX};
    }
}

bool isspace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal integer as "%d" reads it, into v as the type's bits.
bool scanint(const char *p, signed char code, unsigned long long &v)
{
    while (isspace(*p))
        ++p;
    bool neg = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    range r = rangeof(code);
    // A signed type reaches one further below zero than above it.
    unsigned long long limit = r.issigned && neg ? r.max + 1 : r.max;
    unsigned long long mag = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned d = static_cast<unsigned>(*p - '0');
        if (mag > (limit - d) / 10)
            return false;
        mag = mag * 10 + d;
    }
    v = neg ? 0 - mag : mag;
    return true;
}

// The low-order bits of an integer, as a value of the integer type of code.
anyval narrow(unsigned long long bits, signed char code)
{
    anyval v{};
    switch (code) {
    case cf_char: v.c = static_cast<signed char>(bits); break;
    case cf_short: v.h = static_cast<short>(bits); break;
    case cf_ushort: v.hu = static_cast<unsigned short>(bits); break;
    case cf_int: v.i = static_cast<int>(bits); break;
    case cf_uint: v.u = static_cast<unsigned>(bits); break;
    case cf_long: v.l = static_cast<long>(bits); break;
    default: v.lu = static_cast<unsigned long>(bits); break;
    }
    return v;
}

}  // namespace

anyval todefault(double def, signed char code)
{
    anyval v{};
    if (code == cf_float)
        v.f = static_cast<float>(def);
    else if (code == cf_double)
        v.d = def;
    else
        v = narrow(lowbits(def), code);
    return v;
}

void store(void *dest, const anyval &v, signed char code)
{
    switch (code) {
    case cf_char: *static_cast<signed char *>(dest) = v.c; break;
    case cf_short: *static_cast<short *>(dest) = v.h; break;
    case cf_ushort: *static_cast<unsigned short *>(dest) = v.hu; break;
    case cf_int: *static_cast<int *>(dest) = v.i; break;
    case cf_uint: *static_cast<unsigned *>(dest) = v.u; break;
    case cf_long: *static_cast<long *>(dest) = v.l; break;
    case cf_ulong: *static_cast<unsigned long *>(dest) = v.lu; break;
    case cf_float: *static_cast<float *>(dest) = v.f; break;
    default: *static_cast<double *>(dest) = v.d; break;
    }
}

bool scan(const char *line, void *dest, signed char code, char letter)
{
    if (code == cf_char) {
        // "%c" takes the first character, a blank too.
        if (!*line)
            return false;
        *static_cast<char *>(dest) = line[0];
        return true;
    }
    if (code == cf_float || code == cf_double) {
        char format[10];
        std::snprintf(format, sizeof format, "%%%s%c", code == cf_double ? "l" : "", letter);
        return std::sscanf(line, format, dest) == 1;
    }
    unsigned long long bits;
    if (!scanint(line, code, bits))
        return false;
    store(dest, narrow(bits, code), code);
    return true;
}
