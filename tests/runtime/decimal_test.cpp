// The digits of a real: the 16 significant digits against the standard
// library's, and the integer method for %f against the digits of todecimal
// and roundhalf, on millions of values: they must never differ.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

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

// The 16 digits against std::to_chars, which rounds the exact value to
// them, halves to even, over the whole range of the doubles.
TEST(Digits, SixteenCorrectlyRounded)
{
    long differ = 0;
    auto check = [&differ](double v) {
        if (!std::isfinite(v) || v == 0)
            return;
        char text[32];
        auto res = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific, 15);
        std::string want(text, res.ptr);
        const decimal x = todecimal(v);
        std::string digits(x.d, x.d + x.nd);
        digits.resize(16, '0');
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", x.exp < 0 ? '-' : '+', x.exp < 0 ? -x.exp : x.exp);
        const std::string got = digits.substr(0, 1) + "." + digits.substr(1) + exp;
        if (got != want && ++differ <= 10)
            ADD_FAILURE() << std::hexfloat << v << ": " << got << ", not " << want;
    };
    std::mt19937_64 rng(1222);
    std::uniform_real_distribution<double> logscale(-1074, 1024);
    for (int i = 0; i < 400000; ++i) {
        check(std::bit_cast<double>(rng()));
        check(std::exp2(logscale(rng)));
        check(std::bit_cast<double>(rng() % (std::uint64_t{1} << 52)));  // subnormal
    }
    // Exact ties at the 16th digit: a 17th digit 5 and nothing after.
    for (int i = 0; i < 100000; ++i) {
        check(static_cast<double>(1000000000000000 + rng() % 3000000000000000) + 0.5);
        check((static_cast<double>(rng() % 100000000000000) * 2 + 1) * 0x1p-40);
    }
    // Integers of 17 digits and more, and the ends and powers of the range.
    for (int i = 0; i < 100000; ++i)
        check(static_cast<double>(10000000000000000 + rng() % 90000000000000000));
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        check(p);
        check(std::nextafter(p, 0.0));
        check(std::nextafter(p, HUGE_VAL));
    }
    for (int e = -323; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        check(p);
        check(std::nextafter(p, 0.0));
        check(std::nextafter(p, HUGE_VAL));
    }
    check(std::numeric_limits<double>::max());
    check(std::numeric_limits<double>::denorm_min());
    check(-2.675);
    EXPECT_EQ(differ, 0);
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
