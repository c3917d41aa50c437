// Counts written as decimal digits: two at a time from a table, or eight
// at once as the characters of a word, four from a table of every four.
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

// The four digits of every count below 10^4, as the characters of a word,
// the first in its lowest byte: 40 KB, of which a table's counts touch
// what they need.
inline constexpr auto fourdigits = [] {
    std::array<std::uint32_t, 10000> t{};
    for (std::uint32_t v = 0; v < 10000; ++v) {
        std::uint32_t w = 0;
        for (std::uint32_t k = 0, x = v; k < 4; ++k, x /= 10)
            w |= ('0' + x % 10) << 8 * (3 - k);
        t[v] = w;
    }
    return t;
}();

// The eight decimal digits of x < 10^8 as characters in a word, the first
// in its lowest byte: its halves of four digits each read from the table.
inline std::uint64_t eightchars(std::uint32_t x)
{
    const std::uint32_t hi = static_cast<std::uint32_t>((std::uint64_t{x} * 3518437209) >> 45);  // x / 10^4
    return fourdigits[hi] | std::uint64_t{fourdigits[x - hi * 10000]} << 32;
}

// The characters of eight digits, the first k zeros turned blanks, k from
// 0 to 7.
inline std::uint64_t blanklead(std::uint64_t chars, int k)
{
    static constexpr auto masks = [] {
        std::array<std::uint64_t, 8> t{};
        for (int i = 0; i < 8; ++i)
            t[i] = ((std::uint64_t{1} << 8 * i) - 1) & 0x1010101010101010;  // '0' - ' '
        return t;
    }();
    return chars - masks[static_cast<std::size_t>(k)];
}

// How many of the eight digits lead as zeros, at most 7: a count of 0
// shows one digit.
inline int leadingzeros(std::uint64_t chars)
{
    return std::countr_zero((chars ^ 0x3030303030303030) | std::uint64_t{1} << 56) >> 3;
}

}  // namespace fmtcore
