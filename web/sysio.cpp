// The run-time layer's system beneath the page: no terminal and no files.
// Standard input is empty; a file written is kept in memory, one at a
// time, for the page to read back; standard output is the page's console.
#include "runtime/sysio.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "web/memfile.h"

namespace {

// A few files by name, each grown as it is written, up to memlimit: the
// report, and the other files the page offers made from the same table.
struct memfile {
    char name[32];
    char *bytes;
    std::size_t len, room;
    bool open;
};
memfile files[4];
int lasterr;

constexpr int err_full = 28;     // as ENOSPC
constexpr int err_busy = 16;     // as EBUSY
constexpr int err_many = 24;     // as EMFILE

// The handle of files[i] is i + 3, past the standard streams.
constexpr sysfile firsthandle = 3;

memfile *named(const char *name)
{
    for (memfile &f : files)
        if (std::strncmp(f.name, name, sizeof f.name) == 0)
            return &f;
    return nullptr;
}

memfile *handled(sysfile h)
{
    const sysfile i = h - firsthandle;
    return i >= 0 && i < static_cast<sysfile>(std::size(files)) ? &files[i] : nullptr;
}

// Room for n more bytes, doubling up to the limit; false past it.
bool grow(memfile &f, std::size_t n)
{
    if (n > memlimit - f.len)
        return false;
    if (f.len + n <= f.room)
        return true;
    std::size_t room = f.room ? f.room : 64 * 1024;
    while (room < f.len + n)
        room = room > memlimit / 2 ? memlimit : 2 * room;
    char *bytes = static_cast<char *>(std::realloc(f.bytes, room));
    if (!bytes)
        return false;
    f.bytes = bytes;
    f.room = room;
    return true;
}

}  // namespace

long sysread(unsigned char *, std::size_t)
{
    return 0;
}

bool systerminal()
{
    return false;
}

bool syswait(int)
{
    return true;
}

sysfile syscreate(const char *name)
{
    memfile *f = named(name);
    if (!f) {
        f = named("");
        if (!f || std::strlen(name) >= sizeof f->name) {
            lasterr = err_many;
            return sysbad;
        }
        std::strcpy(f->name, name);
    }
    if (f->open) {
        lasterr = err_busy;
        return sysbad;
    }
    f->open = true;
    f->len = 0;
    return firsthandle + (f - files);
}

bool syswrite(sysfile h, const char *p, std::size_t n)
{
    memfile *f = handled(h);
    if (!f || !f->open || !grow(*f, n)) {
        lasterr = err_full;
        return false;
    }
    std::memcpy(f->bytes + f->len, p, n);
    f->len += n;
    return true;
}

bool sysclose(sysfile h)
{
    if (memfile *f = handled(h))
        f->open = false;
    return true;
}

sysway systemp(const char *, char *, char *, std::size_t, sysfile &)
{
    return sysway::inplace;  // one memory file, written in place
}

bool sysreplace(const char *, const char *)
{
    return true;
}

bool sysremove(const char *)
{
    return true;
}

bool syssync(sysfile)
{
    return true;
}

void sysplainout()
{
}

sysfile sysstdout()
{
    return syscreate("-");
}

int syserror()
{
    return lasterr;
}

void syserrtext(int code, char *buf, std::size_t n)
{
    const char *text = code == err_full ? "the page holds a report of at most 64 MiB"
                       : code == err_busy ? "a report is being written already"
                       : code == err_many ? "the page keeps no more files"
                                          : "no error";
    static_assert(memlimit == 64u << 20, "the message states the limit");
    if (n == 0)
        return;
    std::size_t len = std::strlen(text);
    if (len >= n)
        len = n - 1;
    std::memcpy(buf, text, len);
    buf[len] = '\0';
}

const char *memfiletext(const char *name, std::size_t &n)
{
    const memfile *f = named(name);
    n = f ? f->len : 0;
    return f && f->bytes ? f->bytes : "";
}

// Memory is given a page at a time here, as it is first written.
void sysprefault(void *, std::size_t) {}
