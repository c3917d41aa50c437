// The run-time layer's system calls on POSIX systems.
#include "runtime/sysio.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

long sysread(unsigned char *buf, std::size_t n)
{
    ssize_t k;
    do
        k = read(STDIN_FILENO, buf, n);
    while (k < 0 && errno == EINTR);
    // A terminal's end of input (Ctrl-D) is not echoed as Enter is: the
    // line it ends is ended on the screen here, so the next prompt starts
    // on a line of its own. Only there: a pipe's bytes are left alone.
    if (k == 0 && isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) {
        const ssize_t w = write(STDOUT_FILENO, "\n", 1);
        (void)w;
    }
    return k < 0 ? 0 : static_cast<long>(k);
}

bool systerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool syswait(int ms)
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r;
    do
        r = poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

sysfile syscreate(const char *name)
{
    int fd;
    do
        fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? sysbad : fd;
}

bool syswrite(sysfile f, const char *p, std::size_t n)
{
    while (n > 0) {
        ssize_t k = write(static_cast<int>(f), p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool sysclose(sysfile f)
{
    // After EINTR the descriptor is closed all the same on Linux.
    return close(static_cast<int>(f)) == 0 || errno == EINTR;
}

bool syssync(sysfile f)
{
    int r;
    do
        r = fsync(static_cast<int>(f));
    while (r < 0 && errno == EINTR);
    return r == 0;
}

void sysplainout()
{
}

sysfile sysstdout()
{
    int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    return fd < 0 ? sysbad : fd;
}

int syserror()
{
    return errno;
}

void syserrtext(int code, char *buf, std::size_t n)
{
    if (n == 0)
        return;
    const char *text = std::strerror(code);
    std::size_t len = std::strlen(text);
    if (len >= n)
        len = n - 1;
    std::memcpy(buf, text, len);
    buf[len] = '\0';
}

void sysprefault(void *p, std::size_t n)
{
#ifdef MADV_POPULATE_WRITE
    // Whole pages, from the one p is in: each is the program's own.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(p) + n;
    if (n > 0)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)n;
#endif
}
