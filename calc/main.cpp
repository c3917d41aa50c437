// sphturn: the steps of a sphere turned on a lathe from round bar, cut by
// cut from the pole to the equator, written to SPHTURN.OUT.
#include <cstdlib>

#include "calc/calc.h"
#include "console/console.h"
#include "runtime/fmt.h"
#include "runtime/stream.h"
#include "valueio/valueio.h"

namespace {

constexpr double defsphdia = 1.0;
constexpr double defanginc = 5.0;
constexpr double defxinc = 0.02;

}  // namespace

int main()
{
    scrinit();
    rtprintf("INCREMENTAL SPHERE SHAPING ON LATHE\n\n");
    vin("Sphere diameter", &job.sphdia, "lf", defsphdia, "in");
    vin("Stock diameter", &job.stkdia, "lf", job.sphdia, "in");
    int key = getkey("Constant [A]ngle step or constant (X) step ? ");
    job.xstep = key == 'x' ? 1 : 0;
    if (job.xstep == 0)
        vin("Angular increment", &job.anginc, "lf", defanginc, "deg");
    else
        vin("X increment", &job.xinc, "lf", defxinc, "in");
    job.sphrad = job.sphdia * 0.5;
    job.stkrad = job.stkdia * 0.5;
    cuttab();
    rtprintf("\nYour data is on: %s\n", reportname);
    closeall();
    std::exit(0);
}
