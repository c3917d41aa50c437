// Console streams over C stdio, and text-mode files with buffers of their
// own over the system's files, written in binary: the CR LF is this
// program's own, the same bytes on every system.
#include "runtime/stream.h"

#include <cstring>

#include "runtime/sysio.h"

namespace {

// The console streams buffer nothing of their own.
rtfile stdstreams[2] = {{stdout, -1, false, false, false, 0, nullptr},
                        {stderr, -1, false, false, false, 0, nullptr}};

// A fixed table of files and their buffers.
constexpr int maxfiles = 4;
rtfile files[maxfiles];
char buffers[maxfiles][rtbufsize];

void spill(rtfile *f)
{
    if (f->used > 0 && !f->failed && !syswrite(f->fd, f->buf, f->used))
        f->failed = true;
    f->used = 0;
}

// Copies into the file's buffer, a CR before every LF of a text file.
void buffer(rtfile *f, const char *p, std::size_t n)
{
    while (n > 0) {
        if (f->used + 2 > rtbufsize)
            spill(f);
        std::size_t room = rtbufsize - 1 - f->used;  // one kept for a CR
        std::size_t run = n < room ? n : room;
        const char *nl = f->text ? static_cast<const char *>(std::memchr(p, '\n', run)) : nullptr;
        if (nl)
            run = static_cast<std::size_t>(nl - p);
        std::memcpy(f->buf + f->used, p, run);
        f->used += run;
        p += run;
        n -= run;
        if (nl) {
            f->buf[f->used++] = '\r';
            f->buf[f->used++] = '\n';
            ++p;
            --n;
        }
    }
}

}  // namespace

rtfile *const rtout = &stdstreams[0];
rtfile *const rterr = &stdstreams[1];

rtfile *rtopen(const char *name)
{
    for (int i = 0; i < maxfiles; ++i) {
        rtfile &f = files[i];
        if (f.open)
            continue;
        sysfile fd = syscreate(name);
        if (fd == sysbad)
            return nullptr;
        f = rtfile{nullptr, fd, true, true, false, 0, buffers[i]};
        return &f;
    }
    return nullptr;
}

int rtwrite(rtfile *f, const char *p, std::size_t n)
{
    if (f->fp)
        return std::fwrite(p, 1, n, f->fp) == n ? 0 : EOF;
    buffer(f, p, n);
    return f->failed ? EOF : 0;
}

int rtflush(rtfile *f)
{
    if (f->fp)
        return std::fflush(f->fp);
    spill(f);
    return f->failed ? EOF : 0;
}

int rtclose(rtfile *f)
{
    spill(f);
    bool failed = f->failed;
    if (!sysclose(f->fd))
        failed = true;
    f->open = false;
    return failed ? EOF : 0;
}

int closeall()
{
    int closed = 0;
    for (rtfile &f : files) {
        if (f.open) {
            rtclose(&f);
            ++closed;
        }
    }
    for (rtfile &f : stdstreams)
        rtflush(&f);
    return closed;
}
