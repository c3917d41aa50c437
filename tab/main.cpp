// sphtab: the table of stepped cuts from the command line, in inches or
// millimetres, for a sharp or a round-nosed tool. It reads its job its own
// way and hands it to the same table engine as sphturn.
#include <cstdlib>

#include "table/gcode.h"
#include "table/table.h"
#include "runtime/fmt.h"
#include "runtime/stream.h"
#include "runtime/sysio.h"
#include "tab/options.h"

#ifndef SPHTURN_VERSION
#define SPHTURN_VERSION "1.0"
#endif

namespace {

constexpr int status_usage = 2;
constexpr int status_failed = 1;
constexpr const char *gcodename = "SPHTURN.NGC";

constexpr const char *usage =
    "Usage: sphtab -d SPHERE [options]\n"
    "Writes the table of stepped cuts that turn a sphere on a lathe from round\n"
    "bar, cut by cut from the pole to the equator, to SPHTURN.OUT.\n"
    "\n"
    "  -d, --sphere D     sphere diameter (required)\n"
    "  -s, --stock S      stock diameter (default: the sphere's)\n"
    "  -a, --angle DEG    constant angle step, at most 90 (default 5)\n"
    "  -x, --xstep STEP   constant axial (X) step, instead of an angle step\n"
    "  -r, --nose R       the tool's nose radius (default 0, a sharp tool)\n"
    "  -u, --units U      in or mm: the units of every length given and\n"
    "                     written (default in)\n"
    "  -o, --output FILE  where the report goes (default SPHTURN.OUT, or\n"
    "                     SPHTURN.NGC with --gcode; - for standard output)\n"
    "      --csv          the rows as CSV instead of the report\n"
    "      --gcode        a program for a CNC lathe instead of the report, to\n"
    "                     SPHTURN.NGC (see below)\n"
    "  -h, --help         this help\n"
    "  -V, --version      the version\n"
    "\n"
    "Lengths: 1.25, .625, 5/8, 1-1/4 or \"1 1/4\"; in, \" or mm after one gives\n"
    "it in those units (25.4 mm to the inch). With a nose radius, XF and YF are\n"
    "the tool's imaginary point, set by touching off on the end face and on the\n"
    "diameter.\n"
    "\n"
    "With --gcode (lengths in the job's units, feeds a revolution):\n"
    "      --allowance A  left for the finishing along the sphere's normal\n"
    "                     (default 0.01 in, 0.25 mm)\n"
    "      --max-depth D  no roughing pass deeper than D\n"
    "      --feed F       roughing feed (default 0.006 in, 0.15 mm)\n"
    "      --finish-feed F  finishing feed (default 0.003 in, 0.08 mm)\n"
    "      --rpm N        spindle speed (default 500), or\n"
    "      --css V        constant surface speed, ft/min or m/min by the units,\n"
    "      --max-rpm N    capped at N (default 2000)\n"
    "      --radius-mode  X words are radii (G8), not diameters (G7)\n"
    "      --comp         the sphere's own arc under the control's nose\n"
    "                     compensation (G42), not a path compensated already\n"
    "Exit status: 0 when the table is written, 1 when it cannot be made or\n"
    "written, 2 for a wrong command line.\n";

[[noreturn]] void refuse(int status, const char *message)
{
    rtfprintf(rterr, "sphtab: %s\n", message);
    closeall();
    std::exit(status);
}

[[noreturn]] void unwritable(const char *name, const rtfile *f)
{
    char reason[256];
    rtfprintf(rterr, "sphtab: cannot write '%s': %s\n", name, rtreason(f, reason, sizeof reason));
    closeall();
    std::exit(status_failed);
}

}  // namespace

int main(int argc, char **argv)
{
    sysplainout();
    char msg[512];
    taboptions o;
    if (!readoptions(argc, argv, o, msg, sizeof msg))
        refuse(status_usage, msg);
    if (o.help || o.version) {
        rtprintf("%s", o.help ? usage : "sphtab " SPHTURN_VERSION "\n");
        closeall();
        std::exit(0);
    }
    jobvals j;
    unit u;
    if (!readjob(o.job, optionnames, j, u, msg, sizeof msg))
        refuse(status_usage, msg);
    gcodeopts g{};
    if (o.gcode) {
        if (o.csv)
            refuse(status_usage, "give --csv or --gcode, not both");
        if (!readgcode(o.gtexts, j, u, g, msg, sizeof msg))
            refuse(status_usage, msg);
    } else if (const char *name = gcodeonly(o.gtexts)) {
        rtsnprintf(msg, sizeof msg, "%s is for a program: give --gcode too", name);
        refuse(status_usage, msg);
    }
    const char *output = o.output ? o.output : o.gcode ? gcodename : reportname;

    // The table is made and checked whole before any file is opened, so
    // a refused job leaves every file as it was.
    rowvals r{};
    static shown kept[keptrows];
    tabrows t{kept};
    if (const tabfail f = maketable(j, r, t); f != tabfail::none)
        refuse(f == tabfail::increment ? status_usage : status_failed,
               tabreason(f, t, j, unitname(u), msg, sizeof msg));

    // The program's roughing is the table of the sphere grown by the
    // allowance, made in place of the job's own.
    roughing rough{};
    if (o.gcode) {
        rough = roughjob(j, g);
        if (rough.why)
            refuse(status_failed, rough.why);
    }

    rtfile *f = rtreplace(output);
    if (!f)
        unwritable(output, nullptr);
    // A write that failed is kept with its reason, and the close then
    // throws away what was written.
    bool ok = o.gcode ? writegcode(f, j, g, rough)
              : o.csv ? writecsv(f, t)
                      : writereport(f, j, unitname(u), t);
    if (rtclose(f) != 0 || !ok)
        unwritable(output, f);
    closeall();
    std::exit(0);
}
