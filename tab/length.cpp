// Reading lengths and angles. The grammar is checked first and the value
// taken from the C library's strtod only over text the grammar accepted,
// so a decimal reads to the same double as the dialogue's answer.
#include "tab/length.h"

#include <cstdlib>
#include <cstring>

namespace {

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

const char *digits(const char *p)
{
    while (digit(*p))
        ++p;
    return p;
}

// The whole number whose digits run from p to end: exact up to 2^53,
// which holds any fraction a machinist writes.
double whole(const char *p, const char *end)
{
    double v = 0;
    for (; p < end; ++p)
        v = v * 10 + (*p - '0');
    return v;
}

// A fraction n/d at p: its value, and p moved past it; false when p holds
// none (or its denominator is 0).
bool fraction(const char *&p, double &v)
{
    const char *n = p, *nend = digits(n);
    if (nend == n || *nend != '/')
        return false;
    const char *d = nend + 1, *dend = digits(d);
    if (dend == d)
        return false;
    double num = whole(n, nend), den = whole(d, dend);
    if (!(den > 0))
        return false;
    v = num / den;
    p = dend;
    return true;
}

// A decimal at p, with an exponent if one follows: its value, and p moved
// past it; false when p holds none.
bool decimal(const char *&p, double &v)
{
    const char *q = digits(p);
    bool any = q != p;
    if (*q == '.') {
        const char *r = digits(q + 1);
        any |= r != q + 1;
        q = r;
    }
    if (!any)
        return false;
    if (*q == 'e' || *q == 'E') {
        const char *r = q + 1;
        if (*r == '+' || *r == '-')
            ++r;
        const char *s = digits(r);
        if (s != r)
            q = s;
    }
    char *stop;
    v = std::strtod(p, &stop);
    if (stop != q)
        return false;
    p = q;
    return true;
}

// An unsigned number at p: a mixed number (whole, then '-' or blanks, then
// a fraction), a fraction, or a decimal.
bool number(const char *&p, double &v)
{
    const char *w = p, *wend = digits(w);
    if (wend != w && (*wend == '-' || blank(*wend))) {
        const char *f = wend + 1;
        while (blank(*f))
            ++f;
        double part;
        if (fraction(f, part)) {
            v = whole(w, wend) + part;
            p = f;
            return true;
        }
    }
    return fraction(p, v) || decimal(p, v);
}

// A signed number at p, blanks before it skipped.
bool signednumber(const char *&p, double &v)
{
    while (blank(*p))
        ++p;
    bool neg = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!number(p, v))
        return false;
    if (neg)
        v = -v;
    return true;
}

// True when p holds word, then nothing but blanks.
bool endswith(const char *p, const char *word)
{
    while (blank(*p))
        ++p;
    std::size_t n = std::strlen(word);
    if (std::strncmp(p, word, n) != 0)
        return false;
    p += n;
    while (blank(*p))
        ++p;
    return *p == '\0';
}

constexpr double mmperinch = 25.4;

}  // namespace

bool readunit(const char *text, unit &u)
{
    if (std::strcmp(text, "in") == 0)
        u = unit::in;
    else if (std::strcmp(text, "mm") == 0)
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
    double n;
    if (!signednumber(p, n))
        return false;
    unit given = table;
    if (endswith(p, "in") || endswith(p, "\""))
        given = unit::in;
    else if (endswith(p, "mm"))
        given = unit::mm;
    else if (!endswith(p, ""))
        return false;
    if (given == unit::mm && table == unit::in)
        n /= mmperinch;
    else if (given == unit::in && table == unit::mm)
        n *= mmperinch;
    v = n;
    return true;
}

bool readangle(const char *text, double &v)
{
    const char *p = text;
    double n;
    if (!signednumber(p, n) || !(endswith(p, "") || endswith(p, "deg")))
        return false;
    v = n;
    return true;
}
