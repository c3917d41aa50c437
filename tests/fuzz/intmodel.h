// The model of the entry's integer scan: what the C library's "%d" or
// "%u" stores, read with strtoll and strtoull, a value out of the type's
// range counted as no value.
#pragma once

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>

#include "valueio/valueio.h"

struct inttype {
    signed char code;
    bool issigned;
    long long lo, hi;        // the range of a signed type
    unsigned long long max;  // the largest value of an unsigned one
    std::size_t size;
};

inline constexpr inttype inttypes[] = {
    {cf_short, true, SHRT_MIN, SHRT_MAX, 0, sizeof(short)},
    {cf_ushort, false, 0, 0, USHRT_MAX, sizeof(unsigned short)},
    {cf_int, true, INT_MIN, INT_MAX, 0, sizeof(int)},
    {cf_uint, false, 0, 0, UINT_MAX, sizeof(unsigned)},
    {cf_long, true, LONG_MIN, LONG_MAX, 0, sizeof(long)},
    {cf_ulong, false, 0, 0, ULONG_MAX, sizeof(unsigned long)},
};

inline const inttype &inttypeof(signed char code)
{
    for (const inttype &t : inttypes)
        if (t.code == code)
            return t;
    std::abort();
}

// The value's bits, unsigned types taking a leading minus as the C
// library does; false when the text is no value of the type.
inline bool modelint(const char *s, const inttype &t, unsigned long long &bits)
{
    const char *p = s;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const char *digits = p + (*p == '-' || *p == '+');
    if (*digits < '0' || *digits > '9')
        return false;
    errno = 0;
    if (t.issigned) {
        long long v = std::strtoll(s, nullptr, 10);
        if (errno == ERANGE || v < t.lo || v > t.hi)
            return false;
        bits = static_cast<unsigned long long>(v);
    } else {
        unsigned long long mag = std::strtoull(digits, nullptr, 10);
        if (errno == ERANGE || mag > t.max)
            return false;
        bits = *p == '-' ? 0 - mag : mag;
    }
    return true;
}
