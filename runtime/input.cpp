// Buffered reading of standard input with the system's raw reads, so that
// a terminal in raw mode and a pipe are read alike.
#include "runtime/input.h"

#include <cstring>

#include "runtime/sysio.h"

namespace {

unsigned char buf[512];
std::size_t head, tail;
bool ended;
bool skiplf;  // a line ended at "\r": a "\n" next belongs to it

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
        long n = sysread(buf + tail, sizeof buf - tail);
        if (n <= 0) {
            // A terminal's end of input (Ctrl-D) ends what is being read
            // now and nothing more: the next read waits for the next key.
            if (!systerminal())
                ended = true;
            return false;
        }
        tail += static_cast<std::size_t>(n);
    }
    return true;
}

// need(k), once the "\n" of a line end begun by "\r" is taken.
bool ready(std::size_t k)
{
    if (skiplf) {
        if (!need(1))
            return false;
        skiplf = false;
        if (buf[head] == '\n')
            ++head;
    }
    return need(k);
}

}  // namespace

int rdbyte()
{
    return ready(1) ? buf[head++] : rdeof;
}

int rdpeek()
{
    return rdpeekat(0);
}

int rdpeekat(std::size_t k)
{
    return k < sizeof buf && ready(k + 1) ? buf[head + k] : rdeof;
}

bool rdwait(int ms)
{
    if (skiplf && head < tail)
        ready(0);
    if (head < tail || ended)
        return true;
    return syswait(ms);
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
        if (c == '\r') {
            // Not waiting for the "\n" that may follow: over a pipe it
            // may not have been written yet.
            skiplf = true;
            break;
        }
        if (n + 1 < size)
            out[n++] = static_cast<char>(c);
        else
            toolong = true;
    }
    out[toolong ? 0 : n] = '\0';
    return toolong ? rdlong : static_cast<int>(n);
}

void rdskip()
{
    char none[1];
    rdline(none, sizeof none);
}

void rddrop()
{
    head = tail = 0;
    skiplf = false;
    ended = false;
}
