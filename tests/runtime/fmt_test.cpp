// The printf family: the rounding rule for reals, agreement with the C
// library away from ties, bounds of the buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "runtime/fmt.h"
#include "runtime/stream.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr char canary = '\x5a';

// Formats into a buffer with a canary after it, checking both the canary
// and the terminator.
template <typename... Args>
std::string fmt(const char *format, Args... args)
{
    char buf[512];
    std::memset(buf, canary, sizeof buf);
    int n = rtsnprintf(buf, sizeof buf - 1, format, args...);
    EXPECT_EQ(buf[sizeof buf - 1], canary) << format;
    if (n < 0)
        return "<refused>";
    EXPECT_EQ(std::strlen(buf), static_cast<std::size_t>(n)) << format;
    return buf;
}

struct realcase {
    const char *format;
    double value;
    const char *text;
};

// Rounding at ties and at 16 digits, where this rule and the C library's
// part; then notation, flags and specials.
const realcase reals[] = {
    {"%.3f", 0.0625, "0.063"},      // exact binary tie
    {"%.4f", 0.03125, "0.0313"},
    {"%.2f", 2.675, "2.68"},        // below half in binary, a tie at 16 digits
    {"%.3f", 1.0005, "1.001"},
    {"%.3f", 1234567.8905, "1234567.891"},
    {"%.0f", 0.5, "1"},
    {"%.0f", 2.5, "3"},
    {"%.0f", 0.49999999999999994, "0"},  // just below a half at 16 digits too
    {"%.1e", 12500.0, "1.3e+04"},   // mantissa tie
    {"%.2g", 0.125, "0.13"},        // %g tie
    {"%09.3f", -0.0625, "-0000.063"},
    {"% .3f", 0.0625, " 0.063"},
    {"%.3f", -0.0004, "-0.000"},    // negative rounding to zero keeps its sign
    {"%+9.3f", -0.0, "   -0.000"},
    {"%+9.3f", 0.0, "   +0.000"},
    {"%.20f", 0.1, "0.10000000000000000000"},  // digits past the 16th are zeros
    {"%.17e", 1.0 / 3, "3.33333333333333300e-01"},
    {"%f", 1.2345678901234567e21, "1234567890123457000000.000000"},
    {"%.7g", 1234567.0, "1234567"},
    {"%g", 1234567.0, "1.23457e+06"},
    {"%g", 0.00001, "1e-05"},
    {"%g", 0.0001, "0.0001"},
    {"%g", 999999.5, "1e+06"},      // the carry changes the style
    {"%.3g", 9.9996, "10"},
    {"%#.0f", 3.0, "3."},
    {"%#g", 1.0, "1.00000"},
    {"%#.0e", 3.0, "3.e+00"},
    {"%G", 1e-10, "1E-10"},
    {"%.3f", 9.9996, "10.000"},     // carry grows a digit
    {"%.2e", 9.996, "1.00e+01"},    // carry raises the exponent
    {"%.0f", 0.0004, "0"},
    {"%.2f", 1e-5, "0.00"},         // every decimal shown is a leading zero
    {"%.0lf", 0.02, "0"},
    {"%.3f", 0.0005, "0.001"},      // rounds up from below the first shown digit
    {"%e", 0.0, "0.000000e+00"},
    {"%g", 0.0, "0"},
    {"%e", 1e-300, "1.000000e-300"},
    {"%-10.2f|", 1.5, "1.50      |"},
    {"%+.1f", 2.25, "+2.3"},
    {"%010.2e", -1.5, "-01.50e+00"},
    {"%Lf", 1.5, "1.500000"},       // L takes a double here
    {"%lG", 0.000012345, "1.2345E-05"},
    {"%.3f", HUGE_VAL, "inf"},
    {"%E", std::nan(""), "NAN"},
    {"%-6f|", -HUGE_VAL, "-inf  |"},
    {"%06F", HUGE_VAL, "   INF"},  // no zero padding for infinities
    {"%+f", HUGE_VAL, "+inf"},
};

TEST(RealText, RoundingAndNotation)
{
    for (const realcase &c : reals)
        EXPECT_EQ(fmt(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(RealText, LargestDoubleInFullAndStar)
{
    std::string t = fmt("%.0f", std::numeric_limits<double>::max());
    EXPECT_EQ(t, "17976931348623160" + std::string(292, '0'));
    EXPECT_EQ(fmt("%*.*f|", -8, 2, 1.005), "1.01    |");
    EXPECT_EQ(fmt("%.*f", -1, 0.5), "0.500000");  // a negative precision is none
}

struct intcase {
    const char *format;
    long value;
    const char *text;
};

TEST(IntegerText, AsTheCLibrary)
{
    const intcase cases[] = {
        {"%d", 0, "0"},
        {"%.0d", 0, ""},
        {"%+.0d", 0, "+"},
        {"%05d", -42, "-0042"},
        {"%-05d", 42, "42   "},  // the minus flag beats the zero flag
        {"%-5d|", 42, "42   |"},
        {"%05.3d", 7, "  007"},  // a precision turns off zero padding
        {"% d", 5, " 5"},
        {"%hd", 70000, "4464"},  // h narrows to a short
        {"%hu", -1, "65535"},
#if LONG_MAX > INT_MAX  // a long of 64 bits, not Windows' 32
        {"%ld", -9223372036854775807L - 1, "-9223372036854775808"},
        {"%Ld", 1234567890123L, "1234567890123"},
        {"%lu", -1, "18446744073709551615"},
#endif
        {"%i", -7, "-7"},
    };
    for (const intcase &c : cases) {
        std::string got = c.format[1] == 'l' || c.format[1] == 'L'
                              ? fmt(c.format, c.value)
                              : fmt(c.format, static_cast<int>(c.value));
        EXPECT_EQ(got, c.text) << c.format;
    }
    EXPECT_EQ(fmt("%5c|%-3c|", 'x', 'y'), "    x|y  |");
    EXPECT_EQ(fmt("%.2s|%5s|%-4s|", "abc", "ab", "a"), "ab|   ab|a   |");
    EXPECT_EQ(fmt("100%%%s", ""), "100%");
}

TEST(Formats, RefusedNotGuessed)
{
    for (const char *f : {"%x", "%o", "%p", "%n", "%lld", "%hhd", "%hf", "%lc", "%ls", "%", "%5"})
        EXPECT_EQ(fmt(f, 1), "<refused>") << f;
    // A refused format writes nothing, not even what stood before it.
    char buf[16] = "unchanged";
    EXPECT_LT(rtsnprintf(buf, sizeof buf, "text %x", 1), 0);
    EXPECT_STREQ(buf, "");
}

TEST(Bounds, NeverPastTheSize)
{
    char buf[8];
    std::memset(buf, canary, sizeof buf);
    EXPECT_EQ(rtsnprintf(buf, 5, "%s", "abcdefgh"), 8);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(buf[5], canary);

    std::memset(buf, canary, sizeof buf);
    EXPECT_EQ(rtsnprintf(buf, 0, "%d", 12345), 5);
    EXPECT_EQ(buf[0], canary);

    std::memset(buf, canary, sizeof buf);
    EXPECT_EQ(rtsnprintf(buf, 1, "%.3f", 1.0), 5);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], canary);

    std::memset(buf, canary, sizeof buf);
    EXPECT_EQ(rtsnprintf(buf, 6, "%.300f", 1.0), 302);
    EXPECT_STREQ(buf, "1.000");
    EXPECT_EQ(buf[6], canary);
}

TEST(Bounds, TextOfTheBuffersSizeAndOneLess)
{
    // size - 1 characters fit with their terminator; size characters lose
    // their last one to it. Either way the canary stays.
    for (std::size_t len : {15u, 16u}) {
        char buf[16 + 1];
        std::memset(buf, canary, sizeof buf);
        std::string text(len, 'x');
        EXPECT_EQ(rtsnprintf(buf, 16, "%s", text.c_str()), static_cast<int>(len));
        EXPECT_EQ(std::string(buf), std::string(15, 'x')) << len;
        EXPECT_EQ(buf[16], canary) << len;
    }
}

// Fields of the general path (reals with '#', %e, %g, long strings) and of
// the quick ones, alone and after other text, into every size of buffer
// from 0 to past the text: the text cut at size - 1, terminated, and every
// byte past the size as it was.
TEST(Bounds, FieldsIntoSmallBuffersKeepTheBytesPastTheSize)
{
    struct piece {
        const char *fmt;
        double v;
        const char *want;
    } pieces[] = {
        {"%#.3f", 2.5, "2.500"},
        {"ab%#12.4f|", -1.0 / 3, "ab     -0.3333|"},
        {"%-14.5e|", 12345.678, "1.23457e+04   |"},
        {"x=%+010.2e", 0.000123, "x=+01.23e-04"},
        {"%20.10g", 1.0 / 7, "        0.1428571429"},
        {"%.300f", 1.0, nullptr},  // a body longer than any stack field
        {"pre %9.3f", 0.0625, "pre     0.063"},
        {"%g%g", 1e100, "1e+1001e+100"},
    };
    for (const piece &p : pieces) {
        const char *volatile fmt = p.fmt;
        std::string full(512, '\0');
        const int len = rtsnprintf(full.data(), full.size(), fmt, p.v, p.v);
        ASSERT_GT(len, 0) << p.fmt;
        full.resize(static_cast<std::size_t>(len));
        if (p.want) {
            EXPECT_EQ(full, p.want);
        }
        for (std::size_t size = 0; size <= full.size() + 2; ++size) {
            std::vector<char> buf(size + 8, canary);
            EXPECT_EQ(rtsnprintf(buf.data(), size, fmt, p.v, p.v), len) << p.fmt << " " << size;
            if (size > 0) {
                const std::size_t kept = std::min(size - 1, full.size());
                EXPECT_EQ(std::string(buf.data(), kept), full.substr(0, kept)) << p.fmt << " " << size;
                EXPECT_EQ(buf[kept], '\0') << p.fmt << " " << size;
            }
            for (std::size_t i = size; i < buf.size(); ++i)
                ASSERT_EQ(buf[i], canary) << p.fmt << " size " << size << " byte " << i;
        }
    }
}

TEST(Bounds, NullTextsOverlongTextsAndThePieceLimit)
{
    // A null string, as the C library shows it: whole, or nothing where
    // the precision cannot hold it.
    const char *none = nullptr;
    const char *volatile s = "%s|%.6s|%.5s|%8s|%-7s|";
    char buf[64];
    EXPECT_EQ(rtsnprintf(buf, sizeof buf, s, none, none, none, none, none), 32);
    EXPECT_STREQ(buf, "(null)|(null)||  (null)|(null) |");

    // A text that passes INT_MAX after some of it was written: the result
    // is negative and the buffer holds an empty text.
    std::memset(buf, canary, sizeof buf);
    const char *volatile over = "%s%2147483647d";
    EXPECT_LT(rtsnprintf(buf, sizeof buf, over, "ab", 1), 0);
    EXPECT_EQ(buf[0], '\0');

    // The compiled form holds rtmaxpieces pieces, and no more; the on the
    // fly form takes any number.
    std::string pieces, text;
    for (int i = 0; i < rtmaxpieces; ++i) {
        pieces += "%c";
        text += 'a';
    }
    rtformat f;
    ASSERT_TRUE(rtcompile(f, pieces.c_str()));
    char out[64];
    EXPECT_EQ(rtcsnprintf(out, sizeof out, &f, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
                          'a', 'a', 'a', 'a', 'a', 'a'),
              rtmaxpieces);
    EXPECT_EQ(std::string(out), text);
    // Text after the last conversion is a piece of its own.
    EXPECT_FALSE(rtcompile(f, (pieces + "tail").c_str()));
    EXPECT_TRUE(rtcompile(f, (pieces.substr(2) + "tail").c_str()));
    EXPECT_FALSE(rtcompile(f, (pieces + "%c").c_str()));
    const char *volatile seventeen = "%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c";
    EXPECT_EQ(rtsnprintf(out, sizeof out, seventeen, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
                         'a', 'a', 'a', 'a', 'a', 'a', 'a', 'b'),
              17);
    EXPECT_EQ(std::string(out), text + "b");
}

// A width or a precision past INT_MAX needs a text longer than the result
// can count: a negative result and nothing written, as C's snprintf gives.
// At INT_MAX itself the text fits, and its length comes back. The same in
// every system, whatever the width of its long.
struct boundcase {
    const char *fmt;
    int arg;       // for %d and %s (as a text of one character)
    double real;   // for the reals
    int result;
};

const boundcase bounds[] = {
    {"%2147483647d", 1, 0, INT_MAX},
    {"%2147483646d", 1, 0, 2147483646},
    {"%2147483648d", 1, 0, -1},
    {"%99999999999d", 1, 0, -1},
    {"%99999999999999999999999999d", 1, 0, -1},
    {"%2147483648s", 0, 0, -1},
    {"%2147483647s", 0, 0, INT_MAX},
    {"%.2147483647d", 1, 0, INT_MAX},
    {"%.2147483648d", 1, 0, -1},
    {"%2147483647d%d", 1, 0, -1},  // the second field passes INT_MAX
    {"%.2147483648f", 0, 1.0, -1},
    {"%.2147483640f", 0, 1.0, 2147483642},
    {"%.2147483647e", 0, 1.0, -1},
    // %g strips its zeros: the precision only bounds the digits.
    {"%.2147483647g", 0, 0.001, 5},
    {"%#.2147483647g", 0, 0.001, -1},
};

TEST(Bounds, WidthsAndPrecisionsPastIntMax)
{
    for (const boundcase &c : bounds) {
        // Not literals, so the compiler's own check does not stop them.
        const char *volatile fmt = c.fmt;
        const bool real = std::strpbrk(c.fmt, "efg") != nullptr;
        const bool text = std::strchr(c.fmt, 's') != nullptr;
        char buf[8];
        std::memset(buf, '#', sizeof buf);
        int n = real ? rtsnprintf(buf, 6, fmt, c.real)
                : text ? rtsnprintf(buf, 6, fmt, "x")
                       : rtsnprintf(buf, 6, fmt, c.arg, 2);
        EXPECT_EQ(n, c.result) << c.fmt;
        if (c.result < 0) {
            EXPECT_EQ(buf[0], '\0') << c.fmt;
        }
        EXPECT_EQ(std::string(buf + 6, 2), "##") << c.fmt;  // past the size
        // Measured with no buffer at all.
        int m = real ? rtsnprintf(nullptr, 0, fmt, c.real)
                : text ? rtsnprintf(nullptr, 0, fmt, "x")
                       : rtsnprintf(nullptr, 0, fmt, c.arg, 2);
        EXPECT_EQ(m, c.result) << c.fmt;
        // Compiled: a width or precision past INT_MAX is refused at once.
        rtformat f;
        const bool compiled = rtcompile(f, c.fmt);
        if (std::strstr(c.fmt, "2147483648") || std::strstr(c.fmt, "99999999999")) {
            EXPECT_FALSE(compiled) << c.fmt;
        } else if (!real && !text) {
            EXPECT_EQ(rtcsnprintf(nullptr, 0, &f, c.arg, 2), c.result) << c.fmt;
        }
    }
    // A star width of INT_MIN is a left-aligned width of 2^31.
    const char *volatile star = "%*d";
    EXPECT_LT(rtsnprintf(nullptr, 0, star, INT_MIN, 1), 0);
    EXPECT_EQ(rtsnprintf(nullptr, 0, star, -INT_MAX, 1), INT_MAX);
    // Measuring an ordinary text with a null buffer.
    EXPECT_EQ(rtsnprintf(nullptr, 0, "%d and %s", 12345, "more"), 14);
    const char *volatile empty = "%s";
    EXPECT_EQ(rtsnprintf(nullptr, 0, empty, ""), 0);
}

// The 16-digit text of v, from the C library (correctly rounded, ties to
// even), as digits and an exponent.
struct digits16 {
    char d[16];
    int exp;
};

digits16 sixteen(double v)
{
    char t[32];
    std::snprintf(t, sizeof t, "%.15e", std::fabs(v));
    digits16 x{};
    x.d[0] = t[0];
    std::memcpy(x.d + 1, t + 2, 15);
    x.exp = std::atoi(t + 18);
    return x;
}

// Whether cutting the 16 digits to keep leaves exactly one half.
bool tie(const digits16 &x, int keep)
{
    if (keep < 0 || keep >= 16 || x.d[keep] != '5')
        return false;
    for (int i = keep + 1; i < 16; ++i)
        if (x.d[i] != '0')
            return false;
    return true;
}

// Away from ties at 16 digits, the rule and the C library agree on every
// real shown with at most 16 significant digits.
TEST(RealText, AgreesWithCLibraryAwayFromTies)
{
    std::mt19937_64 rng(20261222);
    const char *flagsets[] = {"", "-", "+", " ", "#", "0", "+0", "-#", " #0"};
    const char convs[] = "eEfFgG";
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        double v;
        switch (rng() % 4) {
        case 0: v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 90); break;
        case 1: v = static_cast<double>(rng() % 100000) / std::pow(10.0, rng() % 8); break;
        case 2: v = std::bit_cast<double>(rng()); break;
        default: v = static_cast<double>(rng() % 2000) / 16.0; break;  // binary ties
        }
        if (!std::isfinite(v) && rng() % 8 != 0)
            continue;  // a few infinities and NaNs: signs and padding
        if (rng() % 2)
            v = -v;
#ifdef _WIN32
        if (std::isnan(v) && std::signbit(v))
            continue;  // that C library drops the sign of a NaN; this one keeps it
#endif
        char conv = convs[rng() % 6];
        int prec = static_cast<int>(rng() % 18);
        digits16 x = sixteen(v);
        int keep;
        if (conv == 'e' || conv == 'E') {
            keep = prec + 1;
        } else if (conv == 'f' || conv == 'F') {
            keep = x.exp + 1 + prec;
        } else {
            keep = prec == 0 ? 1 : prec;
        }
        if (std::isfinite(v) && (keep > 16 || (v != 0 && tie(x, keep))))
            continue;
        char format[32];
        std::snprintf(format, sizeof format, "%%%s%d.%d%c", flagsets[rng() % std::size(flagsets)],
                      static_cast<int>(rng() % 24), prec, conv);
        char want[512];
        std::snprintf(want, sizeof want, format, v);
        ASSERT_EQ(fmt(format, v), want) << format << " " << std::hexfloat << v;
        ++compared;
    }
    EXPECT_GT(compared, 100000);
}

// A '#' changes nothing in a %f with decimals but sends it the general
// way: the report's quick field and the general one must write the same
// text, over the edges of the quick one's eight-digit words (counts of
// eight digits and nine, wholes of 0 and carries into the whole part,
// fields of eight characters to ten), and into a buffer one short.
TEST(RealText, QuickFieldAsTheGeneralOne)
{
    std::mt19937_64 rng(1223);
    const double edges[] = {0.0, 0.0004, 0.0005, 0.9996, 9.9996, 99999.9995, 9999999.5, 99999999.0,
                            0.0625, 1234.5675, 1998.8, 0x1p-12, 0x1p-13, 0x1p52, 1e15, 1e16};
    int compared = 0;
    auto compare = [&compared](double v, int width, int prec, const char *flags) {
        char quick[32], general[32];
        std::snprintf(quick, sizeof quick, "%%%s%d.%df", flags, width, prec);
        std::snprintf(general, sizeof general, "%%#%s%d.%df", flags, width, prec);
        const std::string want = fmt(general, v);
        ASSERT_EQ(fmt(quick, v), want) << quick << " " << std::hexfloat << v;
        // A buffer too short for the field leaves the rest to the general path.
        std::vector<char> small(want.size());
        ASSERT_EQ(rtsnprintf(small.data(), small.size(), quick, v), static_cast<int>(want.size()));
        ASSERT_EQ(std::string(small.data()), want.substr(0, want.size() - 1)) << quick;
        ++compared;
    };
    for (double e : edges) {
        for (int k = -2; k <= 2; ++k) {
            double v = e;
            for (int u = 0; u < (k < 0 ? -k : k); ++u)
                v = std::nextafter(v, k < 0 ? 0.0 : HUGE_VAL);
            for (int prec = 1; prec <= 9; ++prec)
                for (int width = 0; width <= 12; ++width)
                    for (const char *flags : {"", "+", " "})
                        for (double sv : {v, -v})
                            compare(sv, width, prec, flags);
        }
    }
    for (int i = 0; i < 100000; ++i) {
        const double v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 80);
        compare(rng() % 2 ? v : -v, static_cast<int>(rng() % 14), static_cast<int>(1 + rng() % 9),
                rng() % 2 ? "" : "+");
    }
    EXPECT_GT(compared, 100000);
}

// A compiled row whose fields all have quick lanes writes them unchecked
// when the space left holds its bound; a field that takes another way (a
// tie, more than eight digits, an infinity, a large N) must end that, and
// a piece of another kind (%u, %e, a field of another width or precision)
// must hand the rest on whole. Every buffer size, from none to the whole
// row, must get the text the general way gives, cut where snprintf cuts
// it, never past its end (and a buffer larger than the most the row's
// quick lanes can write): the report's row against its fields with '#',
// which takes them the general way, and every row against the same format
// applied on the fly.
// The variadic call itself, which calls of doubles and ints alone reach
// only where a field takes another way.
using variadic = int (*)(char *, std::size_t, const rtformat *, ...);
const variadic listed = rtcsnprintf;

// A compiled row into every buffer up to one past its text and one with
// room for the format's bound, by the typed call and the variadic one: the
// text cut where the buffer ends, its whole length returned, and nothing
// written past the buffer. Returns how many it tried.
int everybuffer(const rtformat &f, const char *format, const std::string &want, int N, const double (&v)[5])
{
    std::vector<std::size_t> sizes(want.size() + 2);
    std::iota(sizes.begin(), sizes.end(), 0);
    sizes.push_back(256);
    int tried = 0;
    for (std::size_t size : sizes) {
        for (bool typed : {true, false}) {
            std::vector<char> buf(size + 16, '#');
            const int n = typed ? rtcsnprintf(buf.data(), size, &f, N, v[0], v[1], v[2], v[3], v[4])
                                : listed(buf.data(), size, &f, N, v[0], v[1], v[2], v[3], v[4]);
            EXPECT_EQ(n, static_cast<int>(want.size())) << format << " " << size << " " << typed;
            if (size > 0) {
                EXPECT_EQ(std::string(buf.data()), want.substr(0, size - 1)) << format << " " << size;
            }
            for (std::size_t k = size; k < buf.size(); ++k)
                EXPECT_EQ(buf[k], '#') << "written past the buffer at " << k;
            ++tried;
        }
    }
    return tried;
}

TEST(RealText, CompiledRowAsTheGeneralOneInEveryBuffer)
{
    struct rowcase {
        const char *quick, *general;
    };
    const rowcase rows[] = {
        {"%3d%9.3lf%+9.3lf%9.3lf%+9.3lf%9.3lf\n", "%3d%#9.3lf%#+9.3lf%#9.3lf%#+9.3lf%#9.3lf\n"},
        {"%u:%9.3lf%+9.3lf|%9.3lf%+9.3lf%9.3lf", nullptr},
        {"%3d%9.3lf%e%9.3lf%+9.3lf%9.3lf%%\n", nullptr},
        {"%d %12.3lf%+9.7lf%10.1lf%+.3lf%9.3lf\n\n", nullptr},
    };
    const double odd[] = {0.0305, -0.0125, 123456.789, 99999.9996, HUGE_VAL, -0.0, 1998.8, 5e-324};
    int compared = 0;
    for (const rowcase &c : rows) {
        rtformat f;
        ASSERT_TRUE(rtcompile(f, c.quick));
        for (int at = 0; at < 5; ++at) {
            for (double o : odd) {
                double v[5] = {1.5, 0.031, 999.4, -0.105, 1998.8};
                v[at] = o;
                for (int N : {7, -5, 32767, 99999999, 100000000, -10000000, -2147483647 - 1}) {
                    const std::string want = fmt(c.quick, N, v[0], v[1], v[2], v[3], v[4]);
                    if (c.general) {
                        ASSERT_EQ(want, fmt(c.general, N, v[0], v[1], v[2], v[3], v[4]));
                    }
                    compared += everybuffer(f, c.quick, want, N, v);
                    ASSERT_FALSE(HasFailure()) << N;  // the first row that fails, alone
                }
            }
        }
    }
    EXPECT_GT(compared, 20000);
}

// Compiled formats of one or two fields at the buffer's edge: a quick
// field exactly filling it, a general field (one the quick lanes do not
// take) filling it before a quick one, by the typed call and the variadic
// one, into every size around the text, the guard bytes after the size
// untouched.
TEST(Bounds, CompiledFieldsAtTheBuffersEdge)
{
    struct edgecase {
        const char *format;
        double a, b;
    } cases[] = {
        {"%9.3lf%9.3lf", 1.5, 2.25},        {"%+9.3lf%9.3lf", -0.0125, 1998.8},
        {"%e%9.3lf", 12345.678, 0.0305},    {"%#9.3f%+9.3lf", 2.5, -1.0},
        {"%.40f%9.3lf", 1.0 / 3, 7.0},      {"%9.3lf%e", 99999.9996, 5e-324},
        {"%9.3lf|\n%9.3lf", 123456.789, HUGE_VAL},
    };
    for (const edgecase &c : cases) {
        rtformat f;
        ASSERT_TRUE(rtcompile(f, c.format)) << c.format;
        const std::string want = fmt(c.format, c.a, c.b);
        const std::size_t first = fmt(std::string(c.format).substr(0, std::string(c.format).rfind('%')).c_str(), c.a).size();
        for (std::size_t size = 0; size <= want.size() + 9; ++size) {
            for (bool typed : {true, false}) {
                std::vector<char> buf(size + 16, canary);
                const int n = typed ? rtcsnprintf(buf.data(), size, &f, c.a, c.b)
                                    : listed(buf.data(), size, &f, c.a, c.b);
                EXPECT_EQ(n, static_cast<int>(want.size())) << c.format << " " << size << " " << typed;
                if (size > 0) {
                    EXPECT_EQ(std::string(buf.data()), want.substr(0, size - 1))
                        << c.format << " " << size << " " << typed;
                }
                for (std::size_t k = size; k < buf.size(); ++k)
                    ASSERT_EQ(buf[k], canary) << c.format << " size " << size << " byte " << k
                                              << (size == first + 1 ? " (the first field fills it)" : "");
            }
        }
    }
}

TEST(IntegerText, AgreesWithCLibrary)
{
    std::mt19937_64 rng(7);
#ifdef _WIN32
    // That C library puts a blank or a plus before an unsigned number,
    // which the standard gives signed conversions only.
    const char *flagsets[] = {"", "-", "0", "#"};
#else
    const char *flagsets[] = {"", "-", "+", " ", "0", "+0", "- ", "#"};
#endif
    for (int i = 0; i < 50000; ++i) {
        char format[32];
        const char *mods[] = {"", "h", "l"};
        const char *mod = mods[rng() % 3];
        char conv = "diu"[rng() % 3];
        std::string prec = rng() % 3 ? "" : "." + std::to_string(rng() % 12);
        std::snprintf(format, sizeof format, "%%%s%d%s%s%c", flagsets[rng() % std::size(flagsets)],
                      static_cast<int>(rng() % 22), prec.c_str(), mod, conv);
        char want[128];
        long v = static_cast<long>(rng()) >> (rng() % 64);
        if (*mod == 'l') {
            std::snprintf(want, sizeof want, format, v);
            ASSERT_EQ(fmt(format, v), want) << format;
        } else {
            std::snprintf(want, sizeof want, format, static_cast<int>(v));
            ASSERT_EQ(fmt(format, static_cast<int>(v)), want) << format;
        }
    }
}

}  // namespace

namespace {

// The whole file read back.
std::string readall(const char *name)
{
    std::string text;
    if (std::FILE *f = std::fopen(name, "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

std::string withcrlf(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A file's text goes straight into its buffer: every "\n" of literal text,
// a string or a character stored as CR LF, on either side of the buffer's
// end, and the count returned is of the characters before that.
TEST(Streams, TextFileStoresLineEndsAsCrLf)
{
    const std::string name = testing::TempDir() + "fmt_test_text.out";
    rtfile *f = rtopen(name.c_str());
    ASSERT_NE(f, nullptr);
    rtformat row;
    ASSERT_TRUE(rtcompile(row, "%3d%9.3lf%+9.3lf\n"));
    std::string want;
    char buf[128];
    using variadicfile = int (*)(rtfile *, const rtformat *, ...);
    const variadicfile listedfile = rtcfprintf;
    for (int i = 0; i < 3000; ++i) {  // more than one buffer of rows
        // Some too large for the quick lanes, in the middle of the row;
        // the calls typed and variadic by turns.
        const double x = i % 97 ? i * 0.0305 : 1e9 + i;
        const int n = rtcsnprintf(buf, sizeof buf, &row, i, x, -0.0125);
        want += buf;
        ASSERT_EQ(i % 2 ? rtcfprintf(f, &row, i, x, -0.0125) : listedfile(f, &row, i, x, -0.0125), n);
    }
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += i % 7 ? 'x' : '\n';
    EXPECT_EQ(rtfprintf(f, "%s|%c%-3c|%.5s\n", lines.c_str(), '\n', '\n', "ab\ncdefg"),
              static_cast<int>(lines.size()) + 12);
    want += lines + "|\n\n  |ab\ncd\n";
    const std::string literal = "a literal of more than sixteen characters\n\nand more\n";
    EXPECT_EQ(rtfprintf(f, "a literal of more than sixteen characters\n\nand more\n%s", ""),
              static_cast<int>(literal.size()));
    want += literal;
    ASSERT_EQ(rtclose(f), 0);
    EXPECT_EQ(readall(name.c_str()), withcrlf(want));
    std::remove(name.c_str());
}

// A line end whose CR falls on the last byte of the file's buffer, and on
// either side of it, whatever writes it: a literal, a string, a character,
// a compiled row.
TEST(Streams, LineEndAtTheBuffersLastByte)
{
    const std::string name = testing::TempDir() + "fmt_test_edge.out";
    rtformat row;
    ASSERT_TRUE(rtcompile(row, "%3d%9.3lf\n"));
    for (std::size_t lead = rtbufsize - 3; lead <= rtbufsize + 1; ++lead) {
        for (int how = 0; how < 4; ++how) {
            rtfile *f = rtopen(name.c_str());
            ASSERT_NE(f, nullptr);
            const std::string fill(lead - (how == 3 ? 12 : 0), 'a');
            ASSERT_EQ(rtfprintf(f, "%s", fill.c_str()), static_cast<int>(fill.size()));
            std::string want = fill;
            // The buffer never holds more than its size, even for a moment
            // that the file's bytes would not show.
            auto inside = [&] { EXPECT_LE(f->used, rtbufsize) << lead << " " << how; };
            switch (how) {
            case 0:
                rtfprintf(f, "\n");
                inside();
                rtfprintf(f, "next\n");
                want += "\nnext\n";
                break;
            case 1: rtfprintf(f, "%s", "\nnext\n"); want += "\nnext\n"; break;
            case 2: rtfprintf(f, "%c%c", '\n', 'z'); want += "\nz"; break;
            case 3:
                for (int i = 0; i < 3; ++i) {
                    char b[32];
                    rtcsnprintf(b, sizeof b, &row, i, 0.5 * i);
                    want += b;
                    rtcfprintf(f, &row, i, 0.5 * i);
                    inside();
                }
                break;
            }
            inside();
            ASSERT_EQ(rtclose(f), 0);
            EXPECT_EQ(readall(name.c_str()), withcrlf(want)) << lead << " " << how;
        }
    }
    std::remove(name.c_str());
}

#ifndef _WIN32
// The close itself failing is reported; a file written whole is then not
// put in place, and its temporary is gone.
TEST(Streams, FailedCloseIsReported)
{
    const std::string name = testing::TempDir() + "fmt_test_close.out";
    rtfile *f = rtopen(name.c_str());
    ASSERT_NE(f, nullptr);
    rtfprintf(f, "text\n");
    ::close(static_cast<int>(f->fd));  // the descriptor gone from under it
    EXPECT_EQ(rtclose(f), EOF);

    std::FILE *earlier = std::fopen(name.c_str(), "wb");
    std::fputs("earlier", earlier);
    std::fclose(earlier);
    f = rtreplace(name.c_str());
    ASSERT_NE(f, nullptr);
    const std::string tmp = f->tmp;
    rtfprintf(f, "new text\n");
    ::close(static_cast<int>(f->fd));
    EXPECT_EQ(rtclose(f), EOF);
    EXPECT_EQ(readall(name.c_str()), "earlier");
    EXPECT_EQ(std::fopen(tmp.c_str(), "rb"), nullptr);
    char reason[128];
    EXPECT_STRNE(rtreason(f, reason, sizeof reason), "");
    std::remove(name.c_str());
}

// The putting in place failing (the name has become a folder with a file
// in it) fails the close, and the temporary is gone.
TEST(Streams, FailedReplaceIsReported)
{
    const std::string name = testing::TempDir() + "fmt_test_replace.out";
    rtfile *f = rtreplace(name.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->whole);
    const std::string tmp = f->tmp;
    rtfprintf(f, "new text\n");
    ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    const std::string inside = name + "/kept";
    std::fclose(std::fopen(inside.c_str(), "wb"));
    EXPECT_EQ(rtclose(f), EOF);
    EXPECT_EQ(std::fopen(tmp.c_str(), "rb"), nullptr);
    EXPECT_EQ(std::remove(inside.c_str()), 0);  // the folder as it was
    ::rmdir(name.c_str());
}
#endif

// Compiled formats into a text file: a literal of several characters with
// line ends, and rows the typed call hands over to the variadic one (a
// value no quick lane takes), each counted in the characters written
// before CR LF, and the file's bytes with every line end CR LF.
TEST(Streams, CompiledCallsIntoATextFileCountTheirCharacters)
{
    const std::string name = testing::TempDir() + "fmt_test_compiled.out";
    rtfile *f = rtopen(name.c_str());
    ASSERT_NE(f, nullptr);
    rtformat lit, row;
    ASSERT_TRUE(rtcompile(lit, "ab\ncd\n\nef%3d\ngh\n"));
    ASSERT_TRUE(rtcompile(row, "%3d%9.3lf%+9.3lf\n"));
    std::string want;
    for (int i = 0; i < 3000; ++i) {  // past one buffer, the hand-overs among the rows
        const std::string l = fmt("ab\ncd\n\nef%3d\ngh\n", i);
        EXPECT_EQ(i % 2 ? rtcfprintf(f, &lit, i) : static_cast<int (*)(rtfile *, const rtformat *, ...)>(rtcfprintf)(f, &lit, i),
                  static_cast<int>(l.size())) << i;
        const double x = i % 5 == 0 ? HUGE_VAL : i % 7 == 0 ? 1e300 : i * 0.0305;
        const std::string r = fmt("%3d%9.3lf%+9.3lf\n", i, x, -0.0125);
        EXPECT_EQ(rtcfprintf(f, &row, i, x, -0.0125), static_cast<int>(r.size())) << i;
        want += l + r;
    }
    ASSERT_EQ(rtclose(f), 0);
    EXPECT_EQ(readall(name.c_str()), withcrlf(want));
    std::remove(name.c_str());
}

#ifndef _WIN32
// The storing before the putting in place failing (the file's handle is
// now a pipe's, which cannot be synced) fails the close: the earlier file
// kept, the temporary gone.
TEST(Streams, FailedSyncIsReported)
{
    const std::string name = testing::TempDir() + "fmt_test_sync.out";
    std::FILE *earlier = std::fopen(name.c_str(), "wb");
    std::fputs("earlier", earlier);
    std::fclose(earlier);
    rtfile *f = rtreplace(name.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->whole);
    const std::string tmp = f->tmp;
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    ASSERT_GE(::dup2(pipefd[1], static_cast<int>(f->fd)), 0);
    rtfprintf(f, "new text\n");
    EXPECT_EQ(rtclose(f), EOF);
    EXPECT_EQ(readall(name.c_str()), "earlier");
    EXPECT_EQ(std::fopen(tmp.c_str(), "rb"), nullptr);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    std::remove(name.c_str());
}

// An exit with a file to be written whole still open (an error's way out)
// leaves the earlier file as it was and no temporary.
TEST(Streams, UnfinishedWholeFileIsDiscardedAtTheExit)
{
    const std::string name = testing::TempDir() + "fmt_test_unfinished.out";
    std::FILE *earlier = std::fopen(name.c_str(), "wb");
    std::fputs("earlier", earlier);
    std::fclose(earlier);
    rtfile *f = rtreplace(name.c_str());
    ASSERT_NE(f, nullptr);
    const std::string tmp = f->tmp;
    rtfprintf(f, "half a report\n");
    EXPECT_EQ(closeall(), 1);
    EXPECT_EQ(readall(name.c_str()), "earlier");
    EXPECT_EQ(std::fopen(tmp.c_str(), "rb"), nullptr);
    std::remove(name.c_str());
}
#endif

// A write that cannot be done is reported: at the latest by the close.
TEST(Streams, FailedWritesAreReported)
{
#ifdef _WIN32
    GTEST_SKIP() << "no full device here";
#endif
    rtfile *f = rtopen("/dev/full");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rtfprintf(f, "%s\n", "a line"), 7);  // still in the buffer
    EXPECT_LT(rtfprintf(f, "%70000d", 1), 0);      // past the buffer: written, and failed
    EXPECT_LT(rtfprintf(f, "x"), 0);               // the failure is kept
    EXPECT_EQ(rtclose(f), EOF);

    f = rtopen("/dev/full");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rtfprintf(f, "short"), 5);
    EXPECT_EQ(rtclose(f), EOF);  // the last buffer cannot be written

    // After a failure, every later write is negative, compiled ones too:
    // typed, variadic, and a typed one handed over.
    f = rtopen("/dev/full");
    ASSERT_NE(f, nullptr);
    EXPECT_LT(rtfprintf(f, "%70000d", 1), 0);
    rtformat row;
    ASSERT_TRUE(rtcompile(row, "%3d%9.3lf\n"));
    EXPECT_LT(rtcfprintf(f, &row, 1, 0.5), 0);
    EXPECT_LT(static_cast<int (*)(rtfile *, const rtformat *, ...)>(rtcfprintf)(f, &row, 1, 0.5), 0);
    EXPECT_LT(rtcfprintf(f, &row, 1, HUGE_VAL), 0);
    EXPECT_LT(rtcfprintftyped(f, &row, std::begin({rtarg(1), rtarg(0.5)}), 2), 0);
    EXPECT_EQ(rtclose(f), EOF);
}

}  // namespace
