// Console and sound services: the screen, the one-key prompt, the tone.
#pragma once

#include <cstdint>

// Yellow on green, the whole screen cleared, the cursor at the top-left
// corner. Writes nothing when standard output is not a terminal.
void scrinit();

// Writes the prompt as it stands, reads one key without showing it, ends
// the line, and returns the key: A to Z folded to a to z, Enter 13, Escape
// 27, a cursor or function key 0, a code of 128 to 255 as -128 to -1. On a
// terminal, input that came with the key is discarded; the suspend key
// stops the program and asks again once it is continued. Away from a
// terminal the key is the first character of the next line, and the rest
// of that line is taken with it; an empty line or end of input is Enter.
int getkey(const char *prompt);

// Sounds the speaker at frequency hertz for at least duration
// milliseconds, then silences it; a duration of 0 or less sounds it for
// one clock reading. Frequencies below 19 Hz have no 16-bit timer divisor
// and stay silent.
void tone(std::int16_t frequency, std::int32_t duration);
