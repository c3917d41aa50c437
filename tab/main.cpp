// sphtab: the table of stepped cuts from the command line, in inches or
// millimetres, for a sharp or a round-nosed tool. It reads its job its own
// way and hands it to the same table engine as sphturn.
#include <cstdlib>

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
    "  -o, --output FILE  where the report goes (default SPHTURN.OUT; - for\n"
    "                     standard output)\n"
    "      --csv          the rows as CSV instead of the report\n"
    "  -h, --help         this help\n"
    "  -V, --version      the version\n"
    "\n"
    "Lengths: 1.25, .625, 5/8, 1-1/4 or \"1 1/4\"; in, \" or mm after one gives\n"
    "it in those units (25.4 mm to the inch). With a nose radius, XF and YF are\n"
    "the tool's imaginary point, set by touching off on the end face and on the\n"
    "diameter.\n"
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

    // The table is made and checked whole before any file is opened, so
    // a refused job leaves every file as it was.
    rowvals r{};
    static shown kept[keptrows];
    tabrows t{kept};
    if (const tabfail f = maketable(j, r, t); f != tabfail::none)
        refuse(f == tabfail::increment ? status_usage : status_failed,
               tabreason(f, t, j, unitname(u), msg, sizeof msg));

    rtfile *f = rtreplace(o.output);
    if (!f)
        unwritable(o.output, nullptr);
    // A write that failed is kept with its reason, and the close then
    // throws away what was written.
    bool ok = o.csv ? writecsv(f, t) : writereport(f, j, unitname(u), t);
    if (rtclose(f) != 0 || !ok)
        unwritable(o.output, f);
    closeall();
    std::exit(0);
}
