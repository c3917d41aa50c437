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
    norows,     // a nosed table whose every position is below the axis
};

// The messages the programs give for a refused table.
constexpr const char *increment_message = "INCREMENT MUST BE GREATER THAN ZERO";
constexpr const char *toomany_message = "TOO MANY CUTS: USE A LARGER INCREMENT";
constexpr const char *norows_message = "NO CUTS: USE A SMALLER INCREMENT";

// What a row of the report shows. The cut number is the row's index, and
// the increments are worked out again from the rows either side.
struct shown {
    double XF, YF, WD;
};

// Room for the longest table and the one row more that refuses it.
constexpr long keptrows = maxcuts + 1;

// A table made: its rows lie in the caller's storage, so tables side by
// side each have their own.
struct tabrows {
    shown *kept;      // room for keptrows rows, the caller's; row i is kept[i]
    long n = 0;       // rows written
    double DX0 = 0, DY0 = 0;  // the first row's increments, which are not differences
    const char *fault = nullptr;  // with tabfail::fault: "overflow" or "invalid operation"
    double fits = 0;    // with tabfail::toomany: the smallest increment that
                        // fits, in the table's unit (or degrees); 0 if none
};

// The reason for a refused table as the command line and the page give it,
// in sphturn's words: "floating-point error: overflow" or one of the
// messages above; too many cuts adds the smallest increment that fits, in
// unit (or degrees). Written to buf, of size n; returns buf.
const char *tabreason(tabfail f, const tabrows &t, const jobvals &j, const char *unit, char *buf,
                      std::size_t n);

// Works out the whole table of j into t's storage (t.kept set by the
// caller; the rest of t is the table's), from the row values r as they stand (the
// constant-X table keeps r.DX for its first row: zero for a fresh row),
// and leaves r with the pass's last values. A table of any number of
// rows up to maxcuts is kept; more are refused. A tool with a nose radius
// leaves out the rows near the pole where its imaginary point would be
// below the axis, and a table takes at most maxsteps positions in all; a
// nosed table left with no row at all is refused (tabfail::norows).
tabfail maketable(const jobvals &j, rowvals &r, tabrows &t);
constexpr long maxsteps = 8 * maxcuts;

// The report of the table t, for j, with the lengths in unit
// ("in" or "mm"): the header, the legend, the column titles and the
// rows; a nose radius adds its line and a sentence of the legend. False
// when a write failed; one still in the file's buffer is the close's to
// report, so callers check both.
bool writereport(rtfile *f, const jobvals &j, const char *unit, const tabrows &t);

// The rows alone as CSV, under the line "N,XF,DX,YF,DY,WD", with the
// report's digits. False as writereport.
bool writecsv(rtfile *f, const tabrows &t);
