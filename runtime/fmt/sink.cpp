// The sink's slow side: writing out a full space, and line ends.
#include "runtime/fmt/sink.h"

namespace fmtcore {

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

}  // namespace fmtcore
