// A double's neighbours and powers of two, made from its bits: exact, and
// nothing of the C library's mathematics.
#pragma once

#include <bit>
#include <cstdint>

namespace binary {

// 2^k for k from -1022 to 1023, the normal powers.
inline double pow2(int k)
{
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// x 2^k, exact wherever that is a double (the steps only move the
// exponent, and each stays at least as large as the result); an infinity
// past the largest double.
inline double scaled(double x, int k)
{
    for (; k > 1023; k -= 1023)
        x *= pow2(1023);
    for (; k < -1022; k += 1022)
        x *= pow2(-1022);
    return x * pow2(k);
}

// A finite double's magnitude as q 2^e: q its significand with the leading
// bit (none below the normal doubles, whose unit is 2^-1074).
struct parts {
    std::uint64_t q;
    int e;
};

inline parts split(double d)
{
    const auto bits = std::bit_cast<std::uint64_t>(d) & ~(std::uint64_t{1} << 63);
    const int be = static_cast<int>(bits >> 52);
    const std::uint64_t f = bits & ((std::uint64_t{1} << 52) - 1);
    if (be == 0)
        return {f, -1074};
    return {f | std::uint64_t{1} << 52, be - 1075};
}

// The doubles next above and next below a positive finite a.
inline double nextup(double a)
{
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) + 1);
}

inline double nextdown(double a)
{
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) - 1);
}

}  // namespace binary
