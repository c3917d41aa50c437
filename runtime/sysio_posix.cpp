// The run-time layer's system calls on POSIX systems.
#include "runtime/sysio.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

long sysread(unsigned char *buf, std::size_t n)
{
    ssize_t k;
    do
        k = read(STDIN_FILENO, buf, n);
    while (k < 0 && errno == EINTR);
    return k < 0 ? 0 : static_cast<long>(k);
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
