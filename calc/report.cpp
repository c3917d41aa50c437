// The report and the CSV of the table last made, written from its kept
// rows: the increments are worked out again from the rows either side,
// with the same extended difference as the pass.
#include "calc/table.h"

#include "calc/cutmath.h"
#include "runtime/fmt.h"
#include "runtime/stream.h"

namespace {

bool header(rtfile *f, const jobvals &j, const char *unit)
{
    bool ok = rtfprintf(f, "Incremental Sphere Turning Data\n") >= 0;
    ok &= rtfprintf(f, "Sphere diameter = %.4lf %s\n", j.sphdia, unit) >= 0;
    ok &= rtfprintf(f, "Stock diameter = %.4lf %s\n", j.stkdia, unit) >= 0;
    if (j.nose != 0)
        ok &= rtfprintf(f, "Tool nose radius = %.4lf %s\n", j.nose, unit) >= 0;
    if (j.xstep)
        ok &= rtfprintf(f, "X increment = %.4lf %s\n\n", j.xinc, unit) >= 0;
    else
        ok &= rtfprintf(f, "Angular increment = %.4lf deg\n\n", j.anginc) >= 0;
    ok &= rtfprintf(f, "N = cut number\n") >= 0;
    ok &= rtfprintf(f, "XF = axial (along lathe bed) position of tool\n") >= 0;
    ok &= rtfprintf(f, "DX = increment in x from last cut\n") >= 0;
    ok &= rtfprintf(f, "YF = depth of cut\n") >= 0;
    ok &= rtfprintf(f, "DY = increment in y from last cut\n") >= 0;
    if (j.nose != 0) {
        ok &= rtfprintf(f, "WD = work diameter resulting from depth of cut YF\n") >= 0;
        ok &= rtfprintf(f, "XF and YF are those of the tool's imaginary point, where the\n"
                           "tangents to its nose along the bed and across it meet\n\n") >= 0;
    } else {
        ok &= rtfprintf(f, "WD = work diameter resulting from depth of cut YF\n\n") >= 0;
    }
    ok &= rtfprintf(f, "%3s%9s%9s%9s%9s%9s\n\n", "N", "XF", "DX", "YF", "DY", "WD") >= 0;
    return ok;
}

// Every row through one format, compiled once, not once a row.
bool rows(rtfile *f, const tabrows &t, const char *format)
{
    rtformat rowfmt;
    if (!rtcompile(rowfmt, format))
        return false;
    bool failed = false;
    const shown *kept = &tabrow(0);  // the rows lie one after another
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
    bool ok = header(f, j, unit);
    return rows(f, t, "%3d%9.3lf%+9.3lf%9.3lf%+9.3lf%9.3lf\n") && ok;
}

bool writecsv(rtfile *f, const tabrows &t)
{
    bool ok = rtfprintf(f, "N,XF,DX,YF,DY,WD\n") >= 0;
    return rows(f, t, "%d,%.3lf,%+.3lf,%.3lf,%+.3lf,%.3lf\n") && ok;
}
