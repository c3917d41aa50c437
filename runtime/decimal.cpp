// Digits of a real for the printf family.
#include "runtime/decimal.h"

#include "runtime/pow10.h"

#include <bit>
#include <cstdint>

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;
__extension__ typedef unsigned __int128 u128;

// A nonnegative integer in 32-bit limbs, the lowest first. The largest
// one made below is 2 m 10^t for a subnormal's m and t = 339, under 2^1181,
// or 2 m 2^e for the largest double, under 2^1026: 37 limbs at most.
struct big {
    static constexpr int maxlimbs = 40;
    u32 w[maxlimbs];
    int n;  // limbs in use; the highest is not 0
};

big frominteger(u64 v)
{
    big b{};
    b.w[0] = static_cast<u32>(v);
    b.w[1] = static_cast<u32>(v >> 32);
    b.n = b.w[1] ? 2 : b.w[0] ? 1 : 0;
    return b;
}

void multiply(big &b, u32 k)
{
    u64 carry = 0;
    for (int i = 0; i < b.n; ++i) {
        const u64 t = u64{b.w[i]} * k + carry;
        b.w[i] = static_cast<u32>(t);
        carry = t >> 32;
    }
    if (carry)
        b.w[b.n++] = static_cast<u32>(carry);
}

// Divides in place; returns the remainder.
u32 divide(big &b, u32 k)
{
    u64 rest = 0;
    for (int i = b.n - 1; i >= 0; --i) {
        const u64 cur = rest << 32 | b.w[i];
        b.w[i] = static_cast<u32>(cur / k);
        rest = cur % k;
    }
    while (b.n > 0 && b.w[b.n - 1] == 0)
        --b.n;
    return static_cast<u32>(rest);
}

void shiftleft(big &b, int bits)
{
    const int words = bits / 32, r = bits % 32;
    if (b.n == 0)
        return;
    b.w[b.n + words] = 0;
    for (int i = b.n - 1; i >= 0; --i) {
        const u64 t = u64{b.w[i]} << r;
        b.w[i + words + 1] |= static_cast<u32>(t >> 32);
        b.w[i + words] = static_cast<u32>(t);
    }
    for (int i = 0; i < words; ++i)
        b.w[i] = 0;
    b.n += words + 1;
    while (b.n > 0 && b.w[b.n - 1] == 0)
        --b.n;
}

// The low 64 bits of b shifted right by bits, and whether a bit shifted
// out was set.
u64 shiftright(const big &b, int bits, bool &inexact)
{
    const int words = bits / 32, r = bits % 32;
    for (int i = 0; i < words && i < b.n; ++i)
        inexact = inexact || b.w[i] != 0;
    if (r && words < b.n)
        inexact = inexact || (b.w[words] & ((u32{1} << r) - 1)) != 0;
    u128 t = 0;
    for (int i = words + 2; i >= words; --i)
        t = t << 32 | (i < b.n ? b.w[i] : 0);
    return static_cast<u64>(t >> r);
}

// floor(2 |v| 10^t) for |v| = m 2^e, and whether that floor is inexact;
// the caller's t leaves it below 2^64.
u64 twicescaled(u64 m, int e, int t, bool &inexact)
{
    big x = frominteger(2 * m);
    inexact = false;
    if (t >= 0) {
        for (int k = t; k > 0; k -= 9)
            multiply(x, static_cast<u32>(pow10of(k < 9 ? k : 9)));
        if (e >= 0) {
            shiftleft(x, e);
            return shiftright(x, 0, inexact);
        }
        return shiftright(x, -e, inexact);
    }
    // Only |v| >= 10^16 gives a negative t, and every such double is an
    // integer: e > 0.
    shiftleft(x, e);
    for (int k = -t; k > 0; k -= 9)
        inexact = divide(x, static_cast<u32>(pow10of(k < 9 ? k : 9))) != 0 || inexact;
    return shiftright(x, 0, inexact);
}

}  // namespace

// Exactly, in integers: with 10^k <= |v| < 10^(k+1), the 16 digits are
// |v| 10^(15 - k) rounded to an integer, halves to even.
decimal todecimal(double v)
{
    decimal x{};
    if (v == 0)
        return x;
    const u64 bits = std::bit_cast<u64>(v) & ~(u64{1} << 63);
    const int be = static_cast<int>(bits >> 52);
    const u64 frac = bits & ((u64{1} << 52) - 1);
    const u64 m = be ? frac | u64{1} << 52 : frac;
    const int e = (be ? be : 1) - 1075;
    // 2^E <= |v| < 2^(E+1), so k is floor(E log10 2) or one more. log10 2
    // to 41 bits is near enough that the floor is exact for every E here.
    const int E = e + 63 - std::countl_zero(m);
    int k = static_cast<int>((static_cast<std::int64_t>(E) * 661971961083) >> 41);
    bool inexact;
    u64 q2 = twicescaled(m, e, sigdigits - 1 - k, inexact);
    if (q2 >= 2 * pow10of(sigdigits)) {
        // 17 digits: the exponent was the larger one.
        inexact = inexact || q2 % 10 != 0;
        q2 /= 10;
        ++k;
    }
    u64 q = q2 >> 1;
    if ((q2 & 1) && (inexact || (q & 1)))
        ++q;
    if (q == pow10of(sigdigits)) {
        q = pow10of(sigdigits - 1);
        ++k;
    }
    for (int i = sigdigits - 1; i >= 0; --i, q /= 10)
        x.d[i] = static_cast<char>('0' + q % 10);
    x.exp = k;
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
