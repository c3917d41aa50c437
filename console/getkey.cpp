// The one-key prompt.
#include "console/console.h"

#include "platform/term.h"
#include "runtime/fmt.h"
#include "runtime/input.h"
#include "runtime/stream.h"

namespace {

constexpr int enter = 13;
constexpr int esc = 27;
constexpr int seqwait = 50;  // ms: how long the rest of a key's sequence may lag

// The next byte of a key's sequence, or rdeof when none follows in time.
int follow()
{
    return rdwait(seqwait) ? rdbyte() : rdeof;
}

// Takes the continuation bytes of a UTF-8 character after its lead byte.
void utf8rest(int lead)
{
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    for (; more > 0 && rdwait(seqwait); --more) {
        int c = rdpeek();
        if (c < 0x80 || c > 0xBF)
            break;
        rdbyte();
    }
}

// After an Escape: a lone one is the Escape key; a cursor, function or Alt
// key is 0 with its whole sequence taken.
int escape()
{
    int c = follow();
    if (c == rdeof)
        return esc;
    if (c == '[') {
        c = follow();
        if (c == '[') {
            follow();  // the Linux console's F1 to F5: ESC [ [ A and on
            return 0;
        }
        // Parameters and intermediates up to the final byte.
        while (c >= 0x20 && c <= 0x3F)
            c = follow();
        return 0;
    }
    if (c == 'O') {
        follow();
        return 0;
    }
    utf8rest(c);  // Alt with a key
    return 0;
}

// The interrupt and quit keys end the program as they would have, once the
// terminal is itself again and what was written is out.
[[noreturn]] void breakkey(bool quit)
{
    rtflush(rtout);
    termbreak(quit);
}

// One key on the terminal. Bytes that come with the key but are not part
// of it (typed ahead, or the rest of a pasted line) are never shown; they
// are discarded with the raw state, so the next answer holds only what is
// typed after its prompt appears.
int rawkey(const char *prompt)
{
    for (;;) {
        int c = rdbyte();
        if (c == rdeof) {
            c = enter;
        } else if (c == termintr()) {
            breakkey(false);
        } else if (c == termquit()) {
            breakkey(true);
        } else if (c == termsusp()) {
            termsuspend();
            // Back in the foreground: the question is asked again.
            rtprintf("%s", prompt);
            rtflush(rtout);
            continue;
        } else if (c == esc) {
            c = escape();
        } else {
            utf8rest(c);
        }
        rddrop();
        termrestore(true);
        return c;
    }
}

// Away from a terminal every answer is a line: the key is the first
// character of its line, the rest of the line goes with it (a UTF-8
// sequence's continuation bytes among it), and an empty line or the end
// of input is Enter.
int pipedkey()
{
    int c = rdpeek();
    if (c == rdeof)
        return enter;
    if (c != '\n' && c != '\r')
        rdbyte();
    else
        c = enter;
    rdskip();
    return c;
}

}  // namespace

int getkey(const char *prompt)
{
    // The raw state comes first, so a key pressed while the prompt is
    // still being written is not echoed either.
    const bool raw = termraw();
    rtprintf("%s", prompt);
    rtflush(rtout);
    int c = raw ? rawkey(prompt) : pipedkey();
    rtprintf("\n");
    rtflush(rtout);
    auto key = static_cast<signed char>(c);
    if (key >= 'A' && key <= 'Z')
        return key + ('a' - 'A');
    return key;
}
