// The integer scan of the prompted entry against the C library's strtoll
// and strtoull, for every integer type.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/fuzzdata.h"
#include "valueio/scan.h"
#include "valueio/valueio.h"

namespace {

struct type {
    signed char code;
    bool issigned;
    long long lo, hi;       // the range of a signed type
    unsigned long long max; // the largest value of an unsigned one
    std::size_t size;
};

const type types[] = {
    {cf_short, true, SHRT_MIN, SHRT_MAX, 0, sizeof(short)},
    {cf_ushort, false, 0, 0, USHRT_MAX, sizeof(unsigned short)},
    {cf_int, true, INT_MIN, INT_MAX, 0, sizeof(int)},
    {cf_uint, false, 0, 0, UINT_MAX, sizeof(unsigned)},
    {cf_long, true, LONG_MIN, LONG_MAX, 0, sizeof(long)},
    {cf_ulong, false, 0, 0, ULONG_MAX, sizeof(unsigned long)},
};

// What "%d" or "%u" of the C library stores, as the type's bits, with a
// value out of the type's range counted as no value.
bool model(const char *s, const type &t, unsigned long long &bits)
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string line(reinterpret_cast<const char *>(data), size < 39 ? size : 39);
    const char *l = line.c_str();
    for (const type &t : types) {
        unsigned char dest[16], before[16];
        std::memset(dest, 0x5a, sizeof dest);
        std::memcpy(before, dest, sizeof dest);
        unsigned long long want = 0;
        bool ok = model(l, t, want);
        if (scan(l, dest, t.code, 0) != ok)
            std::abort();
        if (std::memcmp(dest + t.size, before + t.size, sizeof dest - t.size) != 0)
            std::abort();  // stored past the type
        if (!ok) {
            if (std::memcmp(dest, before, sizeof dest) != 0)
                std::abort();  // no value, yet something stored
            continue;
        }
        unsigned long long mask = t.size == 8 ? ~0ULL : (1ULL << (8 * t.size)) - 1;
        unsigned long long got = 0;
        std::memcpy(&got, dest, t.size);
        if (got != (want & mask))
            std::abort();
    }
    return 0;
}
