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
