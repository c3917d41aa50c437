// Powers of ten as integers, and division by them at the cost of a
// multiplication: a division by a variable costs many times as much.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace pow10detail {

__extension__ typedef unsigned __int128 u128;

inline constexpr std::uint64_t table[] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
    10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL,
};

constexpr int divmax = 16;

// For each 10^k: M = ceil(2^(64+b) / 10^k) with 2^b <= 10^k < 2^(b+1), so
// M is below 2^64 and over 10^k by less than 10^k. Then for n < 2^54,
// n * M / 2^(64+b) exceeds n / 10^k by less than 2^-9 / 10^k, too little
// to reach the next integer: its floor is the quotient.
struct reciprocal {
    std::uint64_t m;
    int shift;  // 64 + b
};

inline constexpr auto reciprocals = [] {
    std::array<reciprocal, divmax + 1> t{};
    t[0] = {0, 0};
    for (int k = 1; k <= divmax; ++k) {
        int b = 63 - std::countl_zero(table[k]);
        t[k] = {static_cast<std::uint64_t>((u128{1} << (64 + b)) / table[k] + 1), 64 + b};
    }
    return t;
}();

}  // namespace pow10detail

// 10^k, k from 0 to 19.
inline std::uint64_t pow10of(int k)
{
    return pow10detail::table[k];
}

// n / 10^k for n below 2^54 and k from 0 to 16.
inline std::uint64_t divpow10(std::uint64_t n, int k)
{
    if (k == 0)
        return n;
    const auto &c = pow10detail::reciprocals[static_cast<std::size_t>(k)];
    return static_cast<std::uint64_t>((pow10detail::u128{n} * c.m) >> c.shift);
}
