// The terminal on POSIX systems: ANSI sequences for the PC screen's
// operations, and termios for reading one key.
#include "platform/term.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

// Every escape sequence the program writes.
constexpr char seq_csi[] = "\033[";       // starts a control sequence
constexpr char seq_sgr_end = 'm';         // ends a colour selection
constexpr char seq_clear[] = "\033[2J";   // blank the whole screen
constexpr char seq_home[] = "\033[H";     // cursor to the top-left corner
constexpr char seq_reset[] = "\033[0m";  // the terminal's own colours again
constexpr char seq_below[] = "\033[J";   // blank from the cursor to the screen's end
constexpr char seq_bell[] = "\a";

// The PC's colour order (black, blue, green, cyan, red, magenta, brown,
// grey) as ANSI colour numbers.
constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int textcolour = 7;  // light grey on black, as a PC starts
int bkcolour = 0;

void out(const char *s)
{
    std::fputs(s, stdout);
}

termios saved, raw;
volatile std::sig_atomic_t havesaved;
// The screen's colours are the program's, and must be put back on the way
// out and on a stop; the selection that makes them, to take them again.
volatile std::sig_atomic_t coloured;
constexpr std::size_t sgrsize = 40;  // two numbers of up to 11 characters each
char colours[sgrsize];

constexpr int guarded[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP};
struct sigaction oldactions[std::size(guarded)];

// What the environment allows: TERM=dumb no escape sequences at all,
// NO_COLOR (set and not empty) no colours.
bool dumb()
{
    const char *t = std::getenv("TERM");
    return t && std::strcmp(t, "dumb") == 0;
}

bool nocolour()
{
    const char *n = std::getenv("NO_COLOR");
    return n && *n;
}

// The terminal's colours back. Safe in a signal handler: one write.
void uncolour()
{
    if (coloured) {
        coloured = 0;
        ssize_t r = write(STDOUT_FILENO, seq_reset, sizeof seq_reset - 1);
        (void)r;
    }
}

// At the exit, after what the program wrote; the screen below it, which
// the clear made the program's colours, blanked in the terminal's own.
void uncolouratexit()
{
    if (coloured) {
        std::fflush(stdout);
        uncolour();
        out(seq_below);
        std::fflush(stdout);
    }
}

// The signals that may change the terminal's state and the flags above
// held back while both change, so that no handler runs between the two.
sigset_t hold()
{
    sigset_t all, old;
    sigemptyset(&all);
    for (int sig : guarded)
        sigaddset(&all, sig);
    sigprocmask(SIG_BLOCK, &all, &old);
    return old;
}

void release(const sigset_t &old)
{
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Whether standard output was a terminal when the handlers were set.
volatile std::sig_atomic_t outterm;

// A break leaves the cursor after a question, or after an answer begun: the
// line is ended on the terminal, so the shell's prompt starts its own.
// Safe in a signal handler: one write.
void endline()
{
    if (outterm) {
        ssize_t r = write(STDOUT_FILENO, "\n", 1);
        (void)r;
    }
}

// A signal that ends the program: the terminal's settings and colours
// restored, then the signal does what it would have done; a break key's,
// on a line of its own.
void onsignal(int sig)
{
    termrestore();
    uncolour();
    if (sig == SIGINT || sig == SIGQUIT)
        endline();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void onstop(int);

// Once the screen is the program's, every ending signal puts its colours
// back (a break key's ending the line too), and a stop puts them back until
// the program goes on, unless the program was started with the signal
// ignored.
void guardterminal()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    outterm = termout();
    std::atexit(uncolouratexit);
    struct sigaction sa{}, old{};
    sigemptyset(&sa.sa_mask);
    for (int sig : guarded) {
        sa.sa_handler = sig == SIGTSTP ? onstop : onsignal;
        sigaction(sig, &sa, &old);
        if (old.sa_handler == SIG_IGN)
            sigaction(sig, &old, nullptr);
    }
}

void put(const char *s)
{
    ssize_t r = write(STDOUT_FILENO, s, std::strlen(s));
    (void)r;
}

// A stop: while the program is stopped the terminal is the shell's, its
// settings and its colours, and once it goes on the program's again (the
// one-key state, the colours it chose). The stop itself is the default
// action, taken with this handler out of the way.
void onstop(int)
{
    const int olderrno = errno;
    const bool wasraw = havesaved, wascoloured = coloured;
    if (wasraw)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (wascoloured)
        put(seq_reset);
    struct sigaction dfl{}, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &mine);
    // The stop is pending until the handler returns unless it is let in.
    sigset_t tstp, old;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, &old);
    // Stopped here; continued by SIGCONT.
    sigprocmask(SIG_SETMASK, &old, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    if (wascoloured)
        put(colours);
    if (wasraw)
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    errno = olderrno;
}

}  // namespace

bool termin()
{
    return isatty(STDIN_FILENO) == 1;
}

bool termout()
{
    return isatty(STDOUT_FILENO) == 1;
}

void setmode(int)
{
    // The window keeps its size; the program's lines fit 80 columns.
}

void setbkcolor(int colour)
{
    bkcolour = colour & 7;
}

void settextcolor(int colour)
{
    textcolour = colour & 15;  // the blink bit is not shown
}

void clrscr()
{
    if (!termout())
        return;
    guardterminal();
    if (dumb())
        return;
    if (!nocolour()) {
        int fg = textcolour < 8 ? 30 + ansi[textcolour] : 90 + ansi[textcolour - 8];
        int bg = 40 + ansi[bkcolour];
        char sgr[sgrsize];
        std::snprintf(sgr, sizeof sgr, "%s%d;%d%c", seq_csi, fg, bg, seq_sgr_end);
        out(sgr);
        const sigset_t old = hold();
        std::memcpy(colours, sgr, sizeof colours);
        coloured = 1;
        release(old);
    }
    out(seq_clear);
    out(seq_home);
    std::fflush(stdout);
}

void termdiscard()
{
    if (termin())
        tcflush(STDIN_FILENO, TCIFLUSH);
}

bool termraw()
{
    if (!termin() || havesaved)
        return false;
    const sigset_t old = hold();
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        release(old);
        return false;
    }
    raw = saved;
    raw.c_lflag &= ~(ICANON    // bytes as they come, not lines
                     | ECHO    // the key is never shown
                     | ISIG    // Ctrl-C, Ctrl-\ and Ctrl-Z arrive as bytes,
                               // so the terminal is restored before they act
                     | IEXTEN);  // Ctrl-V is a key like any other
    raw.c_iflag &= ~(ICRNL     // Enter stays 13
                     | INLCR | IGNCR
                     | IXON    // Ctrl-S and Ctrl-Q are keys, not flow control
                     | ISTRIP);  // keep the eighth bit
    raw.c_cc[VMIN] = 1;  // a read waits for one byte
    raw.c_cc[VTIME] = 0;
    outterm = termout();
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(guarded); ++i) {
        sa.sa_handler = guarded[i] == SIGTSTP ? onstop : onsignal;
        sigaction(guarded[i], &sa, &oldactions[i]);
        // A signal the program was started with ignored (nohup, a shell
        // without job control) stays ignored.
        if (oldactions[i].sa_handler == SIG_IGN)
            sigaction(guarded[i], &oldactions[i], nullptr);
    }
    havesaved = 1;
    // TCSANOW, not TCSAFLUSH: keys typed ahead are kept.
    const bool ok = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    release(old);
    if (!ok)
        termrestore();
    return ok;
}

void termrestore(bool discard)
{
    // A stop taken between the settings and the flag would find the flag
    // still set and make the input raw again once continued.
    const sigset_t old = hold();
    if (havesaved) {
        tcsetattr(STDIN_FILENO, discard ? TCSAFLUSH : TCSANOW, &saved);
        havesaved = 0;
        // While the colours are the program's, its handlers stay for them.
        for (std::size_t i = 0; i < std::size(guarded) && !coloured; ++i)
            sigaction(guarded[i], &oldactions[i], nullptr);
    }
    release(old);
}

int termintr()
{
    cc_t c = saved.c_cc[VINTR];
    return c == _POSIX_VDISABLE ? -1 : c;
}

int termquit()
{
    cc_t c = saved.c_cc[VQUIT];
    return c == _POSIX_VDISABLE ? -1 : c;
}

int termsusp()
{
    cc_t c = saved.c_cc[VSUSP];
    return c == _POSIX_VDISABLE ? -1 : c;
}

void termbreak(bool quit)
{
    const int sig = quit ? SIGQUIT : SIGINT;
    termrestore();
    std::fflush(stdout);
    uncolour();
    outterm = termout();
    endline();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);  // only if the signal was blocked and raise returned
}

void termsuspend()
{
    // The handler termraw installed does the work, as for a stop sent
    // from outside.
    raise(SIGTSTP);
}

void termbell()
{
    if (!termout())
        return;
    std::fflush(stdout);
    out(seq_bell);
    std::fflush(stdout);
}
