// The display's value text: the working format, the fewest decimals, the
// engineering form and the thousands separators.
#include "valueio/vtext.h"

#include <cmath>
#include <cstring>

#include "runtime/fmt.h"
#include "valueio/convspec.h"
#include "valueio/tens.h"
#include "valueio/valueio.h"

namespace {

using ext = long double;

// A format being built; over is set once a piece did not fit.
struct fmtbuf {
    char s[fmtsize];
    std::size_t n;
    bool over;
};

void add(fmtbuf &f, const char *p, std::size_t len)
{
    if (f.over || len >= fmtsize - f.n) {
        f.over = true;
        return;
    }
    std::memcpy(f.s + f.n, p, len);
    f.n += len;
    f.s[f.n] = '\0';
}

void add(fmtbuf &f, const char *p)
{
    add(f, p, std::strlen(p));
}

// The characters literal text stands for once printed: "%%" is one.
// False when it holds a '%' that would start a conversion.
bool literal(const char *p, std::size_t len, std::size_t &shown)
{
    shown = 0;
    for (std::size_t i = 0; i < len; ++i, ++shown) {
        if (p[i] == '%' && (i + 1 >= len || p[++i] != '%'))
            return false;
    }
    return true;
}

// The modifier and letter that match the value each code reads.
constexpr const char *letters[] = {"c", "s", "hd", "hu", "d", "u", "ld", "lu"};

int print(char (&text)[valsize], const char *format, const void *value, signed char code)
{
    switch (code) {
    case cf_char: return rtsnprintf(text, valsize, format, int{*static_cast<const signed char *>(value)});
    case cf_string: return rtsnprintf(text, valsize, format, static_cast<const char *>(value));
    case cf_short: return rtsnprintf(text, valsize, format, int{*static_cast<const short *>(value)});
    case cf_ushort: return rtsnprintf(text, valsize, format, int{*static_cast<const unsigned short *>(value)});
    case cf_int: return rtsnprintf(text, valsize, format, *static_cast<const int *>(value));
    case cf_uint: return rtsnprintf(text, valsize, format, *static_cast<const unsigned *>(value));
    case cf_long: return rtsnprintf(text, valsize, format, *static_cast<const long *>(value));
    case cf_ulong: return rtsnprintf(text, valsize, format, *static_cast<const unsigned long *>(value));
    case cf_float: return rtsnprintf(text, valsize, format, double{*static_cast<const float *>(value)});
    default: return rtsnprintf(text, valsize, format, *static_cast<const double *>(value));
    }
}

bool fits(int len)
{
    return len >= 0 && static_cast<std::size_t>(len) < valsize;
}

// Mantissa and exponent of the engineering form, the mantissa in the
// value's own type, each product rounded to it where it is stored.
template <typename T>
void engineer(T v, double &mant, int &exp)
{
    exp = 0;
    T m = 0;
    if (v != 0) {
        ext mag = std::fabs(ext{v});
        exp = floorlog10(static_cast<double>(mag));
        // Below the normal doubles a power of ten for the scale overflows
        // a double; the extended one does not.
        ext scale = -exp <= 308 ? ext{tenpow(-exp)} : tenpowl(-exp);
        m = static_cast<T>(mag * scale);
        while (exp % 3 != 0 || m < 1) {
            m = static_cast<T>(10 * ext{m});
            --exp;
        }
        if (v < 0)
            m = -m;
    }
    mant = m;
}

// Rebuilds text in engineering form with the tail that follows the float
// letter; returns its length and the end of the mantissa in numend, or -1.
int engform(char (&text)[valsize], const void *value, const char *tail, signed char code,
            std::size_t &numend)
{
    std::size_t shown;
    if (!literal(tail, std::strlen(tail), shown))
        return -1;
    double mant;
    int exp;
    int n;
    if (code == cf_float) {
        engineer(*static_cast<const float *>(value), mant, exp);
        float m = static_cast<float>(mant);
        n = ndec(&m, "f");
    } else {
        engineer(*static_cast<const double *>(value), mant, exp);
        n = ndec(&mant, "lf");
    }
    fmtbuf f{};
    char prec[8];
    rtsnprintf(prec, sizeof prec, "%%.%d", n);
    add(f, prec);
    add(f, code == cf_float ? "f" : "lf");
    add(f, " E%-d");
    add(f, tail);
    if (f.over)
        return -1;
    int len = rtsnprintf(text, valsize, f.s, mant, exp);
    if (!fits(len))
        return -1;
    // The mantissa, a finite number, has no blank: its text ends at " E".
    numend = static_cast<std::size_t>(std::strstr(text, " E") - text);
    return len;
}

// Commas between the integer digits of the number text [start, end).
int group(char (&text)[valsize], int len, std::size_t start, std::size_t end)
{
    auto isdig = [](char c) { return c >= '0' && c <= '9'; };
    const char *dot = static_cast<const char *>(std::memchr(text + start, '.', end - start));
    long units;
    if (dot) {
        units = dot - text - 1;
    } else {
        units = static_cast<long>(end) - 1;
        while (units >= static_cast<long>(start) && !isdig(text[units]))
            --units;
        if (units < static_cast<long>(start))
            return len;
    }
    // Count first, so a text that would outgrow its buffer is refused
    // before anything moves.
    int extra = 0;
    for (long pos = units - 2; pos > static_cast<long>(start); pos -= 3)
        extra += isdig(text[pos - 1]);
    if (!fits(len + extra))
        return -1;
    for (long pos = units - 2; pos > static_cast<long>(start); pos -= 3) {
        if (!isdig(text[pos - 1]))
            continue;
        std::memmove(text + pos + 1, text + pos, static_cast<std::size_t>(len - pos + 1));
        text[pos] = ',';
        ++len;
    }
    return len;
}

}  // namespace

int vtext(char (&text)[valsize], const void *value, const char *spec, signed char code)
{
    text[0] = '\0';
    convspec p;
    if (!takeapart(spec, code, p))
        return -1;
    const bool real = p.letter != nullptr;
    const bool fewest = real && !p.percent;
    // A '*' would take a width or precision the display does not pass;
    // the fewest decimals build their format anew and drop it.
    if (p.star && !fewest)
        return -1;
    std::size_t preshown, postshown;
    if (!literal(p.pre, p.prelen, preshown) || !literal(p.post, std::strlen(p.post), postshown))
        return -1;

    fmtbuf f{};
    if (fewest) {
        // Nothing before the float letter carries over: the precision is
        // the fewest decimals, the modifier of a double always "l".
        char prec[8];
        rtsnprintf(prec, sizeof prec, "%%.%d", ndec(value, spec));
        add(f, prec);
    } else {
        add(f, p.pre, p.prelen);
        add(f, "%");
        add(f, p.opts, p.optlen);
    }
    if (real) {
        add(f, code == cf_double ? "l" : "");
        add(f, p.letter, 1);
    } else {
        add(f, letters[code]);
    }
    add(f, p.post);
    if (f.over)
        return -1;

    int len = print(text, f.s, value, code);
    if (!fits(len))
        return -1;
    std::size_t start = preshown;
    std::size_t end = static_cast<std::size_t>(len) - postshown;

    if (real) {
        double v = code == cf_float ? double{*static_cast<const float *>(value)}
                                    : *static_cast<const double *>(value);
        if (std::isfinite(v) && (std::memchr(text + start, 'e', end - start)
                                 || std::memchr(text + start, 'E', end - start))) {
            len = engform(text, value, p.post, code, end);
            if (len < 0)
                return -1;
            start = 0;
        }
    }
    if (code >= cf_int)
        len = group(text, len, start, end);
    return len;
}

int vput(const char *label, const char *text, const char *spec)
{
    if (*label)
        rtprintf("%s = ", label);
    if (std::strchr(spec, '\n') && !std::strchr(text, '\n'))
        return rtprintf("%s\n", text);
    return rtprintf("%s", text);
}
