// The one reader of standard input. The answer lines of the prompted entry
// and the keys of the key prompt come out of the same buffer, so no byte
// piped ahead is lost between them.
#pragma once

#include <cstddef>

constexpr int rdeof = -1;   // end of input
constexpr int rdlong = -2;  // a line too long for the caller's buffer

// The end of input over a pipe or from a file is the end: every later read
// gives rdeof. At a terminal it is one keystroke: it ends the read it was
// typed at (an empty answer, or the line typed before it), and the next
// read waits for more.
//
// A line ends at "\n", at "\r\n" or at a "\r" alone; a "\n" right after a
// "\r" that ended a line is part of that line end, even when it comes in a
// later read.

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

// Reads one line into buf, terminated, without its line end. Returns its
// length; rdlong when it has more than size - 1 characters (buf is then
// empty and the rest of the line is consumed); rdeof when input ended
// before the line had a byte. size must not be 0.
int rdline(char *buf, std::size_t size);

// Takes the rest of the current line, its line end included.
void rdskip();

// Forgets every byte read ahead and not yet taken, and an end of input
// already seen: the next read asks standard input afresh. (A terminal's
// end of input is one keystroke, not the end of its stream.)
void rddrop();
