// The one table engine behind every front end (the dialogue, the command
// line, the page): a job's table worked out whole and checked, then
// written as the report or as CSV. It never ends the program and never
// writes to the console; its callers say what a refusal means to them.
#pragma once

#include <cstddef>

#include "calc/calc.h"

struct rtfile;

// What a refused table fails on.
enum class tabfail {
    none,
    increment,  // the mode's increment is not greater than zero
    toomany,    // more rows than N counts, or more steps than a table takes
    fault,      // a value left the finite doubles
};

// The messages the programs give for a refused table.
constexpr const char *increment_message = "INCREMENT MUST BE GREATER THAN ZERO";
constexpr const char *toomany_message = "TOO MANY CUTS: USE A LARGER INCREMENT";

// What a row of the report shows. The cut number is the row's index, and
// the increments are worked out again from the rows either side.
struct shown {
    double XF, YF, WD;
};

// The table last made: its rows are kept by the engine, for one table at
// a time.
struct tabrows {
    long n;           // rows written
    double DX0, DY0;  // the first row's increments, which are not differences
    const char *fault;  // with tabfail::fault: "overflow" or "invalid operation"
};

// The reason for a refused table as the command line and the page give it,
// in sphturn's words: "floating-point error: overflow" or one of the
// messages above. Written to buf, of size n; returns buf.
const char *tabreason(tabfail f, const tabrows &t, char *buf, std::size_t n);

// Works out the whole table of j, from the row values r as they stand (the
// constant-X table keeps r.DX for its first row: zero for a fresh row),
// and leaves r with the pass's last values. A table of any number of
// rows up to maxcuts is kept; more are refused. A tool with a nose radius
// leaves out the rows near the pole where its imaginary point would be
// below the axis, and a table takes at most maxsteps positions in all.
tabfail maketable(const jobvals &j, rowvals &r, tabrows &t);
constexpr long maxsteps = 8 * maxcuts;

// Row i of the table last made, 0 <= i < its n; the rows lie one after
// another from row 0 on.
const shown &tabrow(long i);

// The report of the table last made, for j, with the lengths in unit
// ("in" or "mm"): the header, the legend, the column titles and the
// rows; a nose radius adds its line and a sentence of the legend. False
// when a write failed; one still in the file's buffer is the close's to
// report, so callers check both.
bool writereport(rtfile *f, const jobvals &j, const char *unit, const tabrows &t);

// The rows alone as CSV, under the line "N,XF,DX,YF,DY,WD", with the
// report's digits. False as writereport.
bool writecsv(rtfile *f, const tabrows &t);
