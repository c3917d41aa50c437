// sphtab: the table of stepped cuts from the command line, in inches or
// millimetres, for a sharp or a round-nosed tool. It reads its job its own
// way and hands it to the same table engine as sphturn.
#include <cstdlib>

#include "table/cuts.h"
#include "table/gcode.h"
#include "table/table.h"
#include "runtime/fmt.h"
#include "runtime/stream.h"
#include "runtime/sysio.h"
#include "tab/cutargs.h"
#include "tab/options.h"
#include "tab/programjob.h"

#ifndef SPHTURN_VERSION
#define SPHTURN_VERSION "1.0"
#endif

namespace {

constexpr int status_usage = 2;
constexpr int status_failed = 1;
// A file's name as a message shows it: a long path, escaped, whole.
constexpr std::size_t shownname = 4 * 4096;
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
    "  -u, --units U      in or mm (any case): the units of every length given and\n"
    "                     written (default in)\n"
    "  -o, --output FILE  where the report goes (default SPHTURN.OUT, or\n"
    "                     SPHTURN.NGC with --gcode; - for standard output)\n"
    "      --csv          the rows as CSV instead of the report\n"
    "      --gcode        a program for a CNC lathe instead of the report\n"
    "                     (see below)\n"
    "  -f, --finish H     the fewest steps whose ridges are all at most H,\n"
    "                     instead of a constant step\n"
    "      --max-depth D  a cut deeper than D taken in passes of at most D\n"
    "      --places N     decimals of every length written, 3 to 5 (default 3)\n"
    "  -n, --neck D       the whole ball: the far half down to a neck of diameter D\n"
    "      --neck-length L  the neck's length past the ball (default: a quarter\n"
    "                     of the sphere's diameter)\n"
    "  -w, --width W      a square-ended tool W wide (corners of the nose radius);\n"
    "                     XF is its chuck-side face\n"
    "      --classic      sphturn's own table, to the byte (not with -f,\n"
    "                     --max-depth, --places, -n, --neck-length, -w, --gcode)\n"
    "  -h, --help         this help\n"
    "  -V, --version      the version\n"
    "\n"
    "Lengths: 1.25, .625, 5/8, 1-1/4 or \"1 1/4\"; in, \" or mm after one, in any\n"
    "case, gives it in those units (25.4 mm to the inch). The table ends on the\n"
    "equator and gives each cut's ridge; with a nose radius, XF and YF are the\n"
    "tool's imaginary point, set by touching off on the end face and on the\n"
    "diameter.\n"
    "\n"
    "With --gcode (lengths in the job's units, feeds a revolution; --finish,\n"
    "--max-depth and --neck shape it as they shape the table; no --width):\n"
    "      --allowance A  left for the finishing along the sphere's normal\n"
    "                     (default 0.01 in, 0.25 mm)\n"
    "      --max-depth D  as the table's, but 0.05 in, 1.25 mm by default\n"
    "      --feed F       roughing feed (default 0.006 in, 0.15 mm)\n"
    "      --finish-feed F  finishing feed (default 0.003 in, 0.08 mm); a feed\n"
    "                     is at most 0.1 in, 2.5 mm\n"
    "      --rpm N        spindle speed (default 500), or\n"
    "      --css V        constant surface speed, ft/min or m/min by the units,\n"
    "      --max-rpm N    capped at N (default 2000)\n"
    "      --radius-mode  X words are radii (G8), not diameters (G7)\n"
    "      --comp         the sphere's own arc under the control's nose\n"
    "                     compensation (G42), not a path compensated already\n"
    "\n"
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
    char reason[256], text[shownname];
    tabshown(name, text, sizeof text);
    rtfprintf(rterr, "sphtab: cannot write '%s': %s\n", text, rtreason(f, reason, sizeof reason));
    closeall();
    std::exit(status_failed);
}

// Writes the file through rtreplace: false when it cannot be opened; a
// write that fails ends the program, naming the file and the reason.
template <typename W>
bool writeto(const char *name, W write)
{
    rtfile *f = rtreplace(name);
    if (!f)
        return false;
    // A write that failed is kept with its reason, and the close then
    // throws away what was written.
    const bool ok = write(f);
    if (rtclose(f) != 0 || !ok)
        unwritable(name, f);
    return true;
}

// sphturn's table, and its CSV.
bool classic(const taboptions &o, const jobvals &j, unit u, const char *output)
{
    char msg[512];
    if (o.finish || o.maxdepth || o.places || o.neck || o.necklength || o.width)
        refuse(status_usage, "--classic takes none of --finish, --max-depth, --places, --neck, "
                             "--neck-length and --width");
    rowvals r{};
    static shown kept[keptrows];
    tabrows t{kept};
    if (const tabfail f = maketable(j, r, t); f != tabfail::none)
        refuse(f == tabfail::increment ? status_usage : status_failed,
               tabreason(f, t, j, unitname(u), msg, sizeof msg));
    return writeto(output, [&](rtfile *f) {
        return o.csv ? writecsv(f, t) : writereport(f, j, unitname(u), t);
    });
}

// The machinist's table's options.
cutopts cutoptsof(const taboptions &o, const jobvals &j, unit u)
{
    char msg[512];
    cutopts co;
    if (!readcutopts(cuttextsof(o), cutoptionnames, j, u, co, msg, sizeof msg))
        refuse(status_usage, msg);
    return co;
}

// j's machinist's table into t, or the refusal; with thin stock, the
// warning.
void cutsof(const jobvals &j, const cutopts &co, unit u, cuttable &t)
{
    char msg[512];
    if (const cutfail f = makecuts(j, co, t); f != cutfail::none) {
        const bool usage = f == cutfail::increment || f == cutfail::finishfine || f == cutfail::depthfine;
        refuse(usage ? status_usage : status_failed, cutreason(f, t, j, co, unitname(u), msg, sizeof msg));
    }
    if (t.thin) {
        char thin[160];
        rtfprintf(rterr, "sphtab: warning: the stock is thinner than the sphere: %s\n",
                  thintext(t, unitname(u), thin, sizeof thin));
    }
}

// The table a machinist cuts from.
bool machinist(const taboptions &o, const jobvals &j, unit u, const char *output)
{
    const cutopts co = cutoptsof(o, j, u);
    static cutrow rows[maxcutrows];
    cuttable t{rows};
    cutsof(j, co, u, t);
    return writeto(output, [&](rtfile *f) {
        return o.csv ? writecutcsv(f, j, co, unitname(u), t) : writecutreport(f, j, co, unitname(u), t);
    });
}

// The program for a CNC lathe. The job's own table is made first, to
// refuse and warn as the report would; the roughing is the table of the
// sphere grown by the allowance, at the program's places.
bool program(const taboptions &o, const jobvals &j, unit u, const char *output)
{
    char msg[512];
    if (o.csv || o.classic)
        refuse(status_usage, o.csv ? "give --csv or --gcode, not both"
                                   : "give --classic or --gcode, not both");
    if (o.places)
        refuse(status_usage, "--places is the report's: a program has 5 decimals in inches, 4 in mm");
    if (o.width)
        refuse(status_usage, "--width is the table's: a program is for a point or a round nose");
    gcodeopts g;
    if (!readgcode(o.gtexts, j, u, g, msg, sizeof msg))
        refuse(status_usage, msg);
    const cutopts co = programcutopts(cutoptsof(o, j, u), g);
    static cutrow rows[maxcutrows];
    cuttable t{rows};
    cutsof(j, co, u, t);
    const roughing rough = roughjob(j, co, g, t);
    if (rough.why)
        refuse(status_failed, rough.why);
    return writeto(output, [&](rtfile *f) { return writegcode(f, j, g, rough); });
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
        // Asked for and not delivered (a full disk, a closed pipe) is a
        // failure like any other write's.
        if (rtprintf("%s", o.help ? usage : "sphtab " SPHTURN_VERSION "\n") < 0
            || rtflush(rtout) != 0) {
            char reason[256];
            syserrtext(syserror(), reason, sizeof reason);
            rtfprintf(rterr, "sphtab: cannot write the %s to standard output: %s\n",
                      o.help ? "help" : "version", reason);
            closeall();
            std::exit(status_failed);
        }
        closeall();
        std::exit(0);
    }
    jobvals j;
    unit u;
    if (!readjob(o.job, optionnames, j, u, msg, sizeof msg))
        refuse(status_usage, msg);
    if (const char *name = o.gcode ? nullptr : gcodeonly(o.gtexts)) {
        rtsnprintf(msg, sizeof msg, "%s is for a program: give --gcode too", name);
        refuse(status_usage, msg);
    }
    const char *output = o.output ? o.output : o.gcode ? gcodename : reportname;

    // The table is made and checked whole before any file is opened, so
    // a refused job leaves every file as it was.
    const bool ok = o.gcode     ? program(o, j, u, output)
                    : o.classic ? classic(o, j, u, output)
                                : machinist(o, j, u, output);
    if (!ok)
        unwritable(output, nullptr);
    closeall();
    std::exit(0);
}
