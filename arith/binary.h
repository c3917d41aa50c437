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
