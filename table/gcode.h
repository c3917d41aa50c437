// The ball as a program for a CNC lathe, in LinuxCNC's dialect: the
// roughing from the table's cuts, leaving an allowance along the sphere's
// normal, and the finishing as true arcs. Program zero is Z on the bar's
// end face and X on the axis; Z runs negative toward the chuck.
#pragma once

#include <cstddef>

#include "calc/calc.h"
#include "table/cuts.h"

struct rtfile;

// How the program is written. Lengths are in the job's unit, feeds in
// that unit a revolution.
struct gcodeopts {
    bool metric;       // G21 and 4 decimals; G20 and 5 otherwise
    bool radiusmode;   // G8, X words are radii; G7, diameters, otherwise
    bool comp;         // the finishing arc is the sphere's own under G42
    double feed;       // roughing, G95
    double finishfeed;
    double rpm;        // G97's speed; 0 with css
    double css;        // G96's surface speed, feet or metres a minute
    double maxrpm;     // G96's cap; with rpm, only checked against it
    double allowance;  // left by the roughing along the normal
    double maxdepth;   // the deepest roughing pass on the radius
};

// The decimals of the program's lengths: 5 in inches, 4 in millimetres.
int gcodeplaces(const gcodeopts &o);

// The usual values, by the unit.
gcodeopts gcodedefaults(bool metric);

// The clearance every rapid keeps off the bar: off its end face and
// above its diameter.
double clearanceof(const gcodeopts &o);

// One roughing pass: the tool's point (a nose's imaginary point) fed along
// from the clearance off the end face to XF, at the radius y, then out.
struct roughpass {
    double XF;  // from the end face toward the chuck
    double y;   // the point's radius
    bool far;   // on the far half: plunged at XF, then fed along toward
                // the chuck to the neck's end
};
constexpr long maxpasses = maxcutrows;

// What the roughing of a job is: its passes, in the order they are taken,
// or why there are none.
struct roughing {
    const roughpass *pass;
    long n;
    long cuts;        // the table's cuts among them (a cut's own row, its
                      // passes before it)
    double finish;    // the steps' finish asked for, 0 for a constant step
    double ridge;     // the largest ridge the steps leave on the grown sphere
    double neck;      // the neck's diameter, 0 for the near half alone
    double neckend;   // XF of the neck's end toward the chuck
    double necklength;  // the neck's length past the far half's last contact
    double partoff;   // XF to part off at, and the stub it leaves on the
    double stubwidth, stubheight;  // ball: across, and how high
    const char *why;  // null, or what refused the roughing
};

// The passes that rough j, leaving o.allowance along the normal: the
// machinist's table, with co's finish, depth of cut and neck (grown by the
// allowance too) at the program's places, of the sphere grown by the
// allowance, its cuts that meet the bar in the order the table takes
// them. own is j's own table with co, which says where the neck ends and
// where to part off. The passes are kept by the engine, for one job at a
// time.
roughing roughjob(const jobvals &j, const cutopts &co, const gcodeopts &o, const cuttable &own);

// The program for j, roughed by rough: a comment block naming the job,
// the tool, the touch-off and every option's value, the set-up, the
// roughing, the finishing and the end. False when a write failed, as
// writereport.
bool writegcode(rtfile *f, const jobvals &j, const gcodeopts &o, const roughing &rough);
