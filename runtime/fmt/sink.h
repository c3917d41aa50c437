// Where a formatted text goes: a caller's buffer, or a stream, straight
// into a file's own buffer or staged for a console stream. Every byte the
// formatter writes goes through a sink: put and pad copy into it, putlines
// adds the CR of a file that stores "\n" as CR LF.
#pragma once

#include <cstddef>
#include <cstring>

#include "runtime/fmt.h"
#include "runtime/stream.h"

namespace fmtcore {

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
inline sink tobuffer(char *buf, std::size_t cap)
{
    static char none[1];
    if (cap == 0)
        return {none, none, none, 0, 0, nullptr, false, false, false};
    return {buf, buf + cap - 1, buf, 0, 0, nullptr, false, false, false};
}

inline sink tostream(rtfile *f, char (&stage)[stagesize])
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
void drain(sink &s);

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

// Text that may hold line ends: literal text, strings and characters. A
// file that stores "\n" as CR LF gets its CR here: nothing else the
// formatter writes is a line end.
void putlines(sink &s, const char *p, std::size_t n);

// A compiled piece's literal text, most often none or a line end alone.
inline void putliteral(sink &s, const rtpiece &pc)
{
    const bool crlf = pc.lines && s.crlf;
    if (pc.litlen == 1 && room(s) >= 2) {
        // One character, the line end most often: no call for a copy.
        if (crlf) {
            *s.at++ = '\r';
            ++s.crs;
        }
        *s.at++ = pc.lit[0];
    } else if (crlf) {
        putlines(s, pc.lit, pc.litlen);
    } else {
        put(s, pc.lit, pc.litlen);
    }
}

}  // namespace fmtcore
