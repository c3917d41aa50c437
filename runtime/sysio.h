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

// How a file written whole is opened (systemp).
enum class sysway {
    temp,     // a temporary beside the file it replaces
    inplace,  // the name itself, opened for writing as it stands
    refused,  // the file exists and could not be written as it stands
};

// For a file written whole: where name leads, through symbolic links, in
// target, and a new, empty temporary file beside it in tmp (both of size
// n), with the file's mode and owner (a new file's mode where there is
// none), in f. The temporary is removed by the ending signals until it is
// replaced or removed; a size limit then fails the write instead of ending
// the program.
//
// In place, with nothing made, where the file cannot be replaced whole
// and stay what it is: a device, a pipe, a folder or anything else that
// is not a regular file, a link into the system's own files, a file with
// other hard links, an owner the temporary cannot be given, or a folder
// where no temporary can be made (no permission, or the name too long).
// Refused, with the system's reason for syserror, when the file exists and
// could not be opened for writing as it stands (its mode, its owner).
sysway systemp(const char *name, char *target, char *tmp, std::size_t n, sysfile &f);

// Puts the temporary tmp in target's place in one step, after which it is
// no longer the signals' to remove; false when it cannot.
bool sysreplace(const char *tmp, const char *target);
// Removes a file: a temporary no longer wanted, which the signals then
// leave alone.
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
