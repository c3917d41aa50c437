// The roughing of a job: the machinist's table of the sphere grown by the
// finishing allowance, its cuts and their passes as the table takes them.
// Where the rows come from is this file's alone: the writer sees passes.
#include "table/gcode.h"

namespace {

roughpass kept[maxpasses];
// The grown sphere's table, beside the job's own.
cutrow rows[maxcutrows];

// The sphere the roughing leaves: the same centre, its radius grown by a,
// so its surface stands a off the sphere's along every normal. Its pole
// is a off the end face, in the air.
jobvals grown(const jobvals &j, double a)
{
    jobvals g = j;
    g.sphrad = j.sphrad + a;
    g.sphdia = 2 * g.sphrad;
    return g;
}

}  // namespace

roughing roughjob(const jobvals &j, const cutopts &co, const gcodeopts &o, const cuttable &own)
{
    static char why[160];
    roughing out{kept, 0, 0, co.finish, 0, co.neck, 0, 0, 0, 0, 0, nullptr};
    const double a = o.allowance;
    const jobvals g = grown(j, a);
    // The neck keeps the allowance too, as far as the bar has it.
    cutopts gco = co;
    if (co.neck > 0)
        gco.neck = co.neck + 2 * a < j.stkdia ? co.neck + 2 * a : j.stkdia;
    cuttable t{rows};
    if (const cutfail f = makecuts(g, gco, t); f != cutfail::none) {
        out.why = cutreason(f, t, g, gco, o.metric ? "mm" : "in", why, sizeof why);
        return out;
    }
    out.ridge = t.ridge;
    if (co.neck > 0) {
        // The far cuts run to the neck's end of the job's own table, where
        // the finishing ends and the part is parted off: its neck row's XF
        // (neckrow counts cuts, and passes stand among the rows).
        for (long i = 0; i < own.n; ++i) {
            if (own.rows[i].side == cuthalf::neck)
                out.neckend = own.rows[i].at.X;
        }
        out.necklength = own.necklength;
        out.partoff = own.partoff;
        out.stubwidth = own.stubwidth;
        out.stubheight = own.stubheight;
    }
    // The table's places are the grown sphere's, from its pole: XF less
    // the allowance is the end face's. A pass off the end face, or at the
    // bar's radius, cuts nothing; the neck's own row is where every far
    // cut ends.
    for (long i = 0; i < t.n; ++i) {
        const cutrow &c = rows[i];
        const roughpass p{c.at.X - a, c.at.y, c.side == cuthalf::far};
        if (c.side != cuthalf::neck && p.XF > 0 && p.y < j.stkrad) {
            kept[out.n++] = p;
            out.cuts += c.pass == c.passes;
        }
    }
    return out;
}
