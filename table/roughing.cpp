// The roughing of a job: the machinist's table of the sphere grown by the
// finishing allowance, its cuts taken as passes no deeper than asked.
// Where the rows come from is this file's alone: the writer sees passes.
#include <cmath>

#include "table/gcode.h"
#include "table/table.h"

namespace {

roughpass kept[maxpasses];
// The grown sphere's table, beside the job's own.
shown rows[keptrows];

// What a pass takes: the tool's point on the grown sphere, XF from the
// end face.
struct cutat {
    double XF, y;
};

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

// The passes of one cut: a cut opens the band between the cut before it
// and its own XF, which stands at the bar's radius until then, so its
// depth is the bar's radius less its own; each pass takes an equal share.
bool putcut(roughing &out, const cutat &c, double stkrad, double maxdepth)
{
    const double depth = stkrad - c.y;
    // Nothing to take: a cut off the end face, or one above the bar.
    if (!(c.XF > 0) || !(depth > 0))
        return true;
    long passes = 1;
    if (maxdepth > 0) {
        const double share = std::ceil(depth / maxdepth);
        if (!(share <= static_cast<double>(maxpasses)))
            return false;
        passes = static_cast<long>(share);
    }
    if (out.n + passes > maxpasses)
        return false;
    for (long i = 1; i < passes; ++i)
        kept[out.n++] = {c.XF, stkrad - depth * static_cast<double>(i) / static_cast<double>(passes)};
    kept[out.n++] = {c.XF, c.y};
    ++out.cuts;
    return true;
}

}  // namespace

roughing roughjob(const jobvals &j, const gcodeopts &o)
{
    static char why[128];
    roughing out{kept, 0, 0, nullptr};
    const double a = o.allowance;
    const jobvals g = grown(j, a);
    rowvals r{};
    tabrows t{rows};
    if (const tabfail f = maketable(g, r, t); f != tabfail::none) {
        out.why = tabreason(f, t, g, o.metric ? "mm" : "in", why, sizeof why);
        return out;
    }
    const char *toomany = "TOO MANY PASSES: USE A LARGER --max-depth";
    // The imaginary point's circle about its own centre, R + r about the
    // point r toward the chuck and r below the sphere's centre (r = 0 for
    // a sharp tool), in the grown sphere's positions.
    const double rc = g.sphrad + g.nose;
    // A nose's first row is the first whose imaginary point is above the
    // axis, and it leaves the end face standing round the axis: a
    // centreline cut first, the point on the axis and the nose tangent.
    if (t.n > 0 && g.nose > 0 && rows[0].WD > 0) {
        const cutat c{rc - std::sqrt(rc * rc - g.nose * g.nose) - a, 0.0};
        if (!putcut(out, c, j.stkrad, o.maxdepth)) {
            out.why = toomany;
            return out;
        }
    }
    for (long i = 0; i < t.n; ++i) {
        const shown &s = rows[i];
        if (!putcut(out, {s.XF - a, 0.5 * s.WD}, j.stkrad, o.maxdepth)) {
            out.why = toomany;
            return out;
        }
    }
    // A step that does not end on the equator leaves a band there at the
    // bar's diameter: the equator's cut closes the table, where the grown
    // sphere is within the bar.
    const double last = t.n > 0 ? rows[t.n - 1].XF : 0.0;
    if (g.sphrad <= j.stkrad && last < rc * (1 - 1e-12)) {
        if (!putcut(out, {rc - a, g.sphrad}, j.stkrad, o.maxdepth))
            out.why = toomany;
    }
    return out;
}
