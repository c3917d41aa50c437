// The run-time layer's system calls on Windows. Standard input is a pipe
// or a file, read with ReadFile, or a console: in line input ReadFile
// gives the line as typed, with CR LF; with line input off (the one-key
// state) each key pressed is read from the console's input events.
#include "runtime/sysio.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

HANDLE input()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

bool rawconsole(HANDLE h)
{
    DWORD mode;
    return GetConsoleMode(h, &mode) && !(mode & ENABLE_LINE_INPUT);
}

// The bytes of the next key pressed: its character in UTF-8, 27 for
// Escape (which some consoles give without a character), 0 for a cursor
// or function key. Key releases and other events are passed over.
long readkey(HANDLE h, unsigned char *buf, std::size_t n)
{
    for (;;) {
        INPUT_RECORD rec;
        DWORD got;
        if (!ReadConsoleInputW(h, &rec, 1, &got) || got == 0)
            return 0;
        if (rec.EventType != KEY_EVENT || !rec.Event.KeyEvent.bKeyDown)
            continue;
        const KEY_EVENT_RECORD &k = rec.Event.KeyEvent;
        switch (k.wVirtualKeyCode) {
        case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL:
            continue;  // a modifier alone is no key
        case VK_ESCAPE:
            buf[0] = 27;
            return 1;
        }
        wchar_t c = k.uChar.UnicodeChar;
        if (c == 0) {
            buf[0] = 0;
            return 1;
        }
        char text[8];
        int len = WideCharToMultiByte(CP_UTF8, 0, &c, 1, text, sizeof text, nullptr, nullptr);
        if (len <= 0 || static_cast<std::size_t>(len) > n)
            continue;
        for (int i = 0; i < len; ++i)
            buf[i] = static_cast<unsigned char>(text[i]);
        return len;
    }
}

}  // namespace

long sysread(unsigned char *buf, std::size_t n)
{
    HANDLE h = input();
    if (rawconsole(h))
        return readkey(h, buf, n);
    DWORD got = 0;
    DWORD want = n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(n);
    if (!ReadFile(h, buf, want, &got, nullptr))
        return 0;  // a broken pipe is the end of input
    return static_cast<long>(got);
}

bool systerminal()
{
    DWORD mode;
    return GetConsoleMode(input(), &mode) != 0;
}

bool syswait(int ms)
{
    HANDLE h = input();
    if (!rawconsole(h))
        return true;  // a pipe or a file: a read will not wait on a key
    // Only a key pressed counts: other events are taken out of the way.
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms < 0 ? 0 : ms);
    for (;;) {
        INPUT_RECORD rec;
        DWORD got;
        while (PeekConsoleInputW(h, &rec, 1, &got) && got == 1) {
            if (rec.EventType == KEY_EVENT && rec.Event.KeyEvent.bKeyDown)
                return true;
            ReadConsoleInputW(h, &rec, 1, &got);
        }
        ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        if (WaitForSingleObject(h, static_cast<DWORD>(end - now)) != WAIT_OBJECT_0)
            return false;
    }
}

sysfile syscreate(const char *name)
{
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? sysbad : reinterpret_cast<sysfile>(h);
}

bool syswrite(sysfile f, const char *p, std::size_t n)
{
    HANDLE h = reinterpret_cast<HANDLE>(f);
    while (n > 0) {
        DWORD put = 0;
        DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
        if (!WriteFile(h, p, want, &put, nullptr) || put == 0)
            return false;
        p += put;
        n -= put;
    }
    return true;
}

bool sysclose(sysfile f)
{
    return CloseHandle(reinterpret_cast<HANDLE>(f)) != 0;
}

bool syssync(sysfile f)
{
    return FlushFileBuffers(reinterpret_cast<HANDLE>(f)) != 0;
}

void sysplainout()
{
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        _setmode(_fileno(stdout), _O_BINARY);
    if (!GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
        _setmode(_fileno(stderr), _O_BINARY);
}

sysfile sysstdout()
{
    HANDLE self = GetCurrentProcess(), own;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE
        || !DuplicateHandle(self, out, self, &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return sysbad;
    return reinterpret_cast<sysfile>(own);
}

int syserror()
{
    return static_cast<int>(GetLastError());
}

void syserrtext(int code, char *buf, std::size_t n)
{
    if (n == 0)
        return;
    DWORD len = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               static_cast<DWORD>(code), 0, buf,
                               static_cast<DWORD>(n > 0xFFFF ? 0xFFFF : n), nullptr);
    // The system's text ends in a full stop and a line end; the message
    // around it has its own.
    while (len > 0 && (buf[len - 1] == '\n' || buf[len - 1] == '\r' || buf[len - 1] == '.'
                       || buf[len - 1] == ' '))
        --len;
    if (len == 0) {
        std::snprintf(buf, n, "system error %d", code);
        return;
    }
    buf[len < n ? len : n - 1] = '\0';
}

// Memory is given a page at a time here, as it is first written.
void sysprefault(void *, std::size_t) {}
