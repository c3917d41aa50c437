// The quick lanes: the report's own conversions, a %f of a few decimals
// and a plain %d, written in place from their counts in integers, without
// the 16-digit decimal. Each says false, having written nothing, where the
// general conversion must write the field.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/decimal.h"
#include "runtime/fmt/digits.h"
#include "runtime/fmt/field.h"

namespace fmtcore {

// What %f shows of v at p decimals where the integer method applies: the
// count of the last shown digit, split into the whole part, its digits,
// and the decimals.
struct fixedparts {
    std::uint64_t count, whole, frac;
    int wd;
};

inline bool splitfixed(double v, int p, fixedparts &x)
{
    if (!fastfixed(v, p, x.count))
        return false;
    // The whole part is v's own unless the rounding carried into it. It
    // and its digits come from the bits while the count is still being
    // made: a whole part below 2^b has at most n + 1 digits, at least n.
    x.whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::fabs(v)));
    const int b = static_cast<int>(std::bit_cast<std::uint64_t>(v) >> 52 & 0x7FF) - 1022;
    const int n10 = b > 0 ? (b * 1233) >> 12 : 0;  // log10(2) is about 1233 / 4096
    x.wd = n10 + (x.whole >= pow10of(n10) || n10 == 0 ? 1 : 0);
    x.frac = x.count - x.whole * pow10of(p);
    if (x.frac >= pow10of(p)) [[unlikely]] {
        ++x.whole;
        x.frac -= pow10of(p);
        x.wd = digitcount(x.whole);
    }
    return true;
}

// The count of v's last shown digit at p decimals, scale being 10^p,
// where it is below 10^8 and a double product tells it: fastfixed's first
// step alone, which also turns away NaNs and infinities. Near a half it
// says nothing; away from one by more than that test's margin, the
// nearest integer to the product is the count.
inline bool quickcount(double v, double scale, std::uint32_t &r)
{
    if constexpr (FLT_EVAL_METHOD == 0) {
        const double y = std::fabs(v) * scale;
        if (!(y < 1e8))
            return false;
        // 1.5 * 2^52 added takes y to the nearest integer, held in the low
        // bits of the sum, and taken away leaves that integer: its
        // distance from y, exact, is what a fraction's distance from a
        // half is from a half.
        constexpr double rounder = 0x1.8p52;
        const double z = y + rounder;
        const double off = std::fabs((z - rounder) - y);
        if (!(0.5 - off > y * 0x1p-49))
            return false;
        r = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(z));
        return r < 100000000;
    } else {
        return false;
    }
}

// The report's %f: a count below 10^8 at 1 to 7 decimals, right-aligned
// in blanks in a field of nine or more (the nine lane). Its eight digits
// and the point are the field's last nine characters, made in two words
// that overlap: the first holds the eight digits, their leading zeros but
// the one before the point turned blanks; the second, one character on,
// holds the digits after the point moved up one and the point before
// them. The sign goes on the last blank, or before them all when there is
// none.

// A nine-lane piece's constants, from its precision p: the bytes of the
// second word that take the first word's digits before the point, moved
// down one; the point; and the bytes that keep their own digits after it.
inline void ninesetup(rtpiece &pc)
{
    const int p = pc.cv.prec;
    const std::uint64_t low = (std::uint64_t{1} << 8 * (7 - p)) - 1;
    pc.scale = fastfixeddetail::tens[p];
    // '0' - ' ' in each of the 7 - p bytes whose zeros may turn blanks.
    pc.blankable = ((std::uint64_t{1} << 8 * (7 - p)) - 1) & 0x1010101010101010;
    pc.before = low;
    pc.point = std::uint64_t{'.'} << 8 * (7 - p);
    pc.after = ~((low << 8) | 0xFF);
}

// A nine-lane field made and not yet written: its two words, the sign
// where no blank in them takes it, and its length.
struct ninetext {
    std::uint64_t first, second;
    char tenth;
    std::size_t total;
};

// The count where the double product could not tell it, near a half: in
// integers, by fastfixed; 10^8 or more where it cannot be told so or the
// nine lane cannot write it. Out of line, as few values come here, and
// returned, not stored: no local of the caller's has its address taken.
[[gnu::cold, gnu::noinline]] inline std::uint64_t ninecount(double v, int prec)
{
    std::uint64_t c;
    return fastfixed(v, prec, c) ? c : UINT64_MAX;
}

// False where another lane must write v.
[[gnu::always_inline]] inline bool ninemake(const rtpiece &pc, double v, ninetext &t)
{
    std::uint32_t r;
    if (std::endian::native != std::endian::little)
        return false;
    if (!quickcount(v, pc.scale, r)) {
        const std::uint64_t c = ninecount(v, pc.cv.prec);
        if (c >= 100000000)
            return false;
        r = static_cast<std::uint32_t>(c);
    }
    const std::uint64_t chars = eightchars(r);
    // The leading zeros turn blanks, but the one before the point: every
    // byte below the lowest digit that is not 0 (the borrow's ones stop
    // at its bit 4, as a digit is below 16), within the blankable ones.
    const std::uint64_t d = chars - 0x3030303030303030;
    const std::uint64_t blanks = ((d & (0 - d)) - 1) & pc.blankable;
    const char prefix = std::signbit(v) ? '-' : pc.positive;
    // The field is its width, nine or more, unless a sign and no blank to
    // put it on need ten: eight digits, or seven decimals, whose point
    // leaves no zero to turn blank. Known from the count before its digits
    // are made, so the stores' places are known early.
    const bool ten = prefix && (r >= 10000000 || pc.blankable == 0);
    const std::size_t n = ten ? 10 : 9;
    const auto w = static_cast<std::size_t>(pc.cv.width);
    t.total = n > w ? n : w;
    t.tenth = ten ? prefix : 0;
    // The sign on the last blank, the highest: a 1 in its byte times the
    // sign's distance from a blank.
    const std::uint64_t last = (blanks ^ blanks >> 8) >> 4;
    t.first = chars - blanks + last * static_cast<std::uint64_t>(prefix ? prefix - ' ' : 0);
    t.second = (t.first >> 8 & pc.before) | pc.point | (t.first & pc.after);
    return true;
}

// Writes the field from at on; returns its end.
[[gnu::always_inline]] inline char *ninewrite(char *at, const ninetext &t)
{
    char *const end = at + t.total;
    if (t.total > 9) [[unlikely]]
        std::memset(at, ' ', t.total - 9);
    std::memcpy(end - 9, &t.first, 8);
    std::memcpy(end - 8, &t.second, 8);
    if (t.tenth)
        end[-10] = t.tenth;
    return end;
}

// The lane into a sink: false, nothing written, where another lane must
// write v or the field does not fit.
[[gnu::always_inline]] inline bool quicknine(sink &s, const rtpiece &pc, double v, bool sure)
{
    ninetext t;
    if (!ninemake(pc, v, t) || !fits(s, t.total, sure))
        return false;
    s.at = ninewrite(s.at, t);
    return true;
}

// Any other %f of up to 9 decimals, right-aligned in blanks (the fixed
// lane): written backward from its end, two digits at a time. The quick
// lanes are told when the caller is sure the field fits.
inline bool quickfixed(sink &s, const rtpiece &pc, double v, bool sure)
{
    const int p = pc.cv.prec;
    const char prefix = std::signbit(v) ? '-' : pc.positive;
    fixedparts x;
    if (!splitfixed(v, p, x))
        return false;
    const int wd = x.wd;
    const std::size_t n = static_cast<std::size_t>(wd + p) + (p > 0 ? 1 : 0) + (prefix ? 1 : 0);
    char *end = blankfield(s, n, pc.cv.width, sure);
    if (!end)
        return false;
    end = putcount32(end, static_cast<std::uint32_t>(x.frac), p);
    if (p > 0)
        *--end = '.';
    end = putcount(end, x.whole, wd);
    if (prefix)
        *--end = prefix;
    return true;
}

// A plain %d, %i or %u of an int: right-aligned in blanks, no flag or
// precision. Below 10^8 its digits are one word, their leading zeros
// turned blanks, the sign on the last of them, and the field's characters
// the word's last ones when it is no wider; a larger int is written
// backward two digits at a time.
struct inttext {
    std::uint64_t word;
    int lead;
    bool neg;
    std::size_t total;
};

[[gnu::always_inline]] inline bool intmake(const spec &sp, unsigned mag, bool neg, inttext &t)
{
    if (std::endian::native != std::endian::little || mag >= 100000000)
        return false;
    const std::uint64_t chars = eightchars(mag);
    t.lead = leadingzeros(chars);
    t.neg = neg;
    const std::size_t n = static_cast<std::size_t>(8 - t.lead) + (neg ? 1 : 0);
    const auto w = static_cast<std::size_t>(sp.width);
    t.total = n > w ? n : w;
    t.word = blanklead(chars, t.lead);
    return true;
}

[[gnu::always_inline]] inline char *intwrite(char *at, const inttext &t)
{
    std::uint64_t d = t.word;
    char *const end = at + t.total;
    if (t.total <= 8) {
        if (t.neg)  // a blank leads, as the field is no wider than the word
            d += std::uint64_t{'-' - ' '} << 8 * (t.lead - 1);
        d >>= 8 * (8 - t.total);
        for (std::size_t k = 0; k < t.total; ++k, d >>= 8)
            at[k] = static_cast<char>(d);
    } else {
        std::memset(at, ' ', t.total - 8);
        std::memcpy(end - 8, &d, 8);
        if (t.neg)
            end[t.lead - 9] = '-';
    }
    return end;
}

[[gnu::always_inline]] inline bool quickint(sink &s, const spec &sp, unsigned mag, bool neg, bool sure)
{
    inttext t;
    if (intmake(sp, mag, neg, t)) {
        if (!fits(s, t.total, sure))
            return false;
        s.at = intwrite(s.at, t);
        return true;
    }
    const int nd = digitcount(mag);
    char *end = blankfield(s, static_cast<std::size_t>(nd) + (neg ? 1 : 0), sp.width, sure);
    if (!end)
        return false;
    end = putcount32(end, mag, nd);
    if (neg)
        *--end = '-';
    return true;
}

}  // namespace fmtcore
