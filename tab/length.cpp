// Reading lengths and angles. The grammar is checked first; the value is
// then the text's exact number (and, in the other unit, that number times
// or divided by 25.4) rounded once to the nearest double, so a decimal
// reads to the same double as the dialogue's answer and 3/8in in
// millimetres to the same as 9.525.
#include "tab/length.h"

#include <cstring>

#include "tab/exact.h"

namespace {

// Significant digits of a decimal kept exactly; any digit past them that
// is not 0 stands as one more digit 1, which rounds as they would (a
// double's nearest value is decided within 768 digits).
constexpr int maxdigits = 800;
// Digits of each whole number in a fraction or a mixed number.
constexpr int maxterm = 300;
// A decimal's exponent counted no further: past the doubles either way.
constexpr long maxexp = 100000;
// Powers of ten past which a decimal is an infinity or 0 whatever its
// digits: the doubles lie between 10^-324 and 10^309.
constexpr long toolarge = 330, toosmall = -350;

// A number's exact value, num / den.
struct exact {
    exactnum num, den;
};

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const char *digits(const char *p)
{
    while (digit(*p))
        ++p;
    return p;
}

// The whole number at p, of maxterm digits at most; p moved past it.
bool term(const char *&p, exactnum &x)
{
    const char *end = digits(p);
    if (end == p || end - p > maxterm)
        return false;
    exactset(x, 0);
    for (; p < end; ++p)
        exactmuladd(x, 10, static_cast<std::uint32_t>(*p - '0'));
    return true;
}

// A fraction n/d at p, d not 0; p moved past it.
bool fraction(const char *&p, exact &v)
{
    const char *q = p;
    if (!term(q, v.num) || *q != '/')
        return false;
    ++q;
    if (!term(q, v.den) || v.den.n == 0)
        return false;
    p = q;
    return true;
}

// A decimal at p, an exponent after it if one follows; p moved past it.
bool decimal(const char *&p, exact &v)
{
    const char *q = p;
    bool any = false, point = false, sticky = false;
    int kept = 0;
    long e = 0;  // the power of ten the kept digits are scaled by
    exactset(v.num, 0);
    for (;; ++q) {
        if (*q == '.' && !point) {
            point = true;
            continue;
        }
        if (!digit(*q))
            break;
        any = true;
        const auto d = static_cast<std::uint32_t>(*q - '0');
        if (kept == 0 && d == 0) {
            e -= point;
        } else if (kept < maxdigits) {
            exactmuladd(v.num, 10, d);
            ++kept;
            e -= point;
        } else {
            sticky |= d != 0;
            e += !point;
        }
    }
    if (!any)
        return false;
    if (*q == 'e' || *q == 'E') {
        const char *r = q + 1;
        const bool neg = *r == '-';
        if (*r == '+' || *r == '-')
            ++r;
        if (digit(*r)) {
            long x = 0;
            for (; digit(*r); ++r)
                x = x < maxexp ? x * 10 + (*r - '0') : x;
            e += neg ? -x : x;
            q = r;
        }
    }
    p = q;
    if (sticky) {
        exactmuladd(v.num, 10, 1);
        --e;
    }
    exactset(v.den, 1);
    if (kept == 0)
        return true;
    if (kept + e > toolarge) {
        exactset(v.num, 1);
        exactpow10(v.num, static_cast<int>(toolarge));  // an infinity once rounded
    } else if (kept + e < toosmall) {
        exactset(v.num, 0);
    } else if (e >= 0) {
        exactpow10(v.num, static_cast<int>(e));
    } else {
        exactpow10(v.den, static_cast<int>(-e));
    }
    return true;
}

// An unsigned number at p: a mixed number (whole, then '-' or blanks, then
// a fraction), a fraction, or a decimal.
bool number(const char *&p, exact &v)
{
    exactnum w;
    const char *f = p;
    if (term(f, w) && (*f == '-' || blank(*f))) {
        // Blanks between the whole number and the fraction, or one dash
        // and none after it.
        if (*f++ != '-') {
            while (blank(*f))
                ++f;
        }
        if (fraction(f, v)) {
            exactmul(w, v.den);
            exactadd(v.num, w);
            p = f;
            return true;
        }
    }
    return fraction(p, v) || decimal(p, v);
}

// A signed number at p, blanks before it skipped.
bool signednumber(const char *&p, exact &v, bool &neg)
{
    while (blank(*p))
        ++p;
    neg = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    return number(p, v);
}

// True when p holds word, in any case, then nothing but blanks.
bool endswith(const char *p, const char *word)
{
    while (blank(*p))
        ++p;
    for (; *word; ++p, ++word) {
        if (lower(*p) != *word)
            return false;
    }
    while (blank(*p))
        ++p;
    return *p == '\0';
}

// True when text is word, in any case.
bool sameword(const char *text, const char *word)
{
    for (; *word; ++text, ++word) {
        if (lower(*text) != *word)
            return false;
    }
    return *text == '\0';
}

double rounded(const exact &v, bool neg)
{
    const double d = exactratio(v.num, v.den);
    return neg ? -d : d;
}

// 25.4 mm to the inch: 254/10.
constexpr std::uint32_t mmtenths = 254, tenths = 10;

}  // namespace

bool readunit(const char *text, unit &u)
{
    if (sameword(text, "in"))
        u = unit::in;
    else if (sameword(text, "mm"))
        u = unit::mm;
    else
        return false;
    return true;
}

const char *unitname(unit u)
{
    return u == unit::mm ? "mm" : "in";
}

bool readlength(const char *text, unit table, double &v)
{
    const char *p = text;
    exact n;
    bool neg;
    if (!signednumber(p, n, neg))
        return false;
    unit given = table;
    if (endswith(p, "in") || endswith(p, "\""))
        given = unit::in;
    else if (endswith(p, "mm"))
        given = unit::mm;
    else if (!endswith(p, ""))
        return false;
    if (given == unit::mm && table == unit::in) {
        exactmuladd(n.num, tenths, 0);
        exactmuladd(n.den, mmtenths, 0);
    } else if (given == unit::in && table == unit::mm) {
        exactmuladd(n.num, mmtenths, 0);
        exactmuladd(n.den, tenths, 0);
    }
    v = rounded(n, neg);
    return true;
}

bool readangle(const char *text, double &v)
{
    const char *p = text;
    exact n;
    bool neg;
    if (!signednumber(p, n, neg) || !(endswith(p, "") || endswith(p, "deg")))
        return false;
    v = rounded(n, neg);
    return true;
}
