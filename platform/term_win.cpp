// The terminal on Windows: the console API for the PC screen's operations
// and for reading one key. Away from a console (a pipe or a file) nothing
// of it is written, and standard output is binary, so a transcript has the
// same bytes as on other systems.
#include "platform/term.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

int textcolour = 7;  // light grey on black, as a PC starts
int bkcolour = 0;

HANDLE in() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE out() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool console(HANDLE h)
{
    DWORD mode;
    return GetConsoleMode(h, &mode) != 0;
}

DWORD saved;
volatile LONG havesaved;

// The attributes the console had before the program's colours, put back
// on every way out.
WORD startattrs;
volatile LONG coloured;

bool nocolour()
{
    const char *n = std::getenv("NO_COLOR");
    return n && *n;
}

void uncolour()
{
    if (InterlockedExchange(&coloured, 0)) {
        std::fflush(stdout);
        SetConsoleTextAttribute(out(), startattrs);
    }
}

// At the exit, after what the program wrote: the colours back, and the
// window below it, which the clear made the program's colours, blanked in
// the console's own.
void uncolouratexit()
{
    if (!coloured)
        return;
    uncolour();
    HANDLE h = out();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(h, &info))
        return;
    const COORD at = info.dwCursorPosition;
    if (at.Y > info.srWindow.Bottom)
        return;
    // The buffer's rows run on one into the next: from the cursor to the
    // end of the window's last row.
    const DWORD cells = static_cast<DWORD>(info.dwSize.X - at.X)
                        + static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.srWindow.Bottom - at.Y);
    DWORD done;
    FillConsoleOutputCharacterA(h, ' ', cells, at, &done);
    FillConsoleOutputAttribute(h, startattrs, cells, at, &done);
}

// A break, or the console closed, outside the one-key state: the colours
// back, then what the system does by default.
BOOL WINAPI onend(DWORD)
{
    uncolour();
    return FALSE;
}

// A break the console delivers itself (some consoles call the handler even
// with processed input off) ends the program as the key read would.
BOOL WINAPI onbreak(DWORD)
{
    termbreak(false);
}

}  // namespace

bool termin()
{
    return console(in());
}

bool termout()
{
    return console(out());
}

void setmode(int)
{
    // The window keeps its size; the program's lines fit 80 columns. Into
    // a pipe or a file, "\n" stays one byte.
    if (!termout())
        _setmode(_fileno(stdout), _O_BINARY);
    if (!console(GetStdHandle(STD_ERROR_HANDLE)))
        _setmode(_fileno(stderr), _O_BINARY);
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
    HANDLE h = out();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(h, &info))
        return;
    std::fflush(stdout);
    const bool plain = nocolour();
    const WORD attr = plain ? info.wAttributes : static_cast<WORD>(textcolour | bkcolour << 4);
    if (!plain && !coloured) {
        startattrs = info.wAttributes;
        std::atexit(uncolouratexit);
        SetConsoleCtrlHandler(onend, TRUE);
    }
    const SMALL_RECT &w = info.srWindow;
    const DWORD width = static_cast<DWORD>(w.Right - w.Left + 1);
    for (SHORT row = w.Top; row <= w.Bottom; ++row) {
        COORD at{w.Left, row};
        DWORD done;
        FillConsoleOutputCharacterA(h, ' ', width, at, &done);
        FillConsoleOutputAttribute(h, attr, width, at, &done);
    }
    SetConsoleTextAttribute(h, attr);  // later output takes the colours
    if (!plain)
        coloured = 1;
    SetConsoleCursorPosition(h, COORD{w.Left, w.Top});
}

void termdiscard()
{
    if (termin())
        FlushConsoleInputBuffer(in());
}

bool termraw()
{
    HANDLE h = in();
    if (havesaved || !GetConsoleMode(h, &saved))
        return false;
    DWORD raw = saved & ~(ENABLE_LINE_INPUT     // keys as they come, not lines
                          | ENABLE_ECHO_INPUT   // the key is never shown
                          | ENABLE_PROCESSED_INPUT);  // Ctrl-C arrives as a key
    SetConsoleCtrlHandler(onbreak, TRUE);
    havesaved = 1;
    if (!SetConsoleMode(h, raw)) {
        termrestore();
        return false;
    }
    return true;
}

void termrestore(bool discard)
{
    if (!InterlockedExchange(&havesaved, 0))
        return;
    HANDLE h = in();
    if (discard)
        FlushConsoleInputBuffer(h);
    SetConsoleMode(h, saved);
    SetConsoleCtrlHandler(onbreak, FALSE);
}

void termbreak(bool)
{
    termrestore();
    uncolour();  // ExitProcess runs no exit functions
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

void termsuspend()
{
    // No job control: the key is no suspend key here.
}

int termintr()
{
    return 3;  // Ctrl-C
}

int termquit()
{
    return -1;
}

int termsusp()
{
    return -1;
}

void termbell()
{
    if (!termout())
        return;
    std::fflush(stdout);
    std::fputs("\a", stdout);
    std::fflush(stdout);
}
