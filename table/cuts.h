// The table a machinist cuts from: positions worked out (the k-th k times
// the step), the equator always a row, every length rounded once to the
// places written and the increments the differences of what is written;
// the ridge each cut's band leaves; the steps chosen by a finish; deep cuts
// split into passes. A table is a value in storage its caller owns, so
// tables stand side by side. sphturn's own table is the classic one
// (table.h), kept to the byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calc/calc.h"
#include "table/ridge.h"
#include "table/table.h"

struct rtfile;

// What the caller asks of a table besides its job.
struct cutopts {
    int places = 3;        // decimals of every length written, 3 to 5
    double finish = 0;     // > 0: the steps are the fewest whose ridges are
                           // at most this, and the job's increment is not used
    double maxdepth = 0;   // > 0: a cut deeper than this is taken in passes
    double neck = 0;       // > 0: the whole ball, the far half down to a neck
                           // of this diameter
    double necklength = 0; // the neck's length past the far half's last
                           // contact; 0: a quarter of the sphere's diameter,
                           // or the tool's width if more
    double width = 0;      // > 0: a square-ended tool this wide, its corners
                           // the nose radius; XF is its chuck-side face
};
constexpr int minplaces = 3, maxplaces = 5;

// Which part of the ball a row cuts: the near half, from the pole to the
// equator, cut by the tool's chuck side; the far half beyond it, cut by its
// tailstock side; the neck after it.
enum class cuthalf : char { near, far, neck };

// One row: a cut, or a pass taken before it at its XF. Lengths are whole
// counts of the last place written (XF 1234 at 3 places is 1.234), so the
// increments add up to the positions exactly.
struct cutrow {
    long N;             // the cut's number, from 0
    int pass, passes;   // pass of passes; the cut's own row is the last,
                        // pass == passes (1 of 1 for a cut taken at once)
    std::int64_t XF, DX, YF, DY, WD;
    double angle;       // the cut's contact with the sphere, degrees from
                        // the pole
    double ridge;       // the largest height its cut's band leaves above
                        // the sphere, along the normal (0 for cut 0)
    toolat at;          // the tool's place as written, XF and the distance
                        // from the axis, as doubles
    cuthalf side;
};

// Room for the longest table the engine makes, passes and all.
constexpr long maxcutrows = 2 * maxcuts;

// A table made into its caller's rows.
struct cuttable {
    cutrow *rows;              // room for maxcutrows rows, the caller's
    long n = 0;                // rows written
    long cuts = 0;             // of them, cuts' own rows
    int places = 3;
    std::int64_t maxdepth = 0; // the depth a pass takes, in the last place; 0: none
    double ridge = 0;          // the largest ridge, and the cut that leaves it
    long ridgecut = 0;
    double pipwidth = 0;       // with a nose: what the centreline cut leaves
    double pipheight = 0;      // at the pole, across the end face and high
    bool thin = false;         // the stock is thinner than the sphere: the
    double thinfrom = 0;       // ball keeps the bar's diameter between these
    double thinto = 0;         // XF
    long farfrom = 0;          // with a neck: the first far half row, and the
    long neckrow = 0;          // neck's
    double partoff = 0;        // where to part off in the neck (XF), and the
    double stubwidth = 0;      // stub it leaves on the ball: across, and how
    double stubheight = 0;     // high above the sphere
    double necklength = 0;     // the neck's length used
    double fits = 0;           // too many: the smallest increment (or finish)
                               // that fits, as the header writes it; 0 if none
    const char *fault = nullptr;
};

// Why a table is refused, besides the classic table's reasons.
enum class cutfail {
    none,
    increment,   // the increment is not greater than zero
    toomany,     // more rows than a table takes
    fault,       // a value left the finite doubles
    toolarge,    // a length too large to write to the places asked
    nocut,       // no cut meets the stock
    finishfine,  // a finish the places cannot hold
    depthfine,   // a depth of cut smaller than the last place
};

// Works out j's table into t.rows (set by the caller), with o. The rows
// run from the pole (a sharp tool's XF 0, a nose's centreline cut) to the
// equator, or to where a thinner stock meets the sphere.
cutfail makecuts(const jobvals &j, const cutopts &o, cuttable &t);

// The reason for a refused table, one line, in unit. Written to buf, of
// size n; returns buf.
const char *cutreason(cutfail f, const cuttable &t, const jobvals &j, const cutopts &o,
                      const char *unit, char *buf, std::size_t n);

// The report of t for j: the header, the legend, the rows under sphturn's
// column titles (a pass numbered as its cut and pass, 5.1), then the
// largest ridge and, with a nose, what is left at the pole. False when a
// write failed, as writereport.
bool writecutreport(rtfile *f, const jobvals &j, const cutopts &o, const char *unit,
                    const cuttable &t);

// The rows as CSV: lines beginning '#' with the units and the job, then
// "N,PASS,XF,DX,YF,DY,WD,ANGLE,RIDGE" and a line a row. False as above.
bool writecutcsv(rtfile *f, const jobvals &j, const cutopts &o, const char *unit,
                 const cuttable &t);

// The thin stock's sentence, "the ball keeps the bar's diameter from XF
// 0.067 to XF 0.933 in", into buf of size n; returns buf.
const char *thintext(const cuttable &t, const char *unit, char *buf, std::size_t n);

// A length in the last place written as text: "12.345", signed "+0.000"
// or "-0.012", never "-0.000". Writes at most tickchars characters and
// the terminator.
constexpr std::size_t tickchars = 32;
void tickstext(std::int64_t ticks, int places, bool sign, char (&out)[tickchars + 1]);
