// Counts written as decimal digits: two at a time from a table, or eight
// at once in the bytes of a word.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "runtime/pow10.h"

namespace fmtcore {

// Two digits at a time, for writing counts.
constexpr char digitpairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// Writes n digits of a count below 2^32 ending just before end, with
// leading zeros; returns where they start.
inline char *putcount32(char *end, std::uint32_t w, int n)
{
    for (; n >= 2; n -= 2) {
        std::memcpy(end -= 2, digitpairs + 2 * (w % 100), 2);
        w /= 100;
    }
    if (n > 0)
        *--end = static_cast<char>('0' + w % 10);
    return end;
}

// The same for any count: what lies above 2^32 in 64-bit arithmetic, the
// rest, most often all of it, in the cheaper 32-bit.
inline char *putcount(char *end, std::uint64_t v, int n)
{
    for (; n >= 2 && v > UINT32_MAX; n -= 2) {
        std::memcpy(end -= 2, digitpairs + 2 * (v % 100), 2);
        v /= 100;
    }
    return putcount32(end, static_cast<std::uint32_t>(v), n);
}

// The decimal digits of v, 0 having one: from its bits, then one
// comparison.
inline int digitcount(std::uint64_t v)
{
    int bits = 64 - std::countl_zero(v | 1);
    int n = (bits * 1233) >> 12;  // log10(2) is about 1233 / 4096
    return n + (v >= pow10of(n) || n == 0 ? 1 : 0);
}

// The eight decimal digits of x < 10^8 as values in the bytes of a word,
// the first in its lowest byte: the word is split into its two halves of
// four digits, their hundreds, then their tens, each step in every lane
// at once by a multiplication.
inline std::uint64_t eightvalues(std::uint32_t x)
{
    std::uint64_t v = x / 10000 | std::uint64_t{x % 10000} << 32;
    std::uint64_t t = (v * 10486 >> 20) & 0x0000007F0000007F;  // v / 100 for v < 10^4
    v = t | (v - t * 100) << 16;
    t = (v * 103 >> 10) & 0x000F000F000F000F;  // v / 10 for v < 100
    return t | (v - t * 10) << 8;
}

// The characters of eight digit values, the first k zeros turned blanks,
// k from 0 to 7.
inline std::uint64_t blankzeros(std::uint64_t values, int k)
{
    static constexpr auto masks = [] {
        std::array<std::uint64_t, 8> t{};
        for (int i = 0; i < 8; ++i)
            t[i] = ((std::uint64_t{1} << 8 * i) - 1) & 0x1010101010101010;  // '0' - ' '
        return t;
    }();
    return (values | 0x3030303030303030) - masks[static_cast<std::size_t>(k)];
}

}  // namespace fmtcore
