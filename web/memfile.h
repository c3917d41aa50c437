// The page's files in memory (web/sysio.cpp): what the last file written
// under each name holds, for the page to read back. Only the page's system
// layer has them.
#pragma once

#include <cstddef>

#include "calc/calc.h"

// The most a file in memory holds: the longest report a table can have,
// maxcuts rows of five values of 1e308 and more (a sign, 309 digits, a
// point and three decimals, past a field of nine) and a cut number of at
// most five digits, each row ending CR LF, under its header, with room to
// spare. A file that would pass it is
// refused (memfull() says so) rather than cut short.
constexpr std::size_t memrowbytes = 5 + 5 * (1 + 309 + 1 + 3) + 2;
constexpr std::size_t memlimit = 64u << 20;
static_assert(maxcuts * memrowbytes + 4096 < memlimit, "the longest report fits");

// The bytes last written under name, n of them (none when nothing was);
// valid until a file of that name is opened again.
const char *memfiletext(const char *name, std::size_t &n);
