// The one reader of standard input. The answer lines of the prompted entry
// and the keys of the key prompt come out of the same buffer, so no byte
// typed or piped ahead is lost between them.
#pragma once

#include <cstddef>

constexpr int rdeof = -1;   // end of input
constexpr int rdlong = -2;  // a line too long for the caller's buffer

// The next byte, 0 to 255, or rdeof.
int rdbyte();

// The next byte without taking it, or rdeof.
int rdpeek();

// The byte k places ahead of the next one without taking any, or rdeof
// when input ends first. k is below 512.
int rdpeekat(std::size_t k);

// True when a byte is buffered or standard input becomes readable within
// ms milliseconds (end of input counts as readable).
bool rdwait(int ms);

// Reads one line into buf, terminated, without its line end ("\n" or
// "\r\n"). Returns its length; rdlong when it has more than size - 1
// characters (buf is then empty and the rest of the line is consumed);
// rdeof when input ended before the line had a byte. size must not be 0.
int rdline(char *buf, std::size_t size);
