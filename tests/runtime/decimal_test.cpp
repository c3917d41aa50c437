// The integer method for %f against the digits of todecimal and roundhalf,
// on millions of values: the two must never differ.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "runtime/decimal.h"
#include "tests/runtime/slowcount.h"

namespace {

// Compares the two methods on v at every precision; counts the cases the
// integer method took.
struct checker {
    long taken = 0;
    long differ = 0;

    void operator()(double v)
    {
        for (int prec = 0; prec <= 9; ++prec) {
            std::uint64_t fast;
            if (!fastfixed(v, prec, fast))
                continue;
            ++taken;
            bool whole;
            if ((fast != slowcount(v, prec, whole) || !whole) && ++differ <= 10)
                ADD_FAILURE() << std::hexfloat << v << " at precision " << prec << ": " << fast;
        }
    }
};

TEST(FastFixed, AgreesWithTheDigitRule)
{
    checker check;
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> uniform(0, 2000);
    std::uniform_real_distribution<double> logscale(-12, 52);
    for (int i = 0; i < 300000; ++i) {
        check(uniform(rng));
        check(std::exp2(logscale(rng)));
        check(std::bit_cast<double>(rng()));
    }
    // Exact binary fractions, many of them ties at the shown digit.
    for (int k = 0; k < 200000; ++k) {
        check(k / 4096.0);
        check(k / 65536.0);
    }
    // Near the half of a thousandth: the doubles nearest i/1000 + 0.0005
    // and a few units in the last place either side.
    for (int i = 0; i < 100000; ++i) {
        double t = i / 1000.0 + 0.0005;
        for (int u = -3; u <= 3; ++u) {
            double v = t;
            for (int k = 0; k < u; ++k)
                v = std::nextafter(v, 1e300);
            for (int k = 0; k > u; --k)
                v = std::nextafter(v, 0.0);
            check(v);
        }
    }
    // Ties at random magnitudes up to 1e15: a count of halves of a
    // random decimal place.
    for (int i = 0; i < 200000; ++i) {
        int place = static_cast<int>(rng() % 10);
        double scale = std::pow(10.0, place);
        double v = (static_cast<double>(rng() % 2000000000000000ULL) + 0.5) / scale;
        if (v < 1e15)
            check(v);
    }
    // Edges: the powers of ten, and the ends of the method's range, with
    // their neighbours on both sides.
    auto around = [&check](double edge, int count) {
        double up = edge, down = edge;
        for (int k = 0; k < count; ++k) {
            check(up);
            check(down);
            up = std::nextafter(up, HUGE_VAL);
            down = std::nextafter(down, 0.0);
        }
    };
    for (int e = -4; e <= 15; ++e)
        around(std::pow(10.0, e), 64);
    around(0x1p-12, 1000);
    around(0x1p52, 1000);
    EXPECT_EQ(check.differ, 0);
    EXPECT_GT(check.taken, 10000000);
}

TEST(FastFixed, LeavesWhatItCannotDoToTheGeneralPath)
{
    std::uint64_t r = 12345;
    for (double v : {0.0, 0x1p-13, 0x1p52, 1e300, HUGE_VAL, std::nan("")})
        EXPECT_FALSE(fastfixed(v, 3, r)) << v;
    EXPECT_FALSE(fastfixed(1.5, 10, r));
    EXPECT_FALSE(fastfixed(1e15, 3, r));  // a count of 19 digits
    EXPECT_EQ(r, 12345u);
    ASSERT_TRUE(fastfixed(-0.0625, 3, r));  // the magnitude's count
    EXPECT_EQ(r, 63u);
}

}  // namespace
