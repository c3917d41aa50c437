// Digits of a real for the printf family.
#include "runtime/decimal.h"

#include "runtime/pow10.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

constexpr int maxcount = fastfixeddetail::maxcount;

}  // namespace

decimal todecimal(double v)
{
    decimal x{};
    if (v == 0)
        return x;
    // "d.ddddddddddddddde-ddd": 16 digits, the point, the exponent.
    char text[32];
    auto res = std::to_chars(text, text + sizeof text, std::fabs(v),
                             std::chars_format::scientific, sigdigits - 1);
    x.d[0] = text[0];
    for (int i = 1; i < sigdigits; ++i)
        x.d[i] = text[i + 1];
    // from_chars takes a minus but no plus.
    const char *e = text + sigdigits + 2;
    std::from_chars(*e == '+' ? e + 1 : e, res.ptr, x.exp);
    x.nd = sigdigits;
    while (x.nd > 0 && x.d[x.nd - 1] == '0')
        --x.nd;
    return x;
}

void roundhalf(decimal &x, int keep)
{
    if (keep >= x.nd)
        return;
    if (keep < 0) {
        x.nd = 0;
        return;
    }
    bool up = x.d[keep] >= '5';
    x.nd = keep;
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && x.d[i] == '9')
        --i;
    if (i < 0) {
        // Every kept digit was a 9 (or none was kept): the value becomes
        // the next power of ten.
        x.d[0] = '1';
        x.nd = 1;
        ++x.exp;
        return;
    }
    ++x.d[i];
    x.nd = i + 1;
}

bool fastfixeddetail::near(double v, int prec, u64 &r)
{
    // In range, as fastfixed found.
    const u64 bits = std::bit_cast<u64>(v) & ~(u64{1} << 63);
    const int be = static_cast<int>(bits >> 52);
    const u64 m = (bits & ((u64{1} << 52) - 1)) | u64{1} << 52;
    const int s = 1075 - be;
    // The decimal exponent from the binary one: exact or one low.
    int exp = ((be - 1023) * 1262611) >> 22;
    u128 prod = u128{m} * pow10of(sigdigits - 1 - exp);
    u64 q = static_cast<u64>(prod >> s);
    if (q >= pow10of(sigdigits)) {
        ++exp;
        prod = u128{m} * pow10of(sigdigits - 1 - exp);
        q = static_cast<u64>(prod >> s);
    }
    // 16 significant digits, correctly rounded: halves to even. The bits
    // shifted out are the low s of prod, all in its low word.
    const u64 low = static_cast<u64>(prod);
    const u64 half = u64{1} << (s - 1);
    const u64 rest = s == 64 ? low : low & ((half << 1) - 1);
    if (rest > half || (rest == half && (q & 1)))
        ++q;
    if (q == pow10of(sigdigits)) {
        q = pow10of(sigdigits - 1);
        ++exp;
    }
    // Then at the last shown digit, halves away from zero.
    const int keep = exp + 1 + prec;
    if (keep > maxcount)
        return false;
    if (keep >= sigdigits) {
        r = q * pow10of(keep - sigdigits);
    } else if (keep < 0) {
        r = 0;
    } else {
        const u64 unit = pow10of(sigdigits - keep);
        r = divpow10(q, sigdigits - keep);
        if (q - r * unit >= unit / 2)
            ++r;
    }
    return true;
}
