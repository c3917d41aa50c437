// Formats read and compiled: a conversion's flags, width, precision, size
// and letter, checked against what the formatter handles, and the lane
// each piece takes.
#include "runtime/fmt/compile.h"

#include <climits>
#include <cstring>

#include "runtime/decimal.h"
#include "runtime/fmt/quick.h"

namespace fmtcore {

namespace {

// Digits after a flag or a point; -1 past INT_MAX, where the field alone
// would take the text past what the result can count.
int number(const char *&p)
{
    int v = 0;
    bool over = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int d = *p - '0';
        if (v > (INT_MAX - d) / 10)
            over = true;
        else
            v = v * 10 + d;
    }
    return over ? -1 : v;
}

bool valid(char mod, char conv)
{
    switch (conv) {
    case 'd': case 'i': case 'u':
        return true;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
        return mod != 'h';
    case 'c': case 's':
        return mod == 0;
    default:
        return false;
    }
}

// Parses one conversion after its "%". Stars are noted and filled in from
// the arguments when the conversion is applied. Returns the character
// after the conversion, or null for one this formatter does not handle.
const char *parse(const char *p, spec &s)
{
    s = spec{};
    s.prec = -1;
    for (;; ++p) {
        if (*p == '-') s.minus = true;
        else if (*p == '+') s.plus = true;
        else if (*p == ' ') s.space = true;
        else if (*p == '#') s.alt = true;
        else if (*p == '0') s.zero = true;
        else break;
    }
    if (*p == '*') {
        s.widthstar = true;
        ++p;
    } else if ((s.width = number(p)) < 0) {
        return nullptr;
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            s.precstar = true;
            ++p;
        } else if ((s.prec = number(p)) < 0) {
            return nullptr;
        }
    }
    if (*p == 'h' || *p == 'l' || *p == 'L')
        s.mod = *p++;
    s.conv = *p;
    if (!valid(s.mod, s.conv))
        return nullptr;
    return p + 1;
}

// The most a piece writes when its conversion takes its quick lane: a
// count below 10^8 with its point and sign in the nine lane, one of up to
// 17 digits in the fixed lane, an int's ten digits and sign. False for a
// conversion with no quick lane.
bool quickbound(const rtpiece &pc, std::size_t &bound)
{
    const std::size_t w = static_cast<std::size_t>(pc.cv.width);
    auto atleast = [w](std::size_t n) { return w > n ? w : n; };
    bound = pc.litlen * (pc.lines ? 2 : 1);  // a CR before each LF
    switch (pc.lane) {
    case textonly: return true;
    case nine: bound += atleast(10); return true;
    case fixed: bound += atleast(17 + 1 + 9 + 1); return true;
    case integer: bound += atleast(11); return true;
    default: return false;
    }
}

lane laneof(spec &sp)
{
    if (sp.widthstar || sp.precstar)
        return starred;
    const bool flagless = !sp.minus && !sp.zero && !sp.alt;
    if ((sp.conv | 0x20) == 'f') {
        if (sp.prec < 0)
            sp.prec = 6;  // what %f means without one
        if (!flagless || sp.prec > fastfixeddetail::maxprec)
            return plain;
        return sp.prec >= 1 && sp.prec <= 7 && sp.width >= 9 ? nine : fixed;
    }
    const bool isint = sp.conv == 'd' || sp.conv == 'i' || sp.conv == 'u';
    if (isint && flagless && !sp.plus && !sp.space && sp.prec < 0 && sp.mod == 0)
        return integer;
    return plain;
}

// The pieces of fmt, up to rtmaxpieces; f.rest is where they stopped.
bool compilepieces(rtformat &f, const char *fmt)
{
    const char *p = fmt;
    while (*p) {
        if (f.n == rtmaxpieces) {
            f.rest = p;
            return true;
        }
        rtpiece &pc = f.piece[f.n++];
        pc.lit = p;
        pc.cv = spec{};
        pc.lane = textonly;
        pc.positive = 0;
        pc.scale = 0;
        pc.blankable = 0;
        pc.before = pc.point = pc.after = 0;
        const char *pct = std::strchr(p, '%');
        // The literal runs to the conversion, and takes the first '%' of
        // a pair.
        pc.litlen = !pct ? std::strlen(p) : static_cast<std::size_t>(pct - p) + (pct[1] == '%' ? 1 : 0);
        pc.lines = std::memchr(pc.lit, '\n', pc.litlen) != nullptr;
        if (!pct)
            return true;
        if (pct[1] == '%') {
            p = pct + 2;
            continue;
        }
        p = parse(pct + 1, pc.cv);
        if (!p)
            return false;
        pc.lane = laneof(pc.cv);
        pc.positive = pc.cv.plus ? '+' : pc.cv.space ? ' ' : 0;
        if (pc.lane == nine)
            ninesetup(pc);
    }
    return true;
}

}  // namespace

bool compile(rtformat &f, const char *fmt)
{
    f.n = 0;
    f.rest = nullptr;
    f.bound = 0;
    if (!compilepieces(f, fmt))
        return false;
    std::size_t whole = 0;
    for (int i = 0; i < f.n; ++i) {
        std::size_t b;
        if (!quickbound(f.piece[i], b))
            return true;
        whole += b;
    }
    f.bound = whole;
    return true;
}

bool checkformat(const char *fmt)
{
    rtformat f;
    do {
        if (!compile(f, fmt))
            return false;
        fmt = f.rest;
    } while (fmt);
    return true;
}

}  // namespace fmtcore

bool rtcompile(rtformat &f, const char *fmt)
{
    return fmtcore::compile(f, fmt) && !f.rest;
}
