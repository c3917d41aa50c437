// The report and the CSV of a table, written from its kept
// rows: the increments are worked out again from the rows either side,
// with the same extended difference as the pass.
#include "table/table.h"

#include "table/cutmath.h"
#include "runtime/fmt.h"
#include "runtime/stream.h"

namespace {

// A write that fails is kept by the file: the rows' writes, or the
// close, report it.
void header(rtfile *f, const jobvals &j, const char *unit)
{
    rtfprintf(f, "Incremental Sphere Turning Data\n");
    rtfprintf(f, "Sphere diameter = %.4lf %s\n", j.sphdia, unit);
    rtfprintf(f, "Stock diameter = %.4lf %s\n", j.stkdia, unit);
    if (j.nose != 0)
        rtfprintf(f, "Tool nose radius = %.4lf %s\n", j.nose, unit);
    if (j.xstep)
        rtfprintf(f, "X increment = %.4lf %s\n\n", j.xinc, unit);
    else
        rtfprintf(f, "Angular increment = %.4lf deg\n\n", j.anginc);
    rtfprintf(f, "N = cut number\n");
    rtfprintf(f, "XF = axial (along lathe bed) position of tool\n");
    rtfprintf(f, "DX = increment in x from last cut\n");
    rtfprintf(f, "YF = depth of cut\n");
    rtfprintf(f, "DY = increment in y from last cut\n");
    rtfprintf(f, "WD = work diameter resulting from depth of cut YF\n");
    if (j.nose != 0)
        rtfprintf(f, "XF and YF are those of the tool's imaginary point, where the\n"
                     "tangents to its nose along the bed and across it meet\n");
    rtfprintf(f, "\n%3s%9s%9s%9s%9s%9s\n\n", "N", "XF", "DX", "YF", "DY", "WD");
}

// Every row through one format, compiled once, not once a row.
bool rows(rtfile *f, const tabrows &t, const char *format)
{
    rtformat rowfmt;
    if (!rtcompile(rowfmt, format))
        return false;
    bool failed = false;
    const shown *kept = t.kept;
    for (int N = 0; N < t.n; ++N) {
        const shown &r = kept[N];
        const double DX = N ? differenceof<ext>(r.XF, kept[N - 1].XF) : t.DX0;
        const double DY = N ? differenceof<ext>(r.YF, kept[N - 1].YF) : t.DY0;
        failed |= rtcfprintf(f, &rowfmt, N, r.XF, DX, r.YF, DY, r.WD) < 0;
    }
    return !failed;
}

}  // namespace

bool writereport(rtfile *f, const jobvals &j, const char *unit, const tabrows &t)
{
    header(f, j, unit);
    return rows(f, t, "%3d%9.3lf%+9.3lf%9.3lf%+9.3lf%9.3lf\n");
}

bool writecsv(rtfile *f, const tabrows &t)
{
    rtfprintf(f, "N,XF,DX,YF,DY,WD\n");
    return rows(f, t, "%d,%.3lf,%+.3lf,%.3lf,%+.3lf,%.3lf\n");
}
