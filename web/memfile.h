// The page's one file in memory (web/sysio.cpp): what the last
// file written holds, for the page to read back. Only the page's system
// layer has it.
#pragma once

#include <cstddef>

// The bytes of the last file written, n of them; valid until the next is
// opened.
const char *memfiletext(std::size_t &n);
