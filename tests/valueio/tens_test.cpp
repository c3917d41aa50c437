// The engineering form's exponent and powers of ten: the powers against
// the decimal conversion and glibc's pow, the exponent against glibc's
// extended logarithm and its log10, where the logarithm crosses an integer
// above all.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "valueio/tens.h"

namespace {

#ifdef __GLIBC__
constexpr bool glibc = true;
#else
constexpr bool glibc = false;
#endif

bool off(int k)
{
    return k == 23 || k == 210 || (LDBL_MANT_DIG == 64 && (k == 316 || k == 321 || k == 324));
}

TEST(Tens, EveryPowerTheNearestButFiveAsTheLibrary)
{
    for (int k = -308; k <= 308; ++k) {
        const std::string text = "1e" + std::to_string(k);
        const double nearest = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(tenpow(k), off(k) ? std::nextafter(nearest, INFINITY) : nearest) << k;
        if (glibc) {
            EXPECT_EQ(tenpow(k), std::pow(10.0, k)) << k;
        }
    }
    for (int k = 309; k <= 324; ++k) {
        const std::string text = "1e" + std::to_string(k);
        const long double nearest = std::strtold(text.c_str(), nullptr);
        EXPECT_EQ(tenpowl(k), off(k) ? std::nextafter(nearest, HUGE_VALL) : nearest) << k;
        // Where long double is wider than the 80-bit format, its pow is
        // off in bits that never reach the double made from the product.
        if (glibc && LDBL_MANT_DIG == 64) {
            EXPECT_EQ(tenpowl(k), std::pow(10.0L, k)) << k;
        }
    }
}

// floor of the double nearest log10(x) where the extended logarithm
// decides it, -1000 where the true value may lie too near a midpoint
// between two doubles for it to say.
int extendedfloor(double x)
{
    const long double l = std::log10(static_cast<long double>(x));
    const double d = static_cast<double>(l);
    const long double err = std::fabs(l) * 0x1p-60L;
    for (double next : {std::nextafter(d, INFINITY), std::nextafter(d, -INFINITY)}) {
        const long double mid = (static_cast<long double>(d) + next) / 2;  // exact
        if (std::fabs(l - mid) <= err)
            return -1000;
    }
    return static_cast<int>(std::floor(d));
}

// Where the extended logarithm decides, floorlog10 is its; it is the C
// library's log10 wherever that is correctly rounded, which is nearly
// everywhere; library counts where it is not.
void expectexponent(double x, long &library)
{
    const int ours = floorlog10(x), ext = extendedfloor(x);
    if (ext != -1000) {
        ASSERT_EQ(ours, ext) << std::hexfloat << x;
    }
    if (ours != static_cast<int>(std::floor(std::log10(x))))
        ++library;
}

TEST(Tens, ExponentExactAndAsTheLibraryRoundsIt)
{
    // Exact powers, both sides of each, and the smallest and largest.
    EXPECT_EQ(floorlog10(1), 0);
    EXPECT_EQ(floorlog10(10), 1);
    EXPECT_EQ(floorlog10(0.1), -1);
    EXPECT_EQ(floorlog10(std::nextafter(1.0, 0.0)), -1);
    EXPECT_EQ(floorlog10(1e22), 22);
    EXPECT_EQ(floorlog10(DBL_MAX), 308);
    EXPECT_EQ(floorlog10(DBL_MIN), -308);
    EXPECT_EQ(floorlog10(DBL_TRUE_MIN), -324);
    if (!glibc || LDBL_MANT_DIG != 64)
        GTEST_SKIP() << "the logarithm is checked against glibc's extended one";
    // Just under a power of ten the logarithm rounds up to the integer for
    // a stretch of doubles that widens with the exponent; walk each across
    // its end, and a few doubles above the power.
    long rounded = 0, library = 0;
    for (int k = -323; k <= 308; ++k) {
        const double p = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
        double x = p;
        for (int i = 0; i < 8; ++i, x = std::nextafter(x, INFINITY))
            expectexponent(x, library);
        x = std::nextafter(p, 0.0);
        int below = 0;
        for (int i = 0; i < 4000 && below < 8 && x > 0; ++i, x = std::nextafter(x, 0.0)) {
            expectexponent(x, library);
            if (floorlog10(x) == k)
                ++rounded;
            else
                ++below;
        }
    }
    EXPECT_GT(rounded, 10000);  // the stretches were there to be crossed
    // The library's log10 misrounds a few of those, and nothing else.
    std::printf("the C library's log10 misrounds %ld of %ld\n", library, rounded);
    EXPECT_LT(library * 100, rounded);
    // Anywhere: random bit patterns, subnormals among them.
    std::mt19937_64 rng(10);
    for (int i = 0; i < 200000; ++i) {
        const double x = std::fabs(std::bit_cast<double>(rng()));
        if (std::isfinite(x) && x != 0) {
            ASSERT_EQ(floorlog10(x), static_cast<int>(std::floor(std::log10(x)))) << std::hexfloat << x;
        }
    }
}

}  // namespace
