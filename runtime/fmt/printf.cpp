// The printf family: a format, compiled on the fly or once beforehand,
// applied piece by piece to a caller's buffer or to a stream.
#include "runtime/fmt.h"

#include <climits>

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

// The report's pieces, inlined where a compiled format is applied: text,
// the nine lane and ints, while each takes its quick lane in the room the
// format's bound makes sure of, written from a place kept in a register
// (the sink's own is reloaded after every byte stored, which may alias
// it). Anything else, from the piece where it comes, goes to apply.
[[gnu::always_inline]] inline void quickpieces(sink &s, const rtformat &f, std::va_list &ap)
{
    if (!roomfor(s, f)) {
        apply(s, f, ap);
        return;
    }
    char *at = s.at;
    bool general = false;  // a field went the general way: the sink's place is its own
    int i = 0;
    for (; i < f.n; ++i) {
        const rtpiece &pc = f.piece[i];
        if (pc.lane > integer)
            break;
        if (pc.litlen) {
            s.at = at;
            putliteral(s, pc);
            at = s.at;
        }
        if (pc.lane == nine) {
            const double v = va_arg(ap, double);
            ninetext t;
            if (ninemake(pc, v, t)) {
                at = ninewrite(at, t);
                continue;
            }
            s.at = at;
            ninefallback(s, pc, v);
        } else if (pc.lane == integer) {
            const intarg a = nextint(pc, ap);
            inttext t;
            if (intmake(pc.cv, a.mag, a.neg, t)) {
                at = intwrite(at, t);
                continue;
            }
            s.at = at;
            putint(s, pc.cv, a.mag, a.neg, pc.cv.conv != 'u');
        } else {
            continue;
        }
        general = true;
        ++i;
        break;
    }
    if (!general)
        s.at = at;
    // Not sure of the room after a field that took another way, or a
    // piece of another kind: the rest goes the general way.
    if (i < f.n && length(s) <= INT_MAX)
        apply(s, f, ap, i);
}

// A compiled format, its arguments taken straight from the caller's own
// list: no copy of it, which right after va_start costs a stalled load.
[[gnu::always_inline]] inline int compiled(sink &s, const rtformat &f, std::va_list &ap)
{
    quickpieces(s, f, ap);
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
