// The recording stand-in of the platform layer.
#include "tests/console/fakeplatform.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/ports.h"
#include "platform/term.h"

// Records port writes, clock readings and suspends in globals that persist between calls, so a
// test must reset them itself. Time moves only when the clock is read, never on a port write.
std::vector<portwrite> portlog;
int systemport;
std::int32_t fakenow;
std::int32_t fakestep = 1;
int clockreads;

void outp(unsigned port, int value)
{
    portlog.push_back({port, value & 0xFF, fakenow});
    // Kept so that a later read of this port gives back the byte written.
    if (port == port_system)
        systemport = value & 0xFF;
}

int inp(unsigned port)
{
    return port == port_system ? systemport : 0;
}

std::int32_t msclock()
{
    ++clockreads;
    // Added unsigned, since signed overflow is undefined: from 0x7FFFFFF0 in steps of 5, the
    // fourth reading wraps negative.
    fakenow = static_cast<std::int32_t>(static_cast<std::uint32_t>(fakenow)
                                        + static_cast<std::uint32_t>(fakestep));
    return fakenow;
}

bool termin() { return false; }
bool termout() { return false; }
void setmode(int) {}
void setbkcolor(int) {}
void settextcolor(int) {}
void clrscr() {}
void termdiscard() {}
bool fakeraw;
int suspends;

bool termraw() { return fakeraw; }
void termrestore(bool) {}
void termsuspend() { ++suspends; }
int termintr() { return 3; }
int termquit() { return 28; }
int termsusp() { return 26; }
// Ends the process without running atexit handlers; the exit status tells quit from interrupt.
void termbreak(bool quit) { std::_Exit(quit ? 3 : 2); }
void termbell() {}
