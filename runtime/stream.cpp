// Console streams and text-mode files over C stdio.
#include "runtime/stream.h"

#include <cstring>

namespace {

rtfile stdstreams[2] = {{stdout, false}, {stderr, false}};

// A fixed table of open files; fp is null in a free slot.
constexpr int maxfiles = 8;
rtfile files[maxfiles];

}  // namespace

rtfile *const rtout = &stdstreams[0];
rtfile *const rterr = &stdstreams[1];

rtfile *rtopen(const char *name)
{
    for (rtfile &f : files) {
        if (f.fp)
            continue;
        f.fp = std::fopen(name, "w");
        if (!f.fp)
            return nullptr;
        f.text = true;
        return &f;
    }
    return nullptr;
}

int rtwrite(rtfile *f, const char *p, std::size_t n)
{
    if (!f->text)
        return std::fwrite(p, 1, n, f->fp) == n ? 0 : EOF;
    while (n > 0) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', n));
        std::size_t run = nl ? static_cast<std::size_t>(nl - p) : n;
        if (std::fwrite(p, 1, run, f->fp) != run)
            return EOF;
        if (!nl)
            break;
        if (std::fwrite("\r\n", 1, 2, f->fp) != 2)
            return EOF;
        p += run + 1;
        n -= run + 1;
    }
    return 0;
}

int rtflush(rtfile *f)
{
    return std::fflush(f->fp);
}

int rtclose(rtfile *f)
{
    // A write error is sticky on the stream; the close may fail on its own
    // when the last buffer cannot be written out.
    bool failed = std::ferror(f->fp) != 0;
    if (std::fclose(f->fp) != 0)
        failed = true;
    f->fp = nullptr;
    return failed ? EOF : 0;
}

int closeall()
{
    int closed = 0;
    for (rtfile &f : files) {
        if (f.fp) {
            rtclose(&f);
            ++closed;
        }
    }
    for (rtfile &f : stdstreams)
        rtflush(&f);
    return closed;
}
