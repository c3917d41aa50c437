// The program's printf family. Integers, characters and strings come out as
// the C library's; reals are first taken to 16 significant digits and then
// rounded at the last shown digit with halves away from zero.
//
// Handled: %d %i %u %c %s %% and %e %E %f %F %g %G, the flags - + space # 0,
// width and precision (digits or *), h l L on d i u (L means long), l L on
// the reals (both take a double). Anything else is refused with a negative
// result and nothing is written.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct rtfile;

// snprintf's contract: writes at most size - 1 characters and a terminator
// whenever size is not 0; returns the length the whole text needs, or a
// negative value for a refused format or a text longer than INT_MAX.
int rtvsnprintf(char *buf, std::size_t size, const char *fmt, std::va_list ap);
int rtsnprintf(char *buf, std::size_t size, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

// To a stream: returns the number of characters written, or a negative
// value for a refused format or a failed write.
int rtvfprintf(rtfile *f, const char *fmt, std::va_list ap);
int rtfprintf(rtfile *f, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
int rtprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// A format compiled once for use in a loop: its literal pieces and
// conversions, pointing into the format text, which must outlive it. The
// same core applies it as the calls above apply a format text.
struct rtconv {
    bool minus, plus, space, alt, zero;
    bool widthstar, precstar;  // taken from the arguments
    int width;  // 0 when none
    int prec;   // negative when none
    char mod;   // 0, 'h', 'l' or 'L'
    char conv;  // 0 for a piece of literal text alone
};
struct rtpiece {
    const char *lit;  // literal text written before the conversion
    std::size_t litlen;
    rtconv cv;
    unsigned char lane;  // how the conversion is applied: chosen when compiled
    bool lines;          // the literal holds a line end
    char positive;       // what stands before a number not negative:
                         // '+', ' ' or nothing (0)
    // The report's lane's own constants, set when compiled: 10^prec, the
    // bytes whose zeros may turn blanks, and the words that place the point.
    double scale;
    std::uint64_t blankable;
    std::uint64_t before, point, after;
};
constexpr int rtmaxpieces = 16;
struct rtformat {
    rtpiece piece[rtmaxpieces];
    int n;
    const char *rest;  // the text not compiled yet: null once all of it is
    std::size_t bound;  // the most the pieces write when each conversion
                        // takes its quick lane; 0 when one has none
};

// Compiles fmt, whole. False for a format the family refuses or one of
// more than rtmaxpieces pieces (a conversion and the text before it, or a
// "%%", each make one).
bool rtcompile(rtformat &f, const char *fmt);

// The variadic arguments follow a pointer: va_start takes no reference.
int rtcsnprintf(char *buf, std::size_t size, const rtformat *f, ...);
int rtcfprintf(rtfile *file, const rtformat *f, ...);

// A compiled format's argument as a caller's own type gives it, for the
// calls below: a double, an int or an unsigned.
struct rtarg {
    // An int is kept as its bits, as a variadic list passes it to %u.
    enum : unsigned char { real, integer } kind;
    union {
        double d;
        unsigned u;
    };
    rtarg(double v) : kind(real), d(v) {}                           // NOLINT: as a call passes it
    rtarg(int v) : kind(integer), u(static_cast<unsigned>(v)) {}    // NOLINT
    rtarg(unsigned v) : kind(integer), u(v) {}                      // NOLINT
};

// What the typed calls return where a piece wants another way than its
// quick lane, or the space left may not hold the format's bound: the
// variadic call then writes the text from its start, as if alone.
constexpr int rtnotstraight = -2147483647 - 1;

// The compiled format's pieces by their quick lanes alone, from n typed
// arguments: what rtcsnprintf and rtcfprintf return, or rtnotstraight.
int rtcsnprintftyped(char *buf, std::size_t size, const rtformat *f, const rtarg *a, int n);
int rtcfprintftyped(rtfile *file, const rtformat *f, const rtarg *a, int n);

namespace rtdetail {
template <typename T>
constexpr bool typed = std::is_same_v<T, double> || std::is_same_v<T, int> || std::is_same_v<T, unsigned>;
}  // namespace rtdetail

// Calls whose arguments are all doubles, ints and unsigneds take these,
// before the variadic ones (an exact match is preferred to "..."): no
// variadic list is made for them, and the report's rows, the commonest,
// cost least.
template <typename... A>
int rtcsnprintf(char *buf, std::size_t size, const rtformat *f, A... args)
{
    if constexpr (sizeof...(A) > 0 && (rtdetail::typed<A> && ...)) {
        const rtarg a[] = {args...};
        const int n = rtcsnprintftyped(buf, size, f, a, static_cast<int>(sizeof...(A)));
        if (n != rtnotstraight)
            return n;
    }
    using variadic = int (*)(char *, std::size_t, const rtformat *, ...);
    return static_cast<variadic>(rtcsnprintf)(buf, size, f, args...);
}

template <typename... A>
int rtcfprintf(rtfile *file, const rtformat *f, A... args)
{
    if constexpr (sizeof...(A) > 0 && (rtdetail::typed<A> && ...)) {
        const rtarg a[] = {args...};
        const int n = rtcfprintftyped(file, f, a, static_cast<int>(sizeof...(A)));
        if (n != rtnotstraight)
            return n;
    }
    using variadic = int (*)(rtfile *, const rtformat *, ...);
    return static_cast<variadic>(rtcfprintf)(file, f, args...);
}
