// The correctly rounded sine and cosine: the fast path against the slow
// 250-bit one, the C library where it is correct, and the angles of the
// tables.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "arith/trig.h"

namespace {

constexpr double radfactor = 0x1.1df46a2529d44p-6;  // the table's degrees to radians

bool samebits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// How many of n sines and n cosines of arguments drawn in [lo, hi) are not
// the C library's; each that is not must be a unit in the last place off.
int offthelibrary(unsigned seed, double lo, double hi, int n)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> angle(lo, hi);
    int off = 0;
    for (int i = 0; i < n; ++i) {
        const double t = angle(rng);
        for (auto [ours, lib] : {std::pair{crsin(t), std::sin(t)}, std::pair{crcos(t), std::cos(t)}}) {
            if (ours == lib)
                continue;
            ++off;
            EXPECT_EQ(std::nextafter(ours, lib), lib) << std::hexfloat << t;
        }
    }
    return off;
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

TEST(Trig, QuickSeriesIsTheSlowOnesRoundingToAQuarterTurn)
{
    // Up to pi/4 a shorter series decides most roundings: across the
    // range, and at its ends, 2^-27 and pi/4, where its bound is tightest.
    std::mt19937_64 rng(20261225);
    std::uniform_real_distribution<double> angle(0, 0.785398163397448);
    long differ = 0;
    auto check = [&](double t) {
        if (!samebits(crsin(t), crsinslow(t)) || !samebits(crcos(t), crcosslow(t))) {
            if (++differ <= 10)
                ADD_FAILURE() << std::hexfloat << t;
        }
    };
    for (int i = 0; i < 40000; ++i)
        check(angle(rng));
    for (double t : {0x1p-27, 0.785398163397448}) {
        double below = t, above = t;
        for (int i = 0; i < 200; ++i) {
            check(below = std::nextafter(below, 0.0));
            check(above = std::nextafter(above, 1.0));
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST(Trig, NearTheLibraryAndExactAtTheEdges)
{
    // The C library is off by a unit in the last place on a few arguments
    // in a thousand; where it is, the slow path says which is right, and
    // never the library.
    EXPECT_LT(offthelibrary(7, 0, 1.5707963267948966, 20000), 200);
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

TEST(Trig, PastTwoSlowlyToThirtyTwoAndNaNBeyond)
{
    // Every quadrant, both signs: within a unit in the last place of the
    // C library, mostly its very bits, and where a multiple of pi/2 leaves
    // little, what the double short of it leaves.
    EXPECT_LT(offthelibrary(32, 2, 32, 2000), 20);
    EXPECT_LT(offthelibrary(33, -32, -2, 2000), 20);
    constexpr double pi = 0x1.921fb54442d18p+1;
    EXPECT_EQ(crsin(pi), 0x1.1a62633145c07p-53);
    EXPECT_EQ(crsin(-pi), -0x1.1a62633145c07p-53);
    EXPECT_EQ(crcos(pi), -1.0);
    EXPECT_EQ(crcos(3 * pi / 2), std::cos(3 * pi / 2));
    EXPECT_EQ(crsin(10 * pi), std::sin(10 * pi));
    for (double t : {32.0, -40.0, 1e300, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        EXPECT_TRUE(std::isnan(crsin(t))) << t;
        EXPECT_TRUE(std::isnan(crcos(t))) << t;
    }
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

// The arguments whose sines and cosines lie nearest a midpoint between two
// doubles, found by a search of 36 million arguments in [-2, 2] against
// quadruple precision (within about 2^-75 to 2^-83 of the midpoint, far
// closer than a fault of the argument's reduction or of the series would
// stay), with the edges of the reduction (pi/2, where the cosine is all
// reduction error, and pi/4 on both sides), 2, the tiny arguments around
// 2^-27, and the subnormals. Expected: quadruple precision rounded once.
struct hard {
    double t, sin, cos;
};

const hard hardest[] = {
    {-0x1.ab17bbca195bp-4, -0x1.aa51b7d1f035fp-4, 0x1.fd381d067facap-1},
    {-0x1.c68a7f5857ab8p-2, -0x1.b7c2b1fef1be1p-2, 0x1.ce61ab3fc178fp-1},
    {-0x1.97385b1a3d944p+0, -0x1.ffe6075e56d64p-1, -0x1.4623f1ac25f37p-6},
    {-0x1.046b32de85a7cp-1, -0x1.f2ab438a494a6p-2, 0x1.bf2fe62478106p-1},
    {0x1.ebc4e9da55c58p-1, 0x1.a391a6bfa46b9p-1, 0x1.257024c4a8114p-1},
    {-0x1.52d3a0a2cab5p+0, -0x1.f06dd5f64dfb7p-1, 0x1.f53bd4a962ef6p-3},
    {-0x1.853aeafeb75cep+0, -0x1.ff59c98f8f0ffp-1, 0x1.9c6ca1dedfa6cp-5},
    {-0x1.ec760c71a0db2p-1, -0x1.a3f712b962305p-1, 0x1.24deeb0511f15p-1},
    {0x1.a64a68d447b4p-5, 0x1.a61a897c1584dp-5, 0x1.ff51e385503p-1},
    {0x1.6b80434f47b4dp-16, 0x1.6b80434ecd8fp-16, 0x1.fffffffdfbdbp-1},
    {0x1.bf25dfeacc6f4p+0, 0x1.f81a0d2d8c42ep-1, -0x1.6656b20f8d006p-3},
    {-0x1.6fc8b9168e4f5p+0, -0x1.fb668bd821486p-1, 0x1.11e529ba46aa1p-3},
    {-0x1.76a1ce2a2786p+0, -0x1.fd0ced356f75ep-1, 0x1.b70620ca0a7fdp-4},
    {0x1.3f8fdaf45214ep-14, 0x1.3f8fdaef22377p-14, 0x1.ffffffe71182bp-1},
    {0x1.469fcc455ec55p-17, 0x1.469fcc45489dep-17, 0x1.ffffffff97d12p-1},
    {0x1.e2d41aa596c48p-2, 0x1.d122b9c49f85bp-2, 0x1.c821bcd13053ep-1},
    {0x1.4dfde4668b897p-18, 0x1.4dfde466859d7p-18, 0x1.ffffffffe4c41p-1},
    {-0x1.169fe8ea9d5f9p+0, -0x1.c591752d20ca5p-1, 0x1.db0eb47d56b98p-2},
    {-0x1.2db76e4acd9d8p+0, -0x1.d91ef2994a5abp-1, 0x1.876931124914cp-2},
    {0x1.22725e16b3ab8p-2, 0x1.1e9162cae7949p-2, 0x1.eb8acbd754832p-1},
    // The reduction's edges.
    {0x1.921fb54442d18p+0, 0x1p+0, 0x1.1a62633145c07p-54},
    {0x1.921fb54442d17p+0, 0x1p+0, 0x1.469898cc51702p-52},
    {0x1.921fb54442d19p+0, 0x1p+0, -0x1.72cece675d1fdp-53},
    {0x1.921fb54442d16p+0, 0x1p+0, 0x1.234c4c6628b81p-51},
    {0x1.921fb54442d15p-1, 0x1.6a09e667f3bcap-1, 0x1.6a09e667f3bcfp-1},
    {0x1.921fb54442d14p-1, 0x1.6a09e667f3bcap-1, 0x1.6a09e667f3bdp-1},
    {0x1.921fb54442d16p-1, 0x1.6a09e667f3bcbp-1, 0x1.6a09e667f3bcep-1},
    {0x1p+1, 0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
    {-0x1p+1, -0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
    {0x1.fffffffffffffp+0, 0x1.d18f6ead1b447p-1, -0x1.aa22657537201p-2},
    // Tiny arguments, where sin t rounds to t and cos t to 1, and the
    // subnormals.
    {0x1p-27, 0x1p-27, 0x1p+0},
    {0x1.fffffffffffffp-28, 0x1.fffffffffffffp-28, 0x1p+0},
    {0x1.0000000000001p-27, 0x1.0000000000001p-27, 0x1p+0},
    {0x1.8p-26, 0x1.7ffffffffffffp-26, 0x1.ffffffffffffep-1},
    {0x0.fffffffffffffp-1022, 0x0.fffffffffffffp-1022, 0x1p+0},
    {-0x1p-1022, -0x1p-1022, 0x1p+0},
    {0x1p-1021, 0x1p-1021, 0x1p+0},
    {0x0.0000000000001p-1022, 0x0.0000000000001p-1022, 0x1p+0},
    {-0x0.0000000000001p-1022, -0x0.0000000000001p-1022, 0x1p+0},
    {0x0.fffffffffffffp-1022, 0x0.fffffffffffffp-1022, 0x1p+0},
};

TEST(Trig, HardestToRoundAsQuadruplePrecisionHasThem)
{
    for (const hard &h : hardest) {
        EXPECT_TRUE(samebits(crsin(h.t), h.sin)) << std::hexfloat << "sin " << h.t << " " << crsin(h.t);
        EXPECT_TRUE(samebits(crcos(h.t), h.cos)) << std::hexfloat << "cos " << h.t << " " << crcos(h.t);
        EXPECT_TRUE(samebits(crsinslow(h.t), h.sin)) << std::hexfloat << "slow sin " << h.t;
        EXPECT_TRUE(samebits(crcosslow(h.t), h.cos)) << std::hexfloat << "slow cos " << h.t;
    }
}

}  // namespace
