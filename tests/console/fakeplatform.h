// A recording stand-in of the platform: port writes with the clock at
// which they happened, a clock that steps a fixed amount each reading.
#pragma once

#include <cstdint>
#include <vector>

struct portwrite {
    unsigned port;
    int value;
    std::int32_t at;  // the clock's last reading when the write happened
};

extern std::vector<portwrite> portlog;
extern int systemport;            // what port 0x61 reads as
extern std::int32_t fakenow;      // the clock's last reading
extern std::int32_t fakestep;     // how far it moves each reading
extern int clockreads;
extern bool fakeraw;               // what termraw answers: a terminal's raw state
extern int suspends;               // calls of termsuspend
