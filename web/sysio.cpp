// The run-time layer's system beneath the page: no terminal and no files.
// Standard input is empty; a file written is kept in memory, one at a
// time, for the page to read back; standard output is the page's console.
#include "runtime/sysio.h"

#include <cstring>

#include "web/memfile.h"

namespace {

// Room for the longest report: 32768 rows of the widest values a table
// keeps, and its header.
constexpr std::size_t memsize = 8 * 1024 * 1024;
char mem[memsize];
std::size_t memlen;
bool memopen;
int lasterr;

constexpr sysfile memhandle = 3;
constexpr int err_full = 28;     // as ENOSPC
constexpr int err_busy = 16;     // as EBUSY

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

sysfile syscreate(const char *)
{
    if (memopen) {
        lasterr = err_busy;
        return sysbad;
    }
    memopen = true;
    memlen = 0;
    return memhandle;
}

bool syswrite(sysfile f, const char *p, std::size_t n)
{
    if (f != memhandle || n > memsize - memlen) {
        lasterr = err_full;
        return false;
    }
    std::memcpy(mem + memlen, p, n);
    memlen += n;
    return true;
}

bool sysclose(sysfile f)
{
    if (f == memhandle)
        memopen = false;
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
    const char *text = code == err_full ? "the report is too large for the page"
                       : code == err_busy ? "a report is being written already"
                                          : "no error";
    if (n == 0)
        return;
    std::size_t len = std::strlen(text);
    if (len >= n)
        len = n - 1;
    std::memcpy(buf, text, len);
    buf[len] = '\0';
}

const char *memfiletext(std::size_t &n)
{
    n = memlen;
    return mem;
}

// Memory is given a page at a time here, as it is first written.
void sysprefault(void *, std::size_t) {}
