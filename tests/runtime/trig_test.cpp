// The correctly rounded sine and cosine: the fast path against the slow
// 250-bit one, the C library where it is correct, and the angles of the
// tables.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "runtime/trig.h"

namespace {

constexpr double radfactor = 0x1.1df46a2529d44p-6;  // the table's degrees to radians

bool samebits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(Trig, FastPathIsTheSlowOnesRounding)
{
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> angle(-2, 2);
    long differ = 0;
    for (int i = 0; i < 60000; ++i) {
        double t = angle(rng);
        if (i % 4 == 0)
            t = std::ldexp(1.0, -static_cast<int>(rng() % 60)) * (1 + angle(rng) / 4);  // small
        if (!samebits(crsin(t), crsinslow(t)) || !samebits(crcos(t), crcosslow(t))) {
            if (++differ <= 10)
                ADD_FAILURE() << std::hexfloat << t;
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST(Trig, NearTheLibraryAndExactAtTheEdges)
{
    // The C library is off by a unit in the last place on a few arguments
    // in a thousand; where it is, the slow path says which is right, and
    // never the library.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> angle(0, 1.5707963267948966);
    int libraryoff = 0;
    for (int i = 0; i < 20000; ++i) {
        double t = angle(rng);
        for (auto [ours, lib] : {std::pair{crsin(t), std::sin(t)}, std::pair{crcos(t), std::cos(t)}}) {
            if (ours == lib)
                continue;
            ++libraryoff;
            EXPECT_EQ(std::fabs(std::nextafter(ours, lib) - lib), 0) << std::hexfloat << t;
        }
    }
    EXPECT_LT(libraryoff, 200);
    EXPECT_EQ(crsin(0.0), 0.0);
    EXPECT_TRUE(std::signbit(crsin(-0.0)));
    EXPECT_EQ(crcos(0.0), 1.0);
    // At the double nearest pi/2 the cosine is what pi/2 has beyond it.
    EXPECT_EQ(crcos(0x1.921fb54442d18p+0), 0x1.1a62633145c07p-54);
    EXPECT_EQ(crsin(0x1.921fb54442d18p+0), 1.0);
    // 90 degrees of the table: a tiny negative cosine, a sine of 1.
    EXPECT_EQ(crcos(90 * radfactor), -0x1.f72cece675d2p-49);
    EXPECT_EQ(crsin(90 * radfactor), 1.0);
}

TEST(Trig, AnglesOfTheTablesAsTheLibraryHasThem)
{
    // Every angle of ordinary tables: there the C library of this system
    // is correctly rounded, and the tables' bits do not change.
    for (double inc : {5.0, 7.0, 0.5, 2.5, 1.0, 0.25, 3.0, 10.0, 15.0}) {
        for (double a = 0; !(a > 90); a = a + inc) {
            double t = a * radfactor;
            EXPECT_EQ(crsin(t), std::sin(t)) << a;
            EXPECT_EQ(crcos(t), std::cos(t)) << a;
        }
    }
}

}  // namespace
