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

roughing roughjob(const jobvals &j, const cutopts &co, const gcodeopts &o)
{
    static char why[160];
    roughing out{kept, 0, 0, co.finish, 0, nullptr};
    const double a = o.allowance;
    const jobvals g = grown(j, a);
    cuttable t{rows};
    if (const cutfail f = makecuts(g, co, t); f != cutfail::none) {
        out.why = cutreason(f, t, g, co, o.metric ? "mm" : "in", why, sizeof why);
        return out;
    }
    out.cuts = t.cuts;
    out.ridge = t.ridge;
    // The table's places are the grown sphere's, from its pole: XF less
    // the allowance is the end face's. A pass off the end face, or at the
    // bar's radius, cuts nothing.
    for (long i = 0; i < t.n; ++i) {
        const toolat &at = rows[i].at;
        const roughpass p{at.X - a, at.y};
        if (p.XF > 0 && p.y < j.stkrad)
            kept[out.n++] = p;
    }
    return out;
}
