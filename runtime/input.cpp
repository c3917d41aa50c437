// Buffered reading of standard input with the raw read(2), so that a
// terminal in raw mode and a pipe are read alike.
#include "runtime/input.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

unsigned char buf[512];
std::size_t head, tail;
bool ended;

// Makes at least k bytes ready in the buffer, moving what is left to its
// front first when needed; false when input ends before that.
bool need(std::size_t k)
{
    while (tail - head < k) {
        if (ended)
            return false;
        if (head > 0) {
            std::memmove(buf, buf + head, tail - head);
            tail -= head;
            head = 0;
        }
        ssize_t n;
        do
            n = read(STDIN_FILENO, buf + tail, sizeof buf - tail);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            ended = true;
            return false;
        }
        tail += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int rdbyte()
{
    return need(1) ? buf[head++] : rdeof;
}

int rdpeek()
{
    return rdpeekat(0);
}

int rdpeekat(std::size_t k)
{
    return k < sizeof buf && need(k + 1) ? buf[head + k] : rdeof;
}

bool rdwait(int ms)
{
    if (head < tail || ended)
        return true;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r;
    do
        r = poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

int rdline(char *out, std::size_t size)
{
    std::size_t n = 0;
    bool toolong = false;
    int c = rdbyte();
    if (c == rdeof) {
        out[0] = '\0';
        return rdeof;
    }
    for (; c != rdeof && c != '\n'; c = rdbyte()) {
        if (c == '\r' && rdpeek() == '\n')
            continue;
        if (n + 1 < size)
            out[n++] = static_cast<char>(c);
        else
            toolong = true;
    }
    out[toolong ? 0 : n] = '\0';
    return toolong ? rdlong : static_cast<int>(n);
}
