// sphtab's command line, GNU style: short options (-d 1, -d1) and long ones
// (--sphere 1, --sphere=1, or any unambiguous start of the name), "--"
// ending them. The same on every system.
#pragma once

#include <cstddef>

#include "tab/args.h"
#include "tab/cutargs.h"
#include "tab/gcodeargs.h"

struct taboptions {
    tabtexts job;
    const char *output;  // null for the default; "-" for standard output
    bool csv, help, version;
    // The machinist's table: null for one not given.
    const char *finish, *maxdepth, *places;
    const char *neck, *necklength, *width;  // the whole ball
    bool classic;  // sphturn's table instead, to the byte
    bool gcode;        // the program instead of the report
    gcodetexts gtexts;  // its options' texts
};

// The names the job's texts, and the machinist's table's, are refused by.
extern const tabnames optionnames;
extern const cutnames cutoptionnames;

// The machinist's table's texts of o.
cuttexts cuttextsof(const taboptions &o);

// Reads argv into o, or writes a one-line message (no line end) to msg,
// of size n, and returns false.
bool readoptions(int argc, char **argv, taboptions &o, char *msg, std::size_t n);
