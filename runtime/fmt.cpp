// The printf core: one formatter that writes to a caller's buffer or to a
// stream, and the thin wrappers over it.
#include "runtime/fmt.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/decimal.h"
#include "runtime/pow10.h"
#include "runtime/stream.h"

namespace {

// Where the text goes: the first cap - 1 characters into the caller's
// buffer; or all of it to the stream f, straight into a file's own buffer,
// or through a staging buffer for a console stream, written out when full
// and at the end. [at, end) is the space left; what the whole text needs
// is what lies between base and at plus past, the part written out before
// or left out of a full buffer, less the CRs put before LFs for a file
// that stores "\n" as CR LF.
constexpr std::size_t stagesize = 512;

struct sink {
    char *at;
    char *end;
    char *base;
    std::size_t past;
    std::size_t crs;
    rtfile *f;
    bool direct;  // into the file's own buffer
    bool crlf;
    bool failed;
};

// A buffer of size 0, null or not, is never written: the sink's space is
// then an empty one of its own, so no copy is ever given a null pointer.
sink tobuffer(char *buf, std::size_t cap)
{
    static char none[1];
    if (cap == 0)
        return {none, none, none, 0, 0, nullptr, false, false, false};
    return {buf, buf + cap - 1, buf, 0, 0, nullptr, false, false, false};
}

sink tostream(rtfile *f, char (&stage)[stagesize])
{
    if (!f->fp) {
        char *at = f->buf + f->used;
        return {at, f->buf + rtbufsize, at, 0, 0, f, true, f->text, false};
    }
    return {stage, stage + sizeof stage, stage, 0, 0, f, false, false, false};
}

inline std::size_t length(const sink &s)
{
    return s.past + static_cast<std::size_t>(s.at - s.base) - s.crs;
}

inline std::size_t room(const sink &s)
{
    return static_cast<std::size_t>(s.end - s.at);
}

// Hands what is in the space to the stream, which writes it out, and
// starts again at the space's beginning.
void drain(sink &s)
{
    std::size_t n = static_cast<std::size_t>(s.at - s.base);
    if (s.direct) {
        s.f->used = static_cast<std::size_t>(s.at - s.f->buf);
        if (rtflush(s.f) != 0)
            s.failed = true;
        s.base = s.f->buf + s.f->used;
    } else if (n > 0 && !s.failed && rtwrite(s.f, s.base, n) != 0) {
        s.failed = true;
    }
    s.past += n;
    s.at = s.base;
}

// The slow side of put and pad: the space runs out.
template <typename Fill>
void overflow(sink &s, std::size_t n, Fill fill)
{
    std::size_t done = 0;
    while (done < n) {
        if (s.at == s.end) {
            if (!s.f) {
                s.past += n - done;  // counted, not stored
                return;
            }
            drain(s);
        }
        std::size_t k = n - done < room(s) ? n - done : room(s);
        fill(s.at, done, k);
        s.at += k;
        done += k;
    }
}

inline void put(sink &s, const char *p, std::size_t n)
{
    if (n <= room(s)) {
        std::memcpy(s.at, p, n);
        s.at += n;
        return;
    }
    overflow(s, n, [p](char *to, std::size_t from, std::size_t k) { std::memcpy(to, p + from, k); });
}

inline void pad(sink &s, char c, std::size_t n)
{
    if (n == 0)
        return;
    if (n <= room(s)) {
        std::memset(s.at, c, n);
        s.at += n;
        return;
    }
    overflow(s, n, [c](char *to, std::size_t, std::size_t k) { std::memset(to, c, k); });
}

using spec = rtconv;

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

// Pads a field of body characters to the width: blanks on the left, blanks
// on the right for '-', or zeros between the prefix and the rest.
struct field {
    std::size_t before;  // blanks before the prefix
    std::size_t zeros;   // zeros after it
    std::size_t after;   // blanks after the body
};

// False, with the sink marked as overflowing, when the field would take
// the text past INT_MAX; nothing of it is then written.
inline bool layout(sink &out, const spec &s, std::size_t body, bool zeropad, field &f)
{
    f = field{};
    std::size_t w = static_cast<std::size_t>(s.width);
    std::size_t total = body > w ? body : w;
    const std::size_t len = length(out);
    if (len > INT_MAX || total > INT_MAX - len) {
        out.past = std::size_t{INT_MAX} + 1 + out.crs;  // a length past INT_MAX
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

// A field: blanks, a prefix, zeros, a body of n characters that body(o)
// writes from o on, blanks. It is made where it goes when the space is
// there, else on the stack and copied once: small copies are what cost.
// Only an enormous width takes it piece by piece.
template <typename Body>
void putfield(sink &s, const field &f, char prefix, std::size_t zeros, std::size_t n, Body body)
{
    constexpr std::size_t stacksize = 64;
    const std::size_t plen = prefix ? 1 : 0;
    const std::size_t total = f.before + plen + zeros + n + f.after;
    char stack[stacksize];
    char *out = total <= room(s) ? s.at : total <= sizeof stack ? stack : nullptr;
    if (!out) {
        char text[stacksize];
        if (n > sizeof text)
            return;  // no body here is that long
        body(text);
        pad(s, ' ', f.before);
        put(s, &prefix, plen);
        pad(s, '0', zeros);
        put(s, text, n);
        pad(s, ' ', f.after);
        return;
    }
    char *o = out;
    // The blanks of a right-aligned field, most often a few: sixteen at a
    // stroke where there is room for them, rather than a call that counts.
    // Never into a caller's buffer, whose bytes past the text are its own.
    constexpr char blanks[] = "                ";
    constexpr std::size_t nblanks = sizeof blanks - 1;
    const std::size_t space = out == stack ? sizeof stack : s.f ? room(s) : 0;
    if (f.before <= nblanks && space >= nblanks) {
        std::memcpy(o, blanks, nblanks);
        o += f.before;
    } else {
        for (std::size_t k = 0; k < f.before; ++k)
            *o++ = ' ';
    }
    if (prefix)
        *o++ = prefix;
    for (std::size_t k = 0; k < zeros; ++k)
        *o++ = '0';
    body(o);
    o += n;
    for (std::size_t k = 0; k < f.after; ++k)
        *o++ = ' ';
    if (out == stack)
        put(s, stack, total);
    else
        s.at += total;
}

// The sign or blank before a number's digits, if any.
inline char prefixof(const spec &sp, bool neg, bool sign = true)
{
    return neg ? '-' : sign && sp.plus ? '+' : sign && sp.space ? ' ' : 0;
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
    const char prefix = prefixof(sp, neg, sign);
    std::size_t body = (prefix ? 1 : 0) + zeros + static_cast<std::size_t>(n);
    field f;
    if (!layout(s, sp, body, sp.zero && sp.prec < 0, f))
        return;
    const char *first = digits + sizeof digits - n;
    putfield(s, f, prefix, f.zeros + zeros, static_cast<std::size_t>(n),
             [first, n](char *o) { std::memcpy(o, first, static_cast<std::size_t>(n)); });
}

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

// Two digits at a time, for writing counts.
constexpr char digitpairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// Writes n digits of a count below 2^32 ending just before end, with
// leading zeros; returns where they start.
inline char *putcount32(char *end, std::uint32_t w, int n)
{
    for (; n >= 2; n -= 2) {
        std::memcpy(end -= 2, digitpairs + 2 * (w % 100), 2);
        w /= 100;
    }
    if (n > 0)
        *--end = static_cast<char>('0' + w % 10);
    return end;
}

// The same for any count: what lies above 2^32 in 64-bit arithmetic, the
// rest, most often all of it, in the cheaper 32-bit.
inline char *putcount(char *end, std::uint64_t v, int n)
{
    for (; n >= 2 && v > UINT32_MAX; n -= 2) {
        std::memcpy(end -= 2, digitpairs + 2 * (v % 100), 2);
        v /= 100;
    }
    return putcount32(end, static_cast<std::uint32_t>(v), n);
}

// The decimal digits of v, 0 having one: from its bits, then one
// comparison.
int digitcount(std::uint64_t v)
{
    int bits = 64 - std::countl_zero(v | 1);
    int n = (bits * 1233) >> 12;  // log10(2) is about 1233 / 4096
    return n + (v >= pow10of(n) || n == 0 ? 1 : 0);
}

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

// A right-aligned field of n characters in blanks, made where it goes:
// the blanks are written and the end returned, for the caller to write
// the rest backward from it. Null, with nothing written, when the space
// left does not hold the field or it would take the text past INT_MAX:
// the general path then writes it.
inline char *blankfield(sink &s, std::size_t n, int width)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t total = n > w ? n : w;
    if (total > room(s) || length(s) > INT_MAX - total)
        return nullptr;
    // Eight blanks at a stroke while the field still covers them: what is
    // not a blank is overwritten after.
    constexpr char blanks[] = "        ";
    char *const begin = s.at;
    char *const lead = begin + (total - n);
    char *b = begin;
    for (; b < lead && b + 8 <= begin + total; b += 8)
        std::memcpy(b, blanks, 8);
    for (; b < lead; ++b)
        *b = ' ';
    s.at += total;
    return s.at;
}

// The eight decimal digits of x < 10^8 as characters in a word, the first
// in its lowest byte: the word is split into its two halves of four
// digits, their hundreds, then their tens, each step in every lane at
// once by a multiplication.
inline std::uint64_t eightdigits(std::uint32_t x)
{
    std::uint64_t v = x / 10000 | std::uint64_t{x % 10000} << 32;
    std::uint64_t t = (v * 10486 >> 20) & 0x0000007F0000007F;  // v / 100 for v < 10^4
    v = t | (v - t * 100) << 16;
    t = (v * 103 >> 10) & 0x000F000F000F000F;  // v / 10 for v < 100
    v = t | (v - t * 10) << 8;
    return v | 0x3030303030303030;
}

// A word with its low k bytes set, k from 0 to 7.
inline std::uint64_t lowbytes(int k)
{
    return (std::uint64_t{1} << (8 * k)) - 1;
}

// The report's %f: right-aligned in blanks, no '#', '-' or '0', a
// precision up to 9. False, nothing written, where the general path must
// write it.
inline bool quickfixed(sink &s, const spec &sp, double v)
{
    const int p = sp.prec;
    fixedparts x;
    if (!splitfixed(v, p, x))
        return false;
    const std::uint64_t r = x.count;
    const int wd = x.wd;
    const char prefix = prefixof(sp, std::signbit(v));
    const std::size_t n = static_cast<std::size_t>(wd + p) + (p > 0 ? 1 : 0) + (prefix ? 1 : 0);
    char *const begin = s.at;
    char *end = blankfield(s, n, sp.width);
    if (!end)
        return false;
    // A count of at most eight digits, as the report's are, in a field of
    // nine or more: two overlapping words hold its last nine characters,
    // the eight digits and the point, its leading zeros turned blanks.
    if (std::endian::native == std::endian::little && r < 100000000 && end - begin >= 9
        && p >= 1 && p <= 7) {
        const int zeros = 8 - p - wd;
        const std::uint64_t d = eightdigits(static_cast<std::uint32_t>(r))
                                - (lowbytes(zeros) & 0x1010101010101010);  // '0' - ' '
        const std::uint64_t w = (d >> 8 & lowbytes(7 - p)) | std::uint64_t{'.'} << 8 * (7 - p)
                                | (d & ~lowbytes(8 - p));
        std::memcpy(end - 9, &d, 8);
        std::memcpy(end - 8, &w, 8);
        if (prefix)
            end[-p - 2 - wd] = prefix;
        return true;
    }
    end = putcount32(end, static_cast<std::uint32_t>(x.frac), p);
    if (p > 0)
        *--end = '.';
    end = putcount(end, x.whole, wd);
    if (prefix)
        *--end = prefix;
    return true;
}

// A plain %d, %i or %u of an int: right-aligned in blanks, no flag or
// precision.
inline bool quickint(sink &s, const spec &sp, unsigned mag, bool neg)
{
    const int nd = digitcount(mag);
    char *end = blankfield(s, static_cast<std::size_t>(nd) + (neg ? 1 : 0), sp.width);
    if (!end)
        return false;
    end = putcount32(end, mag, nd);
    if (neg)
        *--end = '-';
    return true;
}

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

// Text that may hold line ends: literal text, strings and characters. A
// file that stores "\n" as CR LF gets its CR here: nothing else the
// formatter writes is a line end.
void putlines(sink &s, const char *p, std::size_t n)
{
    if (!s.crlf) {
        put(s, p, n);
        return;
    }
    // Most text between conversions is a few characters.
    if (constexpr std::size_t shorttext = 16; n <= shorttext && 2 * n <= room(s)) {
        char *o = s.at;
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] == '\n') {
                *o++ = '\r';
                ++s.crs;
            }
            *o++ = p[i];
        }
        s.at = o;
        return;
    }
    while (n > 0) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', n));
        const std::size_t run = nl ? static_cast<std::size_t>(nl - p) : n;
        put(s, p, run);
        if (!nl)
            return;
        put(s, "\r\n", 2);
        ++s.crs;
        p = nl + 1;
        n -= run + 1;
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

// How apply takes a piece: its text alone; the report's two conversions,
// each with a quick lane that writes the common field in place; any other
// conversion; one with a star, whose width or precision comes first.
enum lane : unsigned char { textonly, fixed, integer, plain, starred };

lane laneof(spec &sp)
{
    if (sp.widthstar || sp.precstar)
        return starred;
    const bool flagless = !sp.minus && !sp.zero && !sp.alt;
    if ((sp.conv | 0x20) == 'f') {
        if (sp.prec < 0)
            sp.prec = 6;  // what %f means without one
        return flagless && sp.prec <= fastfixeddetail::maxprec ? fixed : plain;
    }
    const bool isint = sp.conv == 'd' || sp.conv == 'i' || sp.conv == 'u';
    if (isint && flagless && !sp.plus && !sp.space && sp.prec < 0 && sp.mod == 0)
        return integer;
    return plain;
}

// Compiles fmt up to rtmaxpieces pieces; f.rest is where it stopped.
// False at a conversion this formatter does not handle.
bool compile(rtformat &f, const char *fmt)
{
    f.n = 0;
    f.rest = nullptr;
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
        const char *pct = std::strchr(p, '%');
        if (!pct) {
            pc.litlen = std::strlen(p);
            return true;
        }
        if (pct[1] == '%') {
            // The literal takes the first '%' of the pair.
            pc.litlen = static_cast<std::size_t>(pct + 1 - p);
            p = pct + 2;
            continue;
        }
        pc.litlen = static_cast<std::size_t>(pct - p);
        p = parse(pct + 1, pc.cv);
        if (!p)
            return false;
        pc.lane = laneof(pc.cv);
    }
    return true;
}

// Checks a whole format without keeping what it compiled.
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

// Applies the compiled pieces; false once the text has passed INT_MAX.
bool apply(sink &s, const rtformat &f, std::va_list &args)
{
    for (int i = 0; i < f.n; ++i) {
        const rtpiece &pc = f.piece[i];
        if (pc.litlen)
            putlines(s, pc.lit, pc.litlen);
        switch (pc.lane) {
        case textonly:
            continue;
        case fixed: {
            const double v = va_arg(args, double);
            if (quickfixed(s, pc.cv, v))
                continue;
            putreal(s, pc.cv, v);
            break;
        }
        case integer: {
            if (pc.cv.conv == 'u') {
                const unsigned v = va_arg(args, unsigned);
                if (quickint(s, pc.cv, v, false))
                    continue;
                putint(s, pc.cv, v, false, false);
            } else {
                const int v = va_arg(args, int);
                const unsigned mag = v < 0 ? 0U - static_cast<unsigned>(v) : static_cast<unsigned>(v);
                if (quickint(s, pc.cv, mag, v < 0))
                    continue;
                putint(s, pc.cv, mag, v < 0, true);
            }
            break;
        }
        case plain:
            convert(s, pc.cv, args);
            break;
        default: {
            spec sp = pc.cv;
            if (sp.widthstar) {
                int w = va_arg(args, int);
                if (w == INT_MIN) {
                    // A width of 2^31, left-aligned: past INT_MAX.
                    s.past = std::size_t{INT_MAX} + 1 + s.crs;
                    return false;
                }
                if (w < 0) {
                    sp.minus = true;
                    w = -w;
                }
                sp.width = w;
            }
            if (sp.precstar) {
                int pr = va_arg(args, int);
                sp.prec = pr < 0 ? -1 : pr;
            }
            convert(s, sp, args);
            break;
        }
        }
        if (length(s) > INT_MAX)
            return false;
    }
    return true;
}

int finish(sink &s)
{
    if (s.direct) {
        // The text stays in the file's buffer, written out with the rest.
        s.f->used = static_cast<std::size_t>(s.at - s.f->buf);
        s.failed = s.failed || s.f->failed;
    } else if (s.f) {
        drain(s);
    }
    const std::size_t len = length(s);
    if (len > INT_MAX || s.failed)
        return -1;
    return static_cast<int>(len);
}

// A format text: compiled on the fly, a piece at a time for a long one,
// and checked whole before anything is written, so a refused format
// leaves no partial text behind.
int core(sink &s, const char *fmt, std::va_list ap)
{
    rtformat f;
    if (!compile(f, fmt) || (f.rest && !checkformat(f.rest)))
        return -1;
    std::va_list args;
    va_copy(args, ap);
    while (apply(s, f, args) && f.rest)
        compile(f, f.rest);
    va_end(args);
    return finish(s);
}

// A compiled format, its arguments taken straight from the caller's own
// list: no copy of it, which right after va_start costs a stalled load.
int compiled(sink &s, const rtformat &f, std::va_list &ap)
{
    apply(s, f, ap);
    return finish(s);
}

// The terminator of a buffer sink: after the text, or at the start of a
// refused one.
void terminate(char *buf, std::size_t size, const sink &s, int n)
{
    if (size > 0)
        buf[n < 0 ? 0 : s.at - buf] = '\0';
}

}  // namespace

bool rtcompile(rtformat &f, const char *fmt)
{
    return compile(f, fmt) && !f.rest;
}

int rtvsnprintf(char *buf, std::size_t size, const char *fmt, std::va_list ap)
{
    sink s = tobuffer(buf, size);
    int n = core(s, fmt, ap);
    terminate(buf, size, s, n);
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

int rtcsnprintf(char *buf, std::size_t size, const rtformat *f, ...)
{
    std::va_list ap;
    va_start(ap, f);
    sink s = tobuffer(buf, size);
    int n = compiled(s, *f, ap);
    va_end(ap);
    terminate(buf, size, s, n);
    return n;
}

int rtvfprintf(rtfile *f, const char *fmt, std::va_list ap)
{
    char stage[stagesize];
    sink s = tostream(f, stage);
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

int rtcfprintf(rtfile *file, const rtformat *f, ...)
{
    std::va_list ap;
    va_start(ap, f);
    char stage[stagesize];
    sink s = tostream(file, stage);
    int n = compiled(s, *f, ap);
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
