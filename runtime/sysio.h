// The operating system beneath the run-time layer: standard input, and
// files written whole. One side for POSIX systems, one for Windows.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads up to n bytes of standard input into buf. Returns how many, 0 at
// the end of input or on an error that ends it. Interrupted reads are
// retried. On a Windows console whose line input is off, a key pressed is
// its character's bytes, or a single 0 for a key without one.
long sysread(unsigned char *buf, std::size_t n);

// True when standard input is a terminal (a console), whose end of input
// is one keystroke, not the end of its stream.
bool systerminal();

// True when standard input becomes readable within ms milliseconds; the
// end of input counts as readable.
bool syswait(int ms);

// A file for writing, created or truncated; sysbad when it cannot be.
using sysfile = std::intptr_t;
constexpr sysfile sysbad = -1;
sysfile syscreate(const char *name);

// Writes all of [p, p + n); false when it cannot.
bool syswrite(sysfile f, const char *p, std::size_t n);

// False when the close reports an error.
bool sysclose(sysfile f);

// For a file written whole and put in place: true when name exists and is
// not a regular file (a device, a pipe, a folder), which is written in
// place, or opened in place to fail with the system's own reason.
bool sysinplace(const char *name);

// A new, empty temporary file in name's folder, with name's permissions
// when name exists (those of a new file otherwise); its path is written
// to tmp, of size n. sysbad when none can be made.
sysfile systemp(const char *name, char *tmp, std::size_t n);

// Puts the file tmp in name's place in one step; false when it cannot.
bool sysreplace(const char *tmp, const char *name);
bool sysremove(const char *name);

// Waits until what was written to f is stored; false when it cannot be.
bool syssync(sysfile f);

// Standard output and standard error, where they are a pipe or a file,
// written as binary: "\n" stays one byte, the same bytes on every system.
// (On a console, and on POSIX systems, nothing changes.)
void sysplainout();

// A handle of standard output of its own, closed by sysclose while
// standard output stays open; sysbad when there is none.
sysfile sysstdout();

// Asks for memory behind the n bytes from p now, in one call, rather than
// a page at a time as they are first written: a hint, which does nothing
// where the system has no such call.
void sysprefault(void *p, std::size_t n);

// The code of the last system call that failed, and its text, without a
// line end, in buf of size n (cut to fit, always terminated).
int syserror();
void syserrtext(int code, char *buf, std::size_t n);
