// The formatter's counts made into digits: the word of eight digits of
// every count below 10^8, from its two halves and the table of four, and
// the leading zeros it shows, against a counter kept by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/fmt/digits.h"

namespace {

TEST(Digits, EightOfEveryCountBelowTenToTheEighth)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the words are a little-endian machine's, the only ones that use them";
    char want[8];
    std::memset(want, '0', sizeof want);
    for (std::uint32_t x = 0; x < 100000000; ++x) {
        const std::uint64_t got = fmtcore::eightchars(x);
        std::uint64_t expect;
        std::memcpy(&expect, want, 8);
        if (got != expect)
            FAIL() << x;
        int zeros = 0;
        while (zeros < 7 && want[zeros] == '0')
            ++zeros;
        if (fmtcore::leadingzeros(got) != zeros)
            FAIL() << x;
        // The next count, by hand: carry from the last digit.
        for (int k = 7; k >= 0 && ++want[k] > '9'; --k)
            want[k] = '0';
    }
}

}  // namespace
