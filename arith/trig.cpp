// Correctly rounded sine and cosine, quickly on [-2, 2].
//
// Up to pi/4, the angles of the tables, the quick path sums the series'
// first terms in double-double and the rest in doubles, and rounds that
// when its error bound decides the rounding; otherwise, and past pi/4,
// the fast path works in double-double arithmetic (an unevaluated sum
// hi + lo of doubles, about 106 bits): the argument is taken into
// [-pi/4, pi/4] by pi/2 - t, with pi/2 to three doubles, and the Taylor
// series is summed there to a relative error far below 2^-96. When the
// result lies so near the midpoint between two doubles that this error
// could decide the rounding, the slow path evaluates the same series in
// 256-bit fixed point, 250 bits below the point, and rounds that. Past 2
// only the slow path is taken, to 32. Nothing here calls the C library's
// mathematics, and products are split, not fused (arith/dd.h).
#include "arith/trig.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "arith/binary.h"
#include "arith/dd.h"

namespace {

using namespace ddmath;

// pi/2 as three doubles, 159 bits.
constexpr double pio2[3] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -0x1.f1976b7ed8fbcp-110};

// sin r (odd) or cos r (even) for |r| <= pi/4 by the Taylor series.
dd series(dd r, bool cosine)
{
    dd r2 = mul(r, r);
    dd term = cosine ? dd{1, 0} : r;
    dd sum = term;
    int k = cosine ? 1 : 2;
    for (; k < 40; ++k) {
        int n = cosine ? 2 * k : 2 * k - 1;  // the term's power
        term = divint(mul(term, r2), static_cast<double>(n) * (n - 1));
        term = {-term.hi, -term.lo};
        sum = add(sum, term);
        // Terms below 2^-54 of the sum need only a double's precision.
        if (std::fabs(term.hi) < 0x1p-54 * std::fabs(sum.hi))
            break;
    }
    double t = term.hi, tail = 0;
    for (++k; k < 40 && std::fabs(t) >= 0x1p-120 * std::fabs(sum.hi); ++k) {
        int n = cosine ? 2 * k : 2 * k - 1;
        t = -t * r2.hi / (static_cast<double>(n) * (n - 1));
        tail += t;
    }
    return add(sum, {tail, 0});
}

// The argument taken into [-pi/4, pi/4]; true when the other function of
// the reduced argument is the one asked for.
bool reduce(double t, dd &r)
{
    if (t <= 0.785398163397448) {  // below pi/4
        r = {t, 0};
        return false;
    }
    dd d = twosum(pio2[0] - t, pio2[1]);  // pio2[0] - t is exact here
    d.lo += pio2[2];
    r = quicksum(d.hi, d.lo);
    return true;
}

// The double nearest hi + lo is hi; it is the double nearest the true
// value too unless the true value, within bound of hi + lo relative to
// it, may lie across a midpoint.
bool decided(dd v, double bound)
{
    if (v.hi == 0)
        return false;
    const double a = std::fabs(v.hi);
    const double up = binary::nextup(a) - a;
    const double down = a - binary::nextdown(a);
    const double err = a * bound;
    const bool towardup = (v.lo > 0) == (v.hi > 0);
    const double half = (towardup ? up : down) / 2;
    return std::fabs(v.lo) + err < half;
}

// sin r or cos r for 2^-27 <= r <= pi/4, quickly: the series' first
// terms in double-double, the rest (below r^7/7! of the sine, r^6/6! of
// the cosine) by Horner's rule in doubles, to r^19/19! and r^18/18!. The
// doubles' rounding, some ten units in their last place of at most
// 4.6e-5 of the sine and 3.3e-4 of the cosine, and the terms left off
// (2^-67 of either) keep the sum within quickbound of the true value:
// enough to decide the rounding of nearly every argument, and the full
// series decides the others.
constexpr double quickbound = 0x1p-58;

dd quickseries(double r, bool cosine)
{
    const dd r2 = twoprod(r, r);
    const double z = r2.hi;
    if (cosine) {
        const dd r4 = mul(r2, r2);
        const double rest =
            -1.0 / 720 +
            z * (1.0 / 40320 +
                 z * (-1.0 / 3628800 +
                      z * (1.0 / 479001600 +
                           z * (-1.0 / 87178291200 + z * (1.0 / 20922789888000 - z / 6402373705728000)))));
        dd v = add({1, 0}, {-r2.hi / 2, -r2.lo / 2});
        v = add(v, divint(r4, 24));
        return add(v, {r4.hi * z * rest, 0});
    }
    const dd r3 = mul(r2, {r, 0});
    const dd r5 = mul(r3, r2);
    const double rest =
        -1.0 / 5040 +
        z * (1.0 / 362880 +
             z * (-1.0 / 39916800 +
                  z * (1.0 / 6227020800 +
                       z * (-1.0 / 1307674368000 + z * (1.0 / 355687428096000 - z / 121645100408832000)))));
    const dd c1 = divint(r3, 6);
    dd v = add({r, 0}, {-c1.hi, -c1.lo});
    v = add(v, divint(r5, 120));
    return add(v, {r5.hi * z * rest, 0});
}

// ---- 256-bit fixed point, for the slow path ---------------------------

constexpr int fracbits = 250;  // the value is N / 2^250; |value| < 64

struct fixed {
    std::uint64_t w[4];  // little-endian words of the magnitude
    bool neg;
};

__extension__ typedef unsigned __int128 u128;

fixed fadd(const fixed &a, const fixed &b, bool subtract)
{
    // Signed addition on magnitudes.
    bool bneg = b.neg != subtract;
    fixed r{};
    if (a.neg == bneg) {
        u128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            u128 s = u128{a.w[i]} + b.w[i] + carry;
            r.w[i] = static_cast<std::uint64_t>(s);
            carry = s >> 64;
        }
        r.neg = a.neg;
        return r;
    }
    int cmp = 0;
    for (int i = 3; i >= 0 && cmp == 0; --i)
        cmp = a.w[i] < b.w[i] ? -1 : a.w[i] > b.w[i] ? 1 : 0;
    const fixed &big = cmp >= 0 ? a : b, &small = cmp >= 0 ? b : a;
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        u128 d = u128{big.w[i]} - small.w[i] - borrow;
        r.w[i] = static_cast<std::uint64_t>(d);
        borrow = (d >> 64) ? 1 : 0;
    }
    r.neg = cmp >= 0 ? a.neg : bneg;
    return r;
}

fixed fmul(const fixed &a, const fixed &b)
{
    std::uint64_t p[8] = {};
    for (int i = 0; i < 4; ++i) {
        u128 carry = 0;
        for (int j = 0; j < 4; ++j) {
            u128 t = u128{a.w[i]} * b.w[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
        p[i + 4] = static_cast<std::uint64_t>(carry);
    }
    // Shift the 512-bit product right by fracbits.
    fixed r{};
    const int words = fracbits / 64, bits = fracbits % 64;
    for (int i = 0; i < 4; ++i) {
        std::uint64_t lo = p[i + words], hi = i + words + 1 < 8 ? p[i + words + 1] : 0;
        r.w[i] = bits ? (lo >> bits) | (hi << (64 - bits)) : lo;
    }
    r.neg = a.neg != b.neg;
    return r;
}

// By a divisor below 2^32, as every one here is, half a word at a time:
// the remainder and the next half fit in 64 bits.
fixed fdiv(const fixed &a, std::uint32_t k)
{
    fixed r{};
    std::uint64_t rest = 0;
    for (int i = 3; i >= 0; --i) {
        std::uint64_t q = 0;
        for (int half = 32; half >= 0; half -= 32) {
            const std::uint64_t cur = rest << 32 | (a.w[i] >> half & 0xFFFFFFFF);
            q = q << 32 | cur / k;
            rest = cur % k;
        }
        r.w[i] = q;
    }
    r.neg = a.neg;
    return r;
}

bool fzero(const fixed &a)
{
    return (a.w[0] | a.w[1] | a.w[2] | a.w[3]) == 0;
}

// A double, exactly.
fixed fromdouble(double d)
{
    fixed r{};
    r.neg = std::signbit(d);
    if (d == 0)
        return r;
    const auto [q, e] = binary::split(d);
    int shift = fracbits + e;  // where q's lowest bit goes
    for (int b = 0; b < 53; ++b) {
        if (!(q >> b & 1))
            continue;
        int at = shift + b;
        if (at >= 0 && at < 256)
            r.w[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    return r;
}

// pi/2 in the fixed point: the hexadecimal digits of pi, halved.
fixed halfpi()
{
    // pi = 3.243F6A88 85A308D3 13198A2E 03707344 A4093822 299F31D0 082EFA98 EC4E6C89 ...
    constexpr std::uint64_t pifrac[] = {0x243F6A8885A308D3, 0x13198A2E03707344,
                                        0xA4093822299F31D0, 0x082EFA98EC4E6C89,
                                        0x452821E638D01377};
    // pi = 3 + f; as N / 2^250 with N = 3 * 2^250 + f * 2^250.
    fixed p{};
    // f * 2^250: the first 250 bits of f, from its 320 held.
    std::uint64_t f[5];
    for (int i = 0; i < 5; ++i)
        f[i] = pifrac[4 - i];  // little-endian: f[4] the most significant
    // Shift right by 320 - 250 = 70 bits.
    for (int i = 0; i < 4; ++i) {
        int from = i + 1;  // 70 = 64 + 6
        std::uint64_t lo = f[from], hi = from + 1 < 5 ? f[from + 1] : 0;
        p.w[i] = (lo >> 6) | (hi << 58);
    }
    p.w[3] += std::uint64_t{3} << (fracbits - 192);
    return fdiv(p, 2);
}

fixed fseries(const fixed &r, bool cosine)
{
    fixed r2 = fmul(r, r);
    fixed one{};
    one.w[fracbits / 64] = std::uint64_t{1} << (fracbits % 64);
    fixed term = cosine ? one : r;
    fixed sum = term;
    for (int k = 1; k < 80; ++k) {
        const std::uint32_t n = cosine ? 2 * k : 2 * k + 1;
        term = fdiv(fmul(term, r2), n * (n - 1));
        term.neg = !term.neg;
        if (fzero(term))
            break;
        sum = fadd(sum, term, false);
    }
    return sum;
}

// The double nearest a fixed-point value (ties cannot arise: the values
// are transcendental, but for those of 0 and 1, which are exact).
double todouble(const fixed &v)
{
    int top = -1;
    for (int i = 255; i >= 0; --i)
        if (v.w[i / 64] >> (i % 64) & 1) {
            top = i;
            break;
        }
    if (top < 0)
        return v.neg ? -0.0 : 0.0;
    auto bit = [&v](int i) { return i >= 0 && (v.w[i / 64] >> (i % 64) & 1); };
    std::uint64_t q = 0;
    for (int i = top; i > top - 53; --i)
        q = q << 1 | (bit(i) ? 1 : 0);
    const int roundbit = top - 53;
    bool rest = false;
    for (int i = roundbit - 1; i >= 0 && !rest; --i)
        rest = bit(i);
    if (bit(roundbit) && (rest || (q & 1)))
        ++q;
    // 2^-302 at the least: a normal power, and the product exact.
    double d = static_cast<double>(q) * binary::pow2(top - 52 - fracbits);
    return v.neg ? -d : d;
}

// Below 2^-27 the sine is t and the cosine 1, correctly rounded: t^3/6 and
// t^2/2 are less than half a unit in the last place of t and of 1, even at
// a power of two, where the unit below is half. This holds down through
// the subnormals, where neither path's error bound (relative to t) nor the
// fixed point's 250 bits would see t at all.
constexpr double tiny = 0x1p-27;

// Past 2 the argument is reduced by k pi/2 in the fixed point too, which
// holds it while k pi/2 stays below 64.
constexpr double widest = 32;

double slow(double t, bool cosine)
{
    if (std::fabs(t) < tiny)
        return cosine ? 1.0 : t;
    if (!(std::fabs(t) < widest))
        return std::numeric_limits<double>::quiet_NaN();
    const double a = std::fabs(t);
    fixed r = fromdouble(a);
    bool swap = false, negate = false;
    if (a > 2) {
        const int k = static_cast<int>(a / pio2[0] + 0.5);
        r = fadd(r, fmul(halfpi(), fromdouble(k)), true);
        swap = k & 1;
        // sin, cos of r + k pi/2: sin, cos; cos, -sin; -sin, -cos; -cos, sin.
        negate = cosine ? (k + 1) & 2 : k & 2;
    } else if (a > 0.785398163397448) {
        r = fadd(halfpi(), r, true);
        swap = true;
    }
    bool c = cosine != swap;
    double v = todouble(fseries(r, c));
    if (negate)
        v = -v;
    return !cosine && std::signbit(t) ? -v : v;
}

double fast(double t, bool cosine)
{
    if (std::fabs(t) < tiny)
        return cosine ? 1.0 : t;  // sin keeps the zero's sign
    if (!(std::fabs(t) <= 2))
        return slow(t, cosine);
    const double a = std::fabs(t);
    dd v{};
    if (a <= 0.785398163397448)
        v = quickseries(a, cosine);
    if (!(a <= 0.785398163397448 && decided(v, quickbound))) {
        dd r;
        bool swap = reduce(a, r);
        v = series(r, cosine != swap);
        if (!decided(v, 0x1p-96))
            return slow(t, cosine);
    }
    return !cosine && t < 0 ? -v.hi : v.hi;
}

}  // namespace

double crsin(double t) { return fast(t, false); }
double crcos(double t) { return fast(t, true); }
double crsinslow(double t) { return slow(t, false); }
double crcosslow(double t) { return slow(t, true); }
