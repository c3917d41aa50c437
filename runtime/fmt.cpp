// The printf core: one formatter that writes to a caller's buffer or to a
// stream, and the thin wrappers over it.
#include "runtime/fmt.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "runtime/decimal.h"
#include "runtime/stream.h"

namespace {

// Where the text goes: the first cap - 1 characters into buf, or all of it
// to the stream f. len counts what the whole text needs.
struct sink {
    char *buf;
    std::size_t cap;
    rtfile *f;
    std::size_t len;
    bool failed;
};

void put(sink &s, const char *p, std::size_t n)
{
    if (s.f) {
        if (!s.failed && rtwrite(s.f, p, n) != 0)
            s.failed = true;
    } else if (s.len + 1 < s.cap) {
        std::size_t room = s.cap - 1 - s.len;
        std::memcpy(s.buf + s.len, p, n < room ? n : room);
    }
    s.len += n;
}

void pad(sink &s, char c, std::size_t n)
{
    if (!s.f) {
        if (s.len + 1 < s.cap) {
            std::size_t room = s.cap - 1 - s.len;
            std::memset(s.buf + s.len, c, n < room ? n : room);
        }
        s.len += n;
        return;
    }
    char run[64];
    std::memset(run, c, sizeof run);
    while (n > 0) {
        std::size_t k = n < sizeof run ? n : sizeof run;
        put(s, run, k);
        n -= k;
    }
}

struct spec {
    bool minus, plus, space, alt, zero;
    int width;  // 0 when none
    int prec;   // negative when none
    char mod;   // 0, 'h', 'l' or 'L'
    char conv;
};

// Digits after a flag or a point, saturating at INT_MAX.
int number(const char *&p)
{
    int v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int d = *p - '0';
        v = v > (INT_MAX - d) / 10 ? INT_MAX : v * 10 + d;
    }
    return v;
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

// Parses one conversion after its "%". Stars are noted in widthstar and
// precstar and filled in by the caller. Returns the character after the
// conversion, or null for one this formatter does not handle.
const char *parse(const char *p, spec &s, bool &widthstar, bool &precstar)
{
    s = spec{};
    s.prec = -1;
    widthstar = precstar = false;
    for (;; ++p) {
        if (*p == '-') s.minus = true;
        else if (*p == '+') s.plus = true;
        else if (*p == ' ') s.space = true;
        else if (*p == '#') s.alt = true;
        else if (*p == '0') s.zero = true;
        else break;
    }
    if (*p == '*') {
        widthstar = true;
        ++p;
    } else {
        s.width = number(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            precstar = true;
            ++p;
        } else {
            s.prec = number(p);
        }
    }
    if (*p == 'h' || *p == 'l' || *p == 'L')
        s.mod = *p++;
    s.conv = *p;
    if (!valid(s.mod, s.conv))
        return nullptr;
    return p + 1;
}

// Pads a field of body characters to the width: blanks on the left, blanks
// on the right for '-', or zeros between the prefix and the rest.
struct field {
    std::size_t before;  // blanks before the prefix
    std::size_t zeros;   // zeros after it
    std::size_t after;   // blanks after the body
};

// False, with the sink marked as overflowing, when the field would take
// the text past INT_MAX; nothing of it is then written.
bool layout(sink &out, const spec &s, std::size_t body, bool zeropad, field &f)
{
    f = field{};
    std::size_t w = static_cast<std::size_t>(s.width);
    std::size_t total = body > w ? body : w;
    if (total > INT_MAX - out.len) {
        out.len = std::size_t{INT_MAX} + 1;
        return false;
    }
    if (body >= w)
        return true;
    if (s.minus)
        f.after = w - body;
    else if (zeropad)
        f.zeros = w - body;
    else
        f.before = w - body;
    return true;
}

void putint(sink &s, const spec &sp, unsigned long mag, bool neg, bool sign)
{
    char digits[24];
    static_assert(sizeof digits > 20, "an unsigned long has at most 20 digits");
    int n = 0;
    for (; mag != 0; mag /= 10)
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + mag % 10);
    int prec = sp.prec < 0 ? 1 : sp.prec;
    std::size_t zeros = prec > n ? static_cast<std::size_t>(prec - n) : 0;
    char prefix = 0;
    if (neg) prefix = '-';
    else if (sign && sp.plus) prefix = '+';
    else if (sign && sp.space) prefix = ' ';
    std::size_t body = (prefix ? 1 : 0) + zeros + static_cast<std::size_t>(n);
    field f;
    if (!layout(s, sp, body, sp.zero && sp.prec < 0, f))
        return;
    pad(s, ' ', f.before);
    if (prefix)
        put(s, &prefix, 1);
    pad(s, '0', f.zeros + zeros);
    put(s, digits + sizeof digits - n, static_cast<std::size_t>(n));
    pad(s, ' ', f.after);
}

// Digits count significant digits of x from index from on; indices outside
// the held digits are zeros.
void putdigits(sink &s, const decimal &x, long from, std::size_t count)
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

void putreal(sink &s, const spec &sp, double v)
{
    bool upper = sp.conv == 'E' || sp.conv == 'F' || sp.conv == 'G';
    char prefix = 0;
    if (std::signbit(v)) prefix = '-';
    else if (sp.plus) prefix = '+';
    else if (sp.space) prefix = ' ';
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

    long prec = sp.prec < 0 ? 6 : sp.prec;
    decimal x = todecimal(v);
    char style = static_cast<char>(sp.conv | 0x20);
    bool strip = false;
    if (style == 'g') {
        // The style follows from the exponent after rounding to the
        // precision's significant digits.
        long p = prec == 0 ? 1 : prec;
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
        long keep = x.exp + 1 + prec;
        if (keep < sigdigits)
            roundhalf(x, static_cast<int>(keep));
    } else if (prec + 1 < sigdigits) {
        roundhalf(x, static_cast<int>(prec + 1));
    }

    // Decimals shown: trailing zeros go for %g without '#'.
    long frac = prec;
    if (strip) {
        long last = lastnonzero(x);
        long shown = style == 'f' ? last - x.exp : last;
        frac = shown < 0 ? 0 : (shown < prec ? shown : prec);
    }
    bool point = frac > 0 || sp.alt;

    // The exponent of %e: its sign and at least two digits.
    char expt[8];
    int explen = 0;
    long intlen = 1;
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
    pad(s, ' ', f.before);
    if (prefix)
        put(s, &prefix, 1);
    pad(s, '0', f.zeros);
    if (style == 'f') {
        if (x.exp >= 0)
            putdigits(s, x, 0, static_cast<std::size_t>(intlen));
        else
            put(s, "0", 1);
        if (point)
            put(s, ".", 1);
        putdigits(s, x, x.exp + 1, static_cast<std::size_t>(frac));
    } else {
        putdigits(s, x, 0, 1);
        if (point)
            put(s, ".", 1);
        putdigits(s, x, 1, static_cast<std::size_t>(frac));
        put(s, expt, static_cast<std::size_t>(explen));
    }
    pad(s, ' ', f.after);
}

void putstr(sink &s, const spec &sp, const char *str, std::size_t n)
{
    field f;
    if (!layout(s, sp, n, false, f))
        return;
    pad(s, ' ', f.before);
    put(s, str, n);
    pad(s, ' ', f.after);
}

// Checks the whole format before anything is written, so a refused format
// leaves no partial text behind.
bool checkformat(const char *fmt)
{
    spec sp;
    bool ws, ps;
    for (const char *p = fmt; *p;) {
        if (*p++ != '%')
            continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        p = parse(p, sp, ws, ps);
        if (!p)
            return false;
    }
    return true;
}

void convert(sink &s, spec &sp, std::va_list &ap)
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

int core(sink &s, const char *fmt, std::va_list ap)
{
    if (!checkformat(fmt))
        return -1;
    std::va_list args;
    va_copy(args, ap);
    spec sp;
    bool widthstar, precstar;
    const char *p = fmt;
    while (*p) {
        const char *pct = std::strchr(p, '%');
        std::size_t run = pct ? static_cast<std::size_t>(pct - p) : std::strlen(p);
        put(s, p, run);
        if (!pct)
            break;
        p = pct + 1;
        if (*p == '%') {
            put(s, "%", 1);
            ++p;
            continue;
        }
        p = parse(p, sp, widthstar, precstar);
        if (widthstar) {
            int w = va_arg(args, int);
            if (w < 0) {
                sp.minus = true;
                w = w == INT_MIN ? INT_MAX : -w;
            }
            sp.width = w;
        }
        if (precstar) {
            int pr = va_arg(args, int);
            sp.prec = pr < 0 ? -1 : pr;
        }
        convert(s, sp, args);
        if (s.len > INT_MAX)
            break;
    }
    va_end(args);
    if (s.len > INT_MAX || s.failed)
        return -1;
    return static_cast<int>(s.len);
}

}  // namespace

int rtvsnprintf(char *buf, std::size_t size, const char *fmt, std::va_list ap)
{
    sink s{buf, size, nullptr, 0, false};
    int n = core(s, fmt, ap);
    if (size > 0)
        buf[n < 0 ? 0 : (s.len < size ? s.len : size - 1)] = '\0';
    return n;
}

int rtsnprintf(char *buf, std::size_t size, const char *fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    int n = rtvsnprintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}

int rtvfprintf(rtfile *f, const char *fmt, std::va_list ap)
{
    sink s{nullptr, 0, f, 0, false};
    return core(s, fmt, ap);
}

int rtfprintf(rtfile *f, const char *fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    int n = rtvfprintf(f, fmt, ap);
    va_end(ap);
    return n;
}

int rtprintf(const char *fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    int n = rtvfprintf(rtout, fmt, ap);
    va_end(ap);
    return n;
}
