// Extended arithmetic in integers: every result is the exact one rounded
// once, to 64 significant bits, nearest even, as the x87 unit does at its
// extended precision.
#include "arith/xfloat.h"

#include <bit>
#include <cmath>
#include <limits>

#include "arith/binary.h"

namespace {

__extension__ typedef unsigned __int128 u128;

int clz128(u128 v)
{
    auto hi = static_cast<std::uint64_t>(v >> 64);
    return hi ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// v * 2^e, v not 0, with sticky set when bits below v were lost: rounded
// to 64 bits, nearest even.
xfloat round128(u128 v, int e, bool neg, bool sticky)
{
    int lz = clz128(v);
    v <<= lz;
    e -= lz;
    auto top = static_cast<std::uint64_t>(v >> 64);
    auto rest = static_cast<std::uint64_t>(v);
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    if (rest > half || (rest == half && (sticky || (top & 1)))) {
        if (++top == 0) {  // carried past the top: the next power of two
            top = half;
            ++e;
        }
    }
    xfloat r;
    r.m = top;
    r.e = e + 64;
    r.neg = neg;
    return r;
}

}  // namespace

xfloat::xfloat(double d)
{
    if (d == 0) {
        neg = std::signbit(d);
        return;
    }
    neg = std::signbit(d);
    const auto [q, qe] = binary::split(d);
    const int lz = std::countl_zero(q);
    m = q << lz;
    e = qe - lz;
}

xfloat::operator double() const
{
    if (m == 0)
        return neg ? -0.0 : 0.0;
    // The leading bit's power of two, and how many bits a double keeps
    // there: 53, or fewer below the normal doubles.
    const int lead = e + 63;
    int keep = 53;
    if (lead < -1022)
        keep = 53 - (-1022 - lead);
    std::uint64_t q;
    int qe;  // the value is q * 2^qe
    if (keep <= 0) {
        // Under half the least subnormal, or at most just over it.
        const bool up = keep == 0 && m > (std::uint64_t{1} << 63);
        q = up ? 1 : 0;
        qe = -1074;
        if (keep == 0 && m == (std::uint64_t{1} << 63))
            q = 0;  // exactly half: to even, which is zero
    } else {
        const int drop = 64 - keep;
        q = m >> drop;
        const std::uint64_t rest = m & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        if (rest > half || (rest == half && (q & 1)))
            ++q;
        qe = e + drop;
    }
    double r = binary::scaled(static_cast<double>(q), qe);  // exact, or an infinity
    return neg ? -r : r;
}

xfloat operator+(const xfloat &a, const xfloat &b)
{
    if (a.m == 0) {
        if (b.m != 0)
            return b;
        xfloat z = b;
        z.neg = a.neg && b.neg;  // -0 + -0 is the only -0
        return z;
    }
    if (b.m == 0)
        return a;
    // The larger magnitude first.
    const bool bfirst = b.e > a.e || (b.e == a.e && b.m > a.m);
    const xfloat &x = bfirst ? b : a, &y = bfirst ? a : b;
    const int diff = x.e - y.e;
    // x's significand at bits 126 to 63, room for a carry above it and 63
    // guard bits below; y shifted right by diff, what falls out sticky.
    u128 big = u128{x.m} << 63;
    u128 small = 0;
    bool sticky = false;
    if (diff < 127) {
        u128 s = u128{y.m} << 63;
        small = s >> diff;
        sticky = diff > 0 && (s & ((u128{1} << diff) - 1)) != 0;
    } else {
        sticky = true;
    }
    const int e = x.e - 63;
    if (x.neg == y.neg)
        return round128(big + small, e, x.neg, sticky);
    // What fell out of y lies in (0, 1) units below: the difference lies
    // in (d, d + 1), d taken one lower.
    u128 d = big - small - (sticky ? 1 : 0);
    if (d == 0 && !sticky) {
        xfloat z;  // an exact zero is +0 at rounding to nearest
        return z;
    }
    return round128(d, e, x.neg, sticky);
}

xfloat operator-(const xfloat &a, const xfloat &b)
{
    xfloat nb = b;
    nb.neg = !b.neg;
    return a + nb;
}

xfloat operator*(const xfloat &a, const xfloat &b)
{
    const bool neg = a.neg != b.neg;
    if (a.m == 0 || b.m == 0) {
        xfloat z;
        z.neg = neg;
        return z;
    }
    return round128(u128{a.m} * b.m, a.e + b.e, neg, false);
}
