// The cut table and its report file. The arithmetic of a cut, in the
// 80-bit extended format on every machine, is in cutmath.h.
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

#include "calc/calc.h"
#include "calc/cutmath.h"
#include "console/console.h"
#include "runtime/fmt.h"
#include "runtime/fperr.h"
#include "runtime/stream.h"
#include "runtime/trig.h"

namespace {

// What a row of the report shows, kept for every row of the longest
// table the report takes and one more, which refuses it: the cut number
// is the row's index, and the increments are worked out again from the
// rows either side, as they were first. Static and small: a page a table
// does not reach is never touched, and each one touched costs.
struct shown {
    double XF, YF, WD;
};
shown kept[maxcuts + 1];

// The pass over a table: it works out every row, keeps what each shows
// and watches every quantity for a floating-point error, stopping once the
// table is too long. Nothing is written until the whole table has been
// accepted, so a refused job never touches the report.
struct walk {
    rowvals &r;
    long rows;        // kept so far
    double pXF, pYF;  // the last row's XF and YF
    double DX0, DY0;  // the first row's increments, which are not differences
    const char *fault;
};

// False when the pass has seen enough.
bool watch(walk &w)
{
    const rowvals &r = w.r;
    // v - v is 0 for every finite v and NaN otherwise: one test for the
    // row, and the values taken one by one only when it fails.
    const double all = (r.x - r.x) + (r.y - r.y) + (r.angle - r.angle) + (r.XF - r.XF)
                       + (r.DX - r.DX) + (r.YF - r.YF) + (r.DY - r.DY) + (r.WD - r.WD);
    if (all != 0) {
        for (double v : {r.x, r.y, r.angle, r.XF, r.DX, r.YF, r.DY, r.WD}) {
            if (const char *f = fpfault(v)) {
                w.fault = f;
                return false;
            }
        }
    }
    return w.rows <= maxcuts;
}

// Steps common to both tables once a row's values are computed: the
// increments from the previous row, and the row itself.
void putrow(walk &w)
{
    rowvals &r = w.r;
    if (r.N != 0) {
        r.DX = differenceof<ext>(r.XF, w.pXF);
        r.DY = differenceof<ext>(r.YF, w.pYF);
    } else {
        w.DX0 = r.DX;
        w.DY0 = r.DY;
    }
    if (w.rows < static_cast<long>(std::size(kept)))
        kept[w.rows] = {r.XF, r.YF, r.WD};
    ++w.rows;
    w.pXF = r.XF;
    w.pYF = r.YF;
}

}  // namespace

void xcut(rowvals &r)
{
    xcutwith<ext>(r, job);
}

void anglecut(rowvals &r)
{
    anglecutwith<ext>(r, job, crsin, crcos);
}

namespace {

// Both tables step a position from 0 by repeated addition of the
// increment, never as N times it, so the rounding accumulates as it always
// has: the X position up to the sphere's radius, the angle up to 90.
void table(walk &w)
{
    rowvals &r = w.r;
    const bool xs = job.xstep != 0;
    double &pos = xs ? r.x : r.angle;
    const double last = xs ? job.sphrad : 90.0;
    const double inc = xs ? job.xinc : job.anginc;
    pos = 0.0;
    r.N = 0;
    r.DY = 0.0;
    // The constant-X table leaves DX as it stands: zero, as at program start.
    if (!xs)
        r.DX = 0.0;
    while (!(pos > last)) {
        if (xs)
            xcut(r);
        else
            anglecut(r);
        if (!watch(w) || !(r.YF >= 0))
            return;
        putrow(w);
        pos = sumof<ext>(pos, inc);
        ++r.N;
        if (!watch(w))
            return;
    }
}

[[noreturn]] void giveup()
{
    tone(440, 100);
    closeall();
    std::exit(1);
}

void checkanswers(double inc)
{
    for (double v : {job.sphdia, job.stkdia, inc, job.sphrad, job.stkrad}) {
        if (std::isnan(v))
            fperror("invalid operation (an answer is not a number)");
        if (std::isinf(v))
            fperror("overflow (an answer is too large)");
    }
}

void header(rtfile *f)
{
    rtfprintf(f, "Incremental Sphere Turning Data\n");
    rtfprintf(f, "Sphere diameter = %.4lf in\n", job.sphdia);
    rtfprintf(f, "Stock diameter = %.4lf in\n", job.stkdia);
    if (job.xstep)
        rtfprintf(f, "X increment = %.4lf in\n\n", job.xinc);
    else
        rtfprintf(f, "Angular increment = %.4lf deg\n\n", job.anginc);
    rtfprintf(f, "N = cut number\n");
    rtfprintf(f, "XF = axial (along lathe bed) position of tool\n");
    rtfprintf(f, "DX = increment in x from last cut\n");
    rtfprintf(f, "YF = depth of cut\n");
    rtfprintf(f, "DY = increment in y from last cut\n");
    rtfprintf(f, "WD = work diameter resulting from depth of cut YF\n\n");
    rtfprintf(f, "%3s%9s%9s%9s%9s%9s\n\n", "N", "XF", "DX", "YF", "DY", "WD");
}

}  // namespace

void cuttab()
{
    // Everything that can refuse the job runs before the report is
    // created, so a refused job leaves an earlier report as it was.
    const double inc = job.xstep ? job.xinc : job.anginc;
    checkanswers(inc);
    if (!(inc > 0)) {
        rtprintf("INCREMENT MUST BE GREATER THAN ZERO\n");
        giveup();
    }
    // The table is worked out once, on a copy of the row: the row takes
    // its last values only once the job is accepted.
    rowvals scratch = row;
    walk pass{scratch, 0, 0, 0, 0, 0, nullptr};
    table(pass);
    if (pass.fault)
        fperror(pass.fault);
    if (pass.rows > maxcuts) {
        rtprintf("TOO MANY CUTS: USE A LARGER INCREMENT\n");
        giveup();
    }
    row = scratch;

    rtfile *f = rtopen(reportname);
    if (!f) {
        rtprintf("FAILED TO OPEN OUTPUT FILE: %s\n", reportname);
        giveup();
    }
    header(f);
    // The row's format is read once, not once a row.
    rtformat rowfmt;
    rtcompile(rowfmt, "%3d%9.3lf%+9.3lf%9.3lf%+9.3lf%9.3lf\n");
    bool failed = false;
    for (int N = 0; N < pass.rows; ++N) {
        const shown &r = kept[N];
        const double DX = N ? differenceof<ext>(r.XF, kept[N - 1].XF) : pass.DX0;
        const double DY = N ? differenceof<ext>(r.YF, kept[N - 1].YF) : pass.DY0;
        failed |= rtcfprintf(f, &rowfmt, N, r.XF, DX, r.YF, DY, r.WD) < 0;
    }
    if (rtclose(f) != 0 || failed) {
        rtprintf("FAILED TO WRITE OUTPUT FILE: %s\n", reportname);
        giveup();
    }
}
