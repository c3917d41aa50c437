// Powers of ten as the compiler converts their literals, correctly
// rounded, but for five; the logarithm in double-double arithmetic
// (arith/dd.h).
#include "valueio/tens.h"

#include <bit>
#include <cfloat>
#include <cstdint>

#include "arith/binary.h"
#include "arith/dd.h"

namespace {

using namespace ddmath;

// Ten literals from one by appending each digit: TENS10(1e-3) is 1e-30 to
// 1e-39, and TENS100(1e-0) 1e-00 to 1e-99.
#define TENS10(p) p##0, p##1, p##2, p##3, p##4, p##5, p##6, p##7, p##8, p##9
#define TENS100(p)                                                                       \
    TENS10(p##0), TENS10(p##1), TENS10(p##2), TENS10(p##3), TENS10(p##4), TENS10(p##5), \
        TENS10(p##6), TENS10(p##7), TENS10(p##8), TENS10(p##9)

constexpr double up[] = {TENS100(1e0), TENS100(1e1), TENS100(1e2),
                         1e300, 1e301, 1e302, 1e303, 1e304, 1e305, 1e306, 1e307, 1e308};
constexpr double down[] = {TENS100(1e-0), TENS100(1e-1), TENS100(1e-2),
                           1e-300, 1e-301, 1e-302, 1e-303, 1e-304, 1e-305, 1e-306, 1e-307, 1e-308};
constexpr long double past[] = {1e309L, 1e310L, 1e311L, 1e312L, 1e313L, 1e314L, 1e315L, 1e316L,
                                1e317L, 1e318L, 1e319L, 1e320L, 1e321L, 1e322L, 1e323L, 1e324L};
static_assert(sizeof up / sizeof *up == 309 && sizeof down / sizeof *down == 309);

#undef TENS100
#undef TENS10

constexpr dd ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr dd log10e = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};  // 1 / ln 10

// ln f for f in [sqrt(1/2), sqrt(2)], as 2 atanh(s) with s = (f - 1) /
// (f + 1), |s| < 0.172: the series' terms fall by s^2 < 1/33 each, and 24
// reach far below 2^-106.
dd lnnear1(double f)
{
    const dd s = div({f - 1, 0}, twosum(f, 1));  // f - 1 exact there
    const dd s2 = mul(s, s);
    dd sum{0, 0};
    for (int j = 23; j >= 0; --j)
        sum = add(divint({1, 0}, 2 * j + 1), mul(s2, sum));
    const dd r = mul(s, sum);
    return {2 * r.hi, 2 * r.lo};
}

}  // namespace

int floorlog10(double x)
{
    // x = f 2^e with f in [1, 2), then in [sqrt(1/2), sqrt(2)]: the
    // significand's leading bit moved to bit 52, a subnormal's too.
    auto [q, e] = binary::split(x);
    const int shift = std::countl_zero(q) - 11;
    q <<= shift;
    e += 52 - shift;
    double f = std::bit_cast<double>((q & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1023} << 52);
    if (f > 1.4142135623730951) {
        f /= 2;
        ++e;
    }
    dd twos = twoprod(e, ln2.hi);
    twos = add(twos, {e * ln2.lo, 0});
    const dd l = mul(add(twos, lnnear1(f)), log10e);
    // l.hi is the double nearest l: the logarithm rounded.
    const double r = l.hi;
    const auto n = static_cast<int>(r);
    return n > r ? n - 1 : n;
}

// Five powers are a unit off the nearest, as the C library's pow had
// them when it made the scale: its neighbour of the tie 10^23, of 10^210,
// and of three extended powers. Kept, so that every display keeps the
// digits it has always shown.
double tenpow(int k)
{
    if (k == 23)
        return 0x1.52d02c7e14af7p+76;
    if (k == 210)
        return 0x1.8557f31326bbcp+697;
    return k >= 0 ? up[k] : down[-k];
}

long double tenpowl(int k)
{
#if LDBL_MANT_DIG == 64
    switch (k) {
    case 316: return 0xd.433179d9c8cb842p+1046L;
    case 321: return 0xa.1e53af46f801c54p+1063L;
    case 324: return 0x9.e19db92b4e31baap+1073L;
    default: break;
    }
#endif
    return past[k - 309];
}
