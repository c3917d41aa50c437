// Whole numbers of a fixed size for a length's exact value, and the one
// rounding of their ratio to a double: a quotient of 55 or 56 bits by long
// division, its remainder deciding a tie.
#include "tab/exact.h"

#include <bit>

#include "arith/binary.h"

namespace {

// Keeps whole numbers as 32-bit limbs, the lowest in w[0], with n counting those in use and no
// zero limb at the top, so zero has n of 0. A number starts with exactset, is built up by
// multiplying and adding, and goes with another to exactratio. A result too long for the limbs
// sets over, which later steps carry along until exactratio answers with a NaN.
constexpr int limbbits = 32;

void trim(exactnum &x)
{
    while (x.n > 0 && x.w[x.n - 1] == 0)
        --x.n;
}

std::size_t bitlen(const exactnum &x)
{
    if (x.n == 0)
        return 0;
    return (x.n - 1) * limbbits + static_cast<std::size_t>(std::bit_width(x.w[x.n - 1]));
}

// x := x * 2^k.
void shiftleft(exactnum &x, std::size_t k)
{
    if (x.n == 0 || x.over)
        return;
    if (bitlen(x) + k > exactnum::maxbits) {
        x.over = true;
        return;
    }
    const std::size_t whole = k / limbbits, part = k % limbbits;
    const std::size_t n = x.n + whole + 1;
    // From the top down, since each limb is made from ones at or below its own place, which must
    // not be overwritten yet.
    for (std::size_t i = n; i-- > 0;) {
        std::uint64_t v = 0;
        if (i >= whole && i - whole < x.n)
            v = static_cast<std::uint64_t>(x.w[i - whole]) << part;
        if (part && i >= whole + 1 && i - whole - 1 < x.n)
            v |= x.w[i - whole - 1] >> (limbbits - part);
        x.w[i] = static_cast<std::uint32_t>(v);
    }
    x.n = n < exactnum::limbs ? n : exactnum::limbs;
    trim(x);
}

// x := floor(x / 2).
void halve(exactnum &x)
{
    for (std::size_t i = 0; i < x.n; ++i)
        x.w[i] = x.w[i] >> 1 | (i + 1 < x.n ? x.w[i + 1] << (limbbits - 1) : 0);
    trim(x);
}

int compare(const exactnum &a, const exactnum &b)
{
    // More limbs means larger only because neither number has a zero limb at the top.
    if (a.n != b.n)
        return a.n < b.n ? -1 : 1;
    for (std::size_t i = a.n; i-- > 0;) {
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i] ? -1 : 1;
    }
    return 0;
}

// a := a - b, for a >= b.
void subtract(exactnum &a, const exactnum &b)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.n; ++i) {
        std::int64_t v = static_cast<std::int64_t>(a.w[i]) - borrow - (i < b.n ? b.w[i] : 0);
        borrow = v < 0;
        a.w[i] = static_cast<std::uint32_t>(v + (borrow << limbbits));
    }
    trim(a);
}

}  // namespace

void exactset(exactnum &x, std::uint32_t v)
{
    x.w[0] = v;
    x.n = v != 0;
    x.over = false;
}

void exactmuladd(exactnum &x, std::uint32_t m, std::uint32_t a)
{
    std::uint64_t carry = a;
    for (std::size_t i = 0; i < x.n; ++i) {
        const std::uint64_t v = static_cast<std::uint64_t>(x.w[i]) * m + carry;
        x.w[i] = static_cast<std::uint32_t>(v);
        carry = v >> limbbits;
    }
    if (carry) {
        if (x.n == exactnum::limbs)
            x.over = true;
        else
            x.w[x.n++] = static_cast<std::uint32_t>(carry);
    }
    trim(x);
}

// Multiplies x by 10^k rather than setting it; a k of 0 or less changes nothing. For k = 20 the
// steps are 10^9 twice, then 10 twice.
void exactpow10(exactnum &x, int k)
{
    constexpr std::uint32_t nine = 1000000000;
    for (; k >= 9 && !x.over; k -= 9)
        exactmuladd(x, nine, 0);
    for (; k > 0; --k)
        exactmuladd(x, 10, 0);
}

void exactmul(exactnum &x, const exactnum &y)
{
    exactnum r;
    exactset(r, 0);
    r.over = x.over || y.over || x.n + y.n > exactnum::limbs;
    if (r.over || x.n == 0 || y.n == 0) {
        x.n = 0;
        x.over = r.over;
        return;
    }
    r.n = x.n + y.n;
    for (std::size_t i = 0; i < r.n; ++i)
        r.w[i] = 0;
    for (std::size_t i = 0; i < x.n; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < y.n; ++j) {
            // At most (2^32 - 1)^2 + 2 (2^32 - 1), which is 2^64 - 1 exactly, so the sum cannot
            // wrap.
            const std::uint64_t v =
                static_cast<std::uint64_t>(x.w[i]) * y.w[j] + r.w[i + j] + carry;
            r.w[i + j] = static_cast<std::uint32_t>(v);
            carry = v >> limbbits;
        }
        r.w[i + y.n] = static_cast<std::uint32_t>(carry);
    }
    trim(r);
    x = r;
}

void exactadd(exactnum &x, const exactnum &y)
{
    const std::size_t n = x.n > y.n ? x.n : y.n;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t v = static_cast<std::uint64_t>(i < x.n ? x.w[i] : 0)
                                + (i < y.n ? y.w[i] : 0) + carry;
        x.w[i] = static_cast<std::uint32_t>(v);
        carry = v >> limbbits;
    }
    x.n = n;
    x.over |= y.over;
    if (carry) {
        if (x.n == exactnum::limbs)
            x.over = true;
        else
            x.w[x.n++] = static_cast<std::uint32_t>(carry);
    }
}

double exactratio(const exactnum &num, const exactnum &den)
{
    if (num.over || den.over || den.n == 0)
        return __builtin_nan("");
    if (num.n == 0)
        return 0;
    // q = floor(num 2^s / den), of 55 or 56 bits: two more than a double
    // holds, and the remainder for the rest.
    constexpr int qbits = 55;
    exactnum a = num, b = den;
    // With d the difference in bit lengths, num / den lies between 2^(d - 1) and 2^(d + 1), so 2^s
    // brings q to 55 or 56 bits. For 1/3, d is -1 and s is 56.
    const long s = qbits - (static_cast<long>(bitlen(num)) - static_cast<long>(bitlen(den)));
    if (s >= 0)
        shiftleft(a, static_cast<std::size_t>(s));
    else
        shiftleft(b, static_cast<std::size_t>(-s));
    std::uint64_t q = 0;
    shiftleft(b, qbits + 1);
    for (int i = qbits + 1; i >= 0; --i) {
        // Here b is the divisor times 2^i; the zeros shifted in above make each halving down to i
        // = 0 exact.
        if (compare(a, b) >= 0) {
            subtract(a, b);
            q |= std::uint64_t{1} << i;
        }
        halve(b);
    }
    // A shift that did not fit left its number as it was, so q means nothing then and is dropped
    // here.
    if (a.over || b.over)
        return __builtin_nan("");
    const bool sticky = a.n != 0;
    // The bits a double keeps of q: 53, fewer below the normal doubles.
    const int qlen = std::bit_width(q);
    const long lead = qlen - 1 - s;  // the exponent of q's leading bit
    // A lead of -1074, the smallest subnormal, keeps 1 bit; at -1075 keep is 0 and only the
    // rounding can give a 1.
    long keep = 53;
    if (lead < -1022)
        keep -= -1022 - lead;
    if (keep < 0)
        return 0;  // under half the smallest subnormal
    const int drop = qlen - static_cast<int>(keep);
    std::uint64_t m = q >> drop;
    const std::uint64_t rest = q & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    // To nearest, ties to even. With drop of 2, a rest of 1 goes down and 3 goes up; 2 goes up if
    // a remainder is left or m is odd.
    if (rest > half || (rest == half && (sticky || (m & 1))))
        ++m;
    // Rounding up can take m to 2^53, which a double still holds exactly. q was 2^s too large and
    // lost drop bits, hence the exponent drop - s.
    return binary::scaled(static_cast<double>(m), static_cast<int>(drop - s));
}
