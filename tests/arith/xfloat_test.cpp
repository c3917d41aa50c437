// The extended arithmetic in integers against the hardware's long double,
// where that is the 80-bit format: sums, differences and products of
// doubles and extended values, and their rounding to double, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "arith/xfloat.h"

namespace {

// The fields of an x87 extended value.
bool same(long double h, const xfloat &x)
{
    std::uint64_t m;
    std::uint16_t se;
    std::memcpy(&m, &h, 8);
    std::memcpy(&se, reinterpret_cast<const char *>(&h) + 8, 2);
    const bool neg = se >> 15;
    if (m == 0)
        return x.m == 0 && neg == x.neg;
    return m == x.m && neg == x.neg && (se & 0x7FFF) - 16383 - 63 == x.e;
}

bool samebits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(Extended, AgreesWithTheHardware)
{
    if (LDBL_MANT_DIG != 64)
        GTEST_SKIP() << "long double is not the 80-bit format here";
    std::mt19937_64 rng(20261222);
    auto operand = [&rng] {
        double d;
        switch (rng() % 5) {
        case 0: d = std::bit_cast<double>(rng()); break;
        case 1: d = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 100); break;
        case 2: d = static_cast<double>(rng() % 100000) / 1024.0; break;  // short: ties in sums
        case 3: d = std::ldexp(static_cast<double>(rng() >> 11), -1074 + static_cast<int>(rng() % 64)); break;
        default: d = std::ldexp(1.0, static_cast<int>(rng() % 80) - 40) * (1 + static_cast<double>(rng() % 8) / 8); break;
        }
        if (!std::isfinite(d))
            d = 1.5;
        return rng() % 2 ? -d : d;
    };
    long differ = 0;
    for (int i = 0; i < 2000000; ++i) {
        double a = operand(), b = operand();
        switch (rng() % 6) {
        case 0: b = std::nextafter(a, 0.0); break;  // cancellation
        case 1: b = a; break;
        case 2: b = -a; break;
        }
        long double ha = a, hb = b;
        xfloat xa = a, xb = b;
        long double hs = ha + hb, hd = ha - hb, hp = ha * hb;
        xfloat s = xa + xb, d = xa - xb, p = xa * xb;
        // Extended with extended, as a square less a square is.
        long double hq = hp * hd - hs * hs;
        xfloat q = p * d - s * s;
        bool ok = same(hs, s) && same(hd, d) && same(hp, p) && same(hq, q)
                  && samebits(static_cast<double>(hp), static_cast<double>(p))
                  && samebits(static_cast<double>(hd), static_cast<double>(d))
                  && samebits(static_cast<double>(hq), static_cast<double>(q));
        if (!ok && ++differ <= 10)
            ADD_FAILURE() << std::hexfloat << a << " and " << b;
    }
    EXPECT_EQ(differ, 0);
}

// A sum or difference whose smaller operand lies 63 or more binades below
// the larger: only its sticky bit and, near 64, its top bits decide the
// rounding, ties to even among them.
TEST(Extended, SmallOperandFarBelowTheLarge)
{
    if (LDBL_MANT_DIG != 64)
        GTEST_SKIP() << "long double is not the 80-bit format here";
    // Large operands: a power of two (whose binade below is finer), one
    // with its last extended bit set (a product), and an odd double.
    const xfloat odd = xfloat(1 + 0x1p-52) * xfloat(1 + 0x1p-11);
    const long double hodd = (1 + 0x1p-52L) * (1 + 0x1p-11L);
    struct large { xfloat x; long double h; } larges[] = {
        {xfloat(1.0), 1.0L}, {xfloat(-1.0), -1.0L}, {odd, hodd},
        {xfloat(0x1.fffffffffffffp+0), 0x1.fffffffffffffp+0L}, {xfloat(0x1p-900), 0x1p-900L},
    };
    long differ = 0, cases = 0;
    for (const large &L : larges) {
        for (int below = 62; below <= 70; ++below) {
            for (double m : {1.0, 1.5, 1 + 0x1p-52, 0x1.fffffffffffffp+0, 1.25}) {
                for (int sign : {1, -1}) {
                    const double b = sign * std::ldexp(m, std::ilogb(static_cast<double>(L.h)) - below);
                    const long double hb = b;
                    const xfloat xb = b;
                    const long double hs = L.h + hb, hd = L.h - hb;
                    const xfloat xs = L.x + xb, xd = L.x - xb;
                    ++cases;
                    if (!same(hs, xs) || !same(hd, xd)
                        || !samebits(static_cast<double>(hs), static_cast<double>(xs))) {
                        if (++differ <= 10)
                            ADD_FAILURE() << std::hexfloat << static_cast<double>(L.h) << " and " << b;
                    }
                }
            }
        }
        // Far below: every bit of the small one only sticky.
        for (int below : {100, 500, 1000}) {
            const double b = std::ldexp(1.0, std::ilogb(static_cast<double>(L.h)) - below);
            if (b == 0)
                continue;
            ++cases;
            if (!same(L.h + b, L.x + xfloat(b)) || !same(L.h - b, L.x - xfloat(b)))
                ++differ;
        }
    }
    // With a double the small operand's bits never reach past the guard
    // bits; with an extended one (a product) its last bit falls out, and
    // only the sticky bit tells a tie from a value past it: 2^63 + 1 is
    // 119537721 times 77158673929, both doubles.
    const double fa = 119537721, fb = 77158673929;
    for (int shift : {-2, -1, 0, 1, 2, 3}) {
        const xfloat y = xfloat(std::ldexp(fa, shift)) * xfloat(fb);
        const long double hy = std::ldexp(static_cast<long double>(fa), shift) * fb;
        for (double big : {0x1p127, -0x1p127, 0x1.8p127, 0x1p128, 0x1.0000000000001p127}) {
            for (int sign : {1, -1}) {
                const xfloat xy = sign > 0 ? y : xfloat(0.0) - y;
                const long double hyy = sign * hy;
                ++cases;
                if (!same(big + hyy, xfloat(big) + xy) || !same(big - hyy, xfloat(big) - xy)) {
                    if (++differ <= 10)
                        ADD_FAILURE() << std::hexfloat << big << " and " << static_cast<double>(hyy);
                }
            }
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(cases, 400);
}

TEST(Extended, RoundsToDoubleAtTheEdges)
{
    // Below the normal doubles, at half the least one, past the largest.
    xfloat tiny = xfloat(0x1p-600) * xfloat(0x1p-475);  // 2^-1075: half the least subnormal
    EXPECT_EQ(static_cast<double>(tiny), 0.0);
    xfloat over = xfloat(0x1.8p-600) * xfloat(0x1p-475);
    EXPECT_EQ(static_cast<double>(over), 0x1p-1074);
    EXPECT_EQ(static_cast<double>(xfloat(0x1p600) * xfloat(0x1p600)), HUGE_VAL);
    EXPECT_TRUE(std::signbit(static_cast<double>(xfloat(-0.0) * xfloat(3.0))));
    EXPECT_FALSE(std::signbit(static_cast<double>(xfloat(2.0) - xfloat(2.0))));
}

}  // namespace
