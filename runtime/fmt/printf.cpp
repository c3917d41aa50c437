// The printf family: a format, compiled on the fly or once beforehand,
// applied piece by piece to a caller's buffer or to a stream.
#include "runtime/fmt.h"

#include <climits>
#include <cstring>

#include "runtime/fmt/compile.h"
#include "runtime/fmt/general.h"
#include "runtime/fmt/quick.h"
#include "runtime/fmt/sink.h"

namespace fmtcore {

namespace {

// Whether the space left holds the most the quick lanes of f can write,
// and the text stays within INT_MAX: they then need not check.
inline bool roomfor(const sink &s, const rtformat &f)
{
    return f.bound != 0 && f.bound <= room(s) && length(s) <= INT_MAX - f.bound;
}

// An integer lane's argument: an int, or an unsigned for %u, as its
// magnitude and sign.
struct intarg {
    unsigned mag;
    bool neg;
};

inline intarg nextint(const rtpiece &pc, std::va_list &ap)
{
    if (pc.cv.conv == 'u')
        return {va_arg(ap, unsigned), false};
    const int v = va_arg(ap, int);
    return {v < 0 ? 0U - static_cast<unsigned>(v) : static_cast<unsigned>(v), v < 0};
}

// A nine-lane field its lane turned away: the fixed lane, which checks its
// own room (the format's bound is the nine lane's), or the general way.
void ninefallback(sink &s, const rtpiece &pc, double v)
{
    if (!quickfixed(s, pc, v, false))
        putreal(s, pc.cv, v);
}

// Applies the compiled pieces from piece from on; false once the text has
// passed INT_MAX. The first field to take another way than its quick
// lane ends the lanes' being sure of their room.
bool apply(sink &s, const rtformat &f, std::va_list &args, int from = 0)
{
    bool sure = from == 0 && roomfor(s, f);
    for (int i = from; i < f.n; ++i) {
        const rtpiece &pc = f.piece[i];
        if (pc.litlen)
            putliteral(s, pc);
        switch (pc.lane) {
        case textonly:
            continue;
        case nine: {
            const double v = va_arg(args, double);
            if (quicknine(s, pc, v, sure))
                continue;
            ninefallback(s, pc, v);
            break;
        }
        case fixed: {
            const double v = va_arg(args, double);
            if (quickfixed(s, pc, v, sure))
                continue;
            putreal(s, pc.cv, v);
            break;
        }
        case integer: {
            const intarg a = nextint(pc, args);
            if (quickint(s, pc.cv, a.mag, a.neg, sure))
                continue;
            putint(s, pc.cv, a.mag, a.neg, pc.cv.conv != 'u');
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
        sure = false;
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

// Where a straight run stopped: the piece, the place, and the argument
// when the piece's lane took it and then turned it away.
struct handover {
    int i;
    char *at;
    bool taken;
    double v;
    intarg a;
};

// The arguments of a straight run: the caller's variadic list, whose
// every argument is what its piece takes, or typed ones, checked.
struct listargs {
    std::va_list &ap;
    bool real(double &v)
    {
        v = va_arg(ap, double);
        return true;
    }
    bool integer(const rtpiece &pc, intarg &a)
    {
        a = nextint(pc, ap);
        return true;
    }
};

// An int or unsigned goes to any integer piece, as its bits would through
// a variadic list; a piece without its kind of argument, or with none
// left, is turned away.
struct typedargs {
    const rtarg *a, *end;
    bool real(double &v)
    {
        if (a == end || a->kind != rtarg::real)
            return false;
        v = a++->d;
        return true;
    }
    bool integer(const rtpiece &pc, intarg &r)
    {
        if (a == end || a->kind != rtarg::integer)
            return false;
        const unsigned bits = a++->u;
        const bool neg = pc.cv.conv != 'u' && static_cast<int>(bits) < 0;
        r = {neg ? 0U - bits : bits, neg};
        return true;
    }
};

// The report's pieces, inlined where a compiled format is applied, into
// space known to hold the format's bound: text, the nine lane and ints,
// written from a place kept in a register, with no sink made. The end of
// the text, or null at the first piece that takes another way, said in h;
// crs counts the CRs put before LFs for a file that stores "\n" as CR LF.
template <typename Args>
[[gnu::always_inline]] inline char *straight(char *at, const rtformat &f, Args args, bool crlf,
                                             std::size_t &crs, handover &h)
{
    for (int i = 0; i < f.n; ++i) {
        const rtpiece &pc = f.piece[i];
        const bool cr = crlf && pc.lines;
        if (pc.lane > integer || (cr && pc.litlen > 1)) {
            h = {i, at, false, 0, {}};
            return nullptr;
        }
        if (pc.litlen == 1) {
            // One character, the line end most often: no call for a copy.
            if (cr) {
                *at++ = '\r';
                ++crs;
            }
            *at++ = pc.lit[0];
        } else if (pc.litlen) {
            std::memcpy(at, pc.lit, pc.litlen);
            at += pc.litlen;
        }
        if (pc.lane == nine) {
            double v;
            ninetext t;
            if (!args.real(v)) {
                h = {i, at, false, 0, {}};
                return nullptr;
            }
            if (!ninemake(pc, v, t)) {
                h = {i, at, true, v, {}};
                return nullptr;
            }
            at = ninewrite(at, t);
        } else if (pc.lane == integer) {
            intarg a;
            inttext t;
            if (!args.integer(pc, a)) {
                h = {i, at, false, 0, {}};
                return nullptr;
            }
            if (!intmake(pc.cv, a.mag, a.neg, t)) {
                h = {i, at, true, 0, a};
                return nullptr;
            }
            at = intwrite(at, t);
        }
    }
    return at;
}

// The rest of a straight run the general way, into s at h's place: the
// piece's own argument if its lane took it, then what follows.
void resume(sink &s, const rtformat &f, std::va_list &ap, const handover &h)
{
    s.at = h.at;
    int from = h.i;
    if (h.taken) {
        const rtpiece &pc = f.piece[from++];
        if (pc.lane == nine)
            ninefallback(s, pc, h.v);
        else
            putint(s, pc.cv, h.a.mag, h.a.neg, pc.cv.conv != 'u');
    }
    if (from < f.n && length(s) <= INT_MAX)
        apply(s, f, ap, from);
}

// The terminator of a buffer sink: after the text, or at the start of a
// refused one.
void terminate(char *buf, std::size_t size, const sink &s, int n)
{
    if (size > 0)
        buf[n < 0 ? 0 : s.at - buf] = '\0';
}

}  // namespace

}  // namespace fmtcore

using namespace fmtcore;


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

namespace {

// A compiled format into a buffer, the general way from the first piece or
// from where a straight run stopped.
[[gnu::noinline]] int intobuffer(char *buf, std::size_t size, const rtformat &f, std::va_list &ap,
                                 const handover *h)
{
    sink s = tobuffer(buf, size);
    if (h)
        resume(s, f, ap, *h);
    else
        apply(s, f, ap);
    int n = finish(s);
    terminate(buf, size, s, n);
    return n;
}

// And to a stream: from where a straight run into a file's own buffer
// stopped, its CRs counted.
[[gnu::noinline]] int intostream(rtfile *file, const rtformat &f, std::va_list &ap,
                                 const handover *h, std::size_t crs)
{
    char stage[stagesize];
    sink s = tostream(file, stage);
    s.crs = crs;
    if (h)
        resume(s, f, ap, *h);
    else
        apply(s, f, ap);
    return finish(s);
}

// Whether a buffer of size, or a file's own buffer, holds f's bound.
bool buffersure(std::size_t size, const rtformat &f)
{
    return f.bound != 0 && size > f.bound && f.bound <= INT_MAX;
}

bool filesure(const rtfile *file, const rtformat &f)
{
    return !file->fp && f.bound != 0 && rtbufsize - file->used >= f.bound;
}

// A straight run's text ended at end: terminated in the buffer, or kept
// in the file's, where it began at start. Its length, without the CRs; a
// file that failed before says so.
int endinbuffer(char *buf, char *end)
{
    *end = '\0';
    return static_cast<int>(end - buf);
}

int endinfile(rtfile *file, const char *start, char *end, std::size_t crs)
{
    file->used = static_cast<std::size_t>(end - file->buf);
    return file->failed ? -1 : static_cast<int>(static_cast<std::size_t>(end - start) - crs);
}

}  // namespace

// The compiled format's arguments are taken straight from the caller's own
// list: no copy of it, which right after va_start costs a stalled load.
int rtcsnprintf(char *buf, std::size_t size, const rtformat *f, ...)
{
    std::va_list ap;
    va_start(ap, f);
    int n;
    if (buffersure(size, *f)) {
        std::size_t crs = 0;
        handover h;
        char *end = straight(buf, *f, listargs{ap}, false, crs, h);
        if (end) [[likely]]
            n = endinbuffer(buf, end);
        else
            n = intobuffer(buf, size, *f, ap, &h);
    } else {
        n = intobuffer(buf, size, *f, ap, nullptr);
    }
    va_end(ap);
    return n;
}

int rtcsnprintftyped(char *buf, std::size_t size, const rtformat *f, const rtarg *a, int n)
{
    if (!buffersure(size, *f))
        return rtnotstraight;
    std::size_t crs = 0;
    handover h;
    char *end = straight(buf, *f, typedargs{a, a + n}, false, crs, h);
    return end ? endinbuffer(buf, end) : rtnotstraight;
}

int rtcfprintftyped(rtfile *file, const rtformat *f, const rtarg *a, int n)
{
    if (!filesure(file, *f))
        return rtnotstraight;
    char *const start = file->buf + file->used;
    std::size_t crs = 0;
    handover h;
    char *end = straight(start, *f, typedargs{a, a + n}, file->text, crs, h);
    return end ? endinfile(file, start, end, crs) : rtnotstraight;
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
    int n;
    // Straight into a file's own buffer while it has room for the bound.
    if (filesure(file, *f)) {
        char *const start = file->buf + file->used;
        std::size_t crs = 0;
        handover h;
        char *end = straight(start, *f, listargs{ap}, file->text, crs, h);
        if (end) [[likely]]
            n = endinfile(file, start, end, crs);
        else
            n = intostream(file, *f, ap, &h, crs);
    } else {
        n = intostream(file, *f, ap, nullptr, 0);
    }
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
