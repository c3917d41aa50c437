// Console streams over C stdio, and text-mode files with buffers of their
// own over the system's files, written in binary: the CR LF is this
// program's own, the same bytes on every system.
#include "runtime/stream.h"

#include <cstring>

#include "runtime/sysio.h"

namespace {

// The console streams buffer nothing of their own.
rtfile stdstreams[2] = {{stdout, -1, false, false, false, 0, nullptr, 0, false, nullptr, nullptr},
                        {stderr, -1, false, false, false, 0, nullptr, 0, false, nullptr, nullptr}};

// A fixed table of files and their buffers.
constexpr int maxfiles = 4;
rtfile files[maxfiles];
char buffers[maxfiles][rtbufsize];
// The paths of files written whole and their temporaries, apart from the
// files: a page a run never needs is never touched.
char targetpaths[maxfiles][rtmaxpath];
char tmppaths[maxfiles][rtmaxpath];

// The code of the last failed open.
int openerr;

// Marks f failed, keeping the first failure's reason.
void fail(rtfile *f)
{
    if (!f->failed)
        f->err = syserror();
    f->failed = true;
}

void spill(rtfile *f)
{
    if (f->used > 0 && !f->failed && !syswrite(f->fd, f->buf, f->used))
        fail(f);
    f->used = 0;
}

// A free slot, or null when every one is taken.
rtfile *freeslot(int &index)
{
    for (index = 0; index < maxfiles; ++index) {
        if (!files[index].open)
            return &files[index];
    }
    return nullptr;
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

// Slot i as a text file open on fd.
rtfile *take(rtfile *f, int i, sysfile fd, bool whole)
{
    f->target = targetpaths[i];
    f->tmp = tmppaths[i];
    f->fp = nullptr;
    f->fd = fd;
    f->open = f->text = true;
    f->failed = false;
    f->used = 0;
    f->buf = buffers[i];
    f->err = 0;
    f->whole = whole;
    return f;
}

}  // namespace

rtfile *const rtout = &stdstreams[0];
rtfile *const rterr = &stdstreams[1];

rtfile *rtopen(const char *name)
{
    int i;
    rtfile *f = freeslot(i);
    if (!f)
        return nullptr;
    sysfile fd = syscreate(name);
    if (fd == sysbad) {
        openerr = syserror();
        return nullptr;
    }
    return take(f, i, fd, false);
}

rtfile *rtreplace(const char *name, bool text)
{
    int i;
    rtfile *f = freeslot(i);
    if (!f)
        return nullptr;
    sysfile fd = sysbad;
    sysway way = sysway::inplace;
    if (name[0] == '-' && name[1] == '\0')
        fd = sysstdout();
    else if ((way = systemp(name, targetpaths[i], tmppaths[i], rtmaxpath, fd)) == sysway::inplace)
        fd = syscreate(name);
    if (fd == sysbad) {
        openerr = syserror();
        return nullptr;
    }
    take(f, i, fd, way == sysway::temp);
    f->text = text;
    return f;
}

const char *rtreason(const rtfile *f, char *buf, std::size_t n)
{
    syserrtext(f ? f->err : openerr, buf, n);
    return buf;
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
    // A file written whole is stored before it takes the place of the
    // old one, so no failure can leave a part of it there.
    if (f->whole && !f->failed && !syssync(f->fd))
        fail(f);
    if (!sysclose(f->fd))
        fail(f);
    if (f->whole) {
        if (!f->failed && !sysreplace(f->tmp, f->target))
            fail(f);
        if (f->failed)
            sysremove(f->tmp);
    }
    f->open = false;
    return f->failed ? EOF : 0;
}

int closeall()
{
    int closed = 0;
    for (rtfile &f : files) {
        if (f.open) {
            // A file to be written whole and never closed by its writer is
            // unfinished: the exit leaves whatever was there before it.
            f.failed |= f.whole;
            rtclose(&f);
            ++closed;
        }
    }
    for (rtfile &f : stdstreams)
        rtflush(&f);
    return closed;
}
