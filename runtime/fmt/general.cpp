// The general conversions: integers, characters and strings as the C
// library writes them, and reals taken to 16 significant digits, then
// rounded at the last shown digit with halves away from zero.
#include "runtime/fmt/general.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/decimal.h"
#include "runtime/fmt/field.h"
#include "runtime/fmt/quick.h"

namespace fmtcore {

void putint(sink &s, const spec &sp, unsigned long mag, bool neg, bool sign)
{
    char digits[24];
    static_assert(sizeof digits > 20, "an unsigned long has at most 20 digits");
    int n = 0;
    for (; mag != 0; mag /= 10)
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + mag % 10);
    int prec = sp.prec < 0 ? 1 : sp.prec;
    std::size_t zeros = prec > n ? static_cast<std::size_t>(prec - n) : 0;
    const char prefix = prefixof(sp, neg, sign);
    std::size_t body = (prefix ? 1 : 0) + zeros + static_cast<std::size_t>(n);
    field f;
    if (!layout(s, sp, body, sp.zero && sp.prec < 0, f))
        return;
    const char *first = digits + sizeof digits - n;
    putfield(s, f, prefix, f.zeros + zeros, static_cast<std::size_t>(n),
             [first, n](char *o) { std::memcpy(o, first, static_cast<std::size_t>(n)); });
}

namespace {

// A field short enough to be assembled on the stack and written to the
// sink in one piece: most fields are, and small copies are what cost.
struct local {
    char *at;
};

inline void put(local &l, const char *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        *l.at++ = p[i];
}

inline void pad(local &l, char c, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        *l.at++ = c;
}

constexpr std::size_t localsize = 64;

// Digits count significant digits of x from index from on; indices outside
// the held digits are zeros.
template <typename Out>
void putdigits(Out &s, const decimal &x, std::int64_t from, std::size_t count)
{
    while (count > 0 && from < 0) {
        put(s, "0", 1);
        ++from;
        --count;
    }
    // Every digit asked for may have been a leading zero; from is then
    // still below the digits and must not index them.
    if (count == 0)
        return;
    if (from < x.nd) {
        std::size_t held = static_cast<std::size_t>(x.nd - from);
        std::size_t k = held < count ? held : count;
        put(s, x.d + from, k);
        count -= k;
    }
    pad(s, '0', count);
}

// The last held digit that is not a zero, as an index; -1 when none.
int lastnonzero(const decimal &x)
{
    int i = x.nd - 1;
    while (i >= 0 && x.d[i] == '0')
        --i;
    return i;
}

// A real's field, all decided: what puttext writes.
struct realtext {
    const decimal &x;
    const field &f;
    char prefix;
    char style;  // 'f' or 'e'
    bool point;
    std::int64_t intlen, frac;
    const char *expt;
    int explen;
};

template <typename Out>
void puttext(Out &s, const realtext &t)
{
    pad(s, ' ', t.f.before);
    if (t.prefix)
        put(s, &t.prefix, 1);
    pad(s, '0', t.f.zeros);
    if (t.style == 'f') {
        if (t.x.exp >= 0)
            putdigits(s, t.x, 0, static_cast<std::size_t>(t.intlen));
        else
            put(s, "0", 1);
        if (t.point)
            put(s, ".", 1);
        putdigits(s, t.x, t.x.exp + 1, static_cast<std::size_t>(t.frac));
    } else {
        putdigits(s, t.x, 0, 1);
        if (t.point)
            put(s, ".", 1);
        putdigits(s, t.x, 1, static_cast<std::size_t>(t.frac));
        put(s, t.expt, static_cast<std::size_t>(t.explen));
    }
    pad(s, ' ', t.f.after);
}

// %f where its digits can be had in integers, any flags and width. False
// when the slow path must do it.
bool putfixed(sink &s, const spec &sp, double v, std::int64_t prec, char prefix)
{
    fixedparts x;
    if (prec > fastfixeddetail::maxprec || !splitfixed(v, static_cast<int>(prec), x))
        return false;
    const int p = static_cast<int>(prec);
    const int wd = x.wd;
    const bool point = p > 0 || sp.alt;
    const std::size_t plen = prefix ? 1 : 0;
    const std::size_t n = static_cast<std::size_t>(wd + p) + (point ? 1 : 0);
    field f;
    if (!layout(s, sp, plen + n, sp.zero, f))
        return true;
    // The digits, the point and the decimals.
    putfield(s, f, prefix, f.zeros, n, [&](char *o) {
        putcount(o += wd, x.whole, wd);
        if (point)
            *o++ = '.';
        putcount32(o + p, static_cast<std::uint32_t>(x.frac), p);
    });
    return true;
}

}  // namespace

void putreal(sink &s, const spec &sp, double v)
{
    bool upper = sp.conv == 'E' || sp.conv == 'F' || sp.conv == 'G';
    const char prefix = prefixof(sp, std::signbit(v));
    std::size_t plen = prefix ? 1 : 0;

    if (!std::isfinite(v)) {
        const char *t = std::isnan(v) ? (upper ? "NAN" : "nan")
                                      : (upper ? "INF" : "inf");
        field f;
        if (!layout(s, sp, plen + 3, false, f))
            return;
        pad(s, ' ', f.before);
        if (prefix)
            put(s, &prefix, 1);
        put(s, t, 3);
        pad(s, ' ', f.after);
        return;
    }

    // Precisions and the lengths made from them in 64 bits: an int of
    // digits and an exponent stay exact, whatever the width of long.
    std::int64_t prec = sp.prec < 0 ? 6 : sp.prec;
    char style = static_cast<char>(sp.conv | 0x20);
    if (style == 'f' && putfixed(s, sp, v, prec, prefix))
        return;
    decimal x = todecimal(v);
    bool strip = false;
    if (style == 'g') {
        // The style follows from the exponent after rounding to the
        // precision's significant digits.
        std::int64_t p = prec == 0 ? 1 : prec;
        roundhalf(x, p > sigdigits ? sigdigits : static_cast<int>(p));
        if (p > x.exp && x.exp >= -4) {
            style = 'f';
            prec = p - 1 - x.exp;
        } else {
            style = 'e';
            prec = p - 1;
        }
        strip = !sp.alt;
    } else if (style == 'f') {
        std::int64_t keep = x.exp + 1 + prec;
        if (keep < sigdigits)
            roundhalf(x, static_cast<int>(keep));
    } else if (prec + 1 < sigdigits) {
        roundhalf(x, static_cast<int>(prec + 1));
    }

    // Decimals shown: trailing zeros go for %g without '#'.
    std::int64_t frac = prec;
    if (strip) {
        std::int64_t last = lastnonzero(x);
        std::int64_t shown = style == 'f' ? last - x.exp : last;
        frac = shown < 0 ? 0 : (shown < prec ? shown : prec);
    }
    bool point = frac > 0 || sp.alt;

    // The exponent of %e: its sign and at least two digits.
    char expt[8];
    int explen = 0;
    std::int64_t intlen = 1;
    if (style == 'f') {
        intlen = x.exp >= 0 ? x.exp + 1 : 1;
    } else {
        int e = x.exp;
        expt[explen++] = upper ? 'E' : 'e';
        expt[explen++] = e < 0 ? '-' : '+';
        int mag = e < 0 ? -e : e;
        char rev[4];
        int k = 0;
        do {
            rev[k++] = static_cast<char>('0' + mag % 10);
            mag /= 10;
        } while (mag != 0);
        if (k < 2)
            rev[k++] = '0';
        while (k > 0)
            expt[explen++] = rev[--k];
    }

    std::size_t body = plen + static_cast<std::size_t>(intlen) + (point ? 1 : 0)
                       + static_cast<std::size_t>(frac)
                       + static_cast<std::size_t>(explen);
    field f;
    if (!layout(s, sp, body, sp.zero, f))
        return;
    const realtext t{x, f, prefix, style, point, intlen, frac, expt, explen};
    if (std::size_t total = f.before + body + f.zeros + f.after; total <= localsize) {
        char buf[localsize];
        local l{buf};
        puttext(l, t);
        put(s, buf, total);
    } else {
        puttext(s, t);
    }
}

void putstr(sink &s, const spec &sp, const char *str, std::size_t n)
{
    field f;
    if (!layout(s, sp, n, false, f))
        return;
    pad(s, ' ', f.before);
    putlines(s, str, n);
    pad(s, ' ', f.after);
}

void convert(sink &s, const spec &sp, std::va_list &ap)
{
    switch (sp.conv) {
    case 'd': case 'i': {
        long v;
        if (sp.mod == 'l' || sp.mod == 'L') v = va_arg(ap, long);
        else if (sp.mod == 'h') v = static_cast<short>(va_arg(ap, int));
        else v = va_arg(ap, int);
        unsigned long mag = v < 0 ? 0UL - static_cast<unsigned long>(v)
                                  : static_cast<unsigned long>(v);
        putint(s, sp, mag, v < 0, true);
        break;
    }
    case 'u': {
        unsigned long v;
        if (sp.mod == 'l' || sp.mod == 'L') v = va_arg(ap, unsigned long);
        else if (sp.mod == 'h') v = static_cast<unsigned short>(va_arg(ap, unsigned));
        else v = va_arg(ap, unsigned);
        putint(s, sp, v, false, false);
        break;
    }
    case 'c': {
        char c = static_cast<char>(va_arg(ap, int));
        putstr(s, sp, &c, 1);
        break;
    }
    case 's': {
        const char *str = va_arg(ap, const char *);
        if (!str)
            str = sp.prec < 0 || sp.prec >= 6 ? "(null)" : "";
        std::size_t n;
        if (sp.prec < 0) {
            n = std::strlen(str);
        } else {
            // Never read past the precision: the text need not end in time.
            const void *end = std::memchr(str, '\0', static_cast<std::size_t>(sp.prec));
            n = end ? static_cast<std::size_t>(static_cast<const char *>(end) - str)
                    : static_cast<std::size_t>(sp.prec);
        }
        putstr(s, sp, str, n);
        break;
    }
    default:
        putreal(s, sp, va_arg(ap, double));
        break;
    }
}

}  // namespace fmtcore
