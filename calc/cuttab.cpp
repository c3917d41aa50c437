// sphturn's cut table: the job the dialogue answered, made by the table
// engine and written to SPHTURN.OUT, or the program ended on a refusal.
#include <cstdlib>

#include "calc/calc.h"
#include "table/table.h"
#include "console/console.h"
#include "runtime/fmt.h"
#include "runtime/fperr.h"
#include "runtime/stream.h"

namespace {

// The message (and the file's name, when it names one), the tone, and the
// end with status 1.
[[noreturn]] void giveup(const char *message, const char *name = "")
{
    rtprintf("%s%s\n", message, name);
    tone(440, 100);
    closeall();
    std::exit(1);
}

}  // namespace

void cuttab()
{
    // Everything that can refuse the job runs before the report is
    // created, so a refused job leaves an earlier report as it was. The
    // table starts from the program's row as it stands.
    static shown kept[keptrows];
    tabrows t{kept};
    switch (maketable(job, row, t)) {
    case tabfail::none:
        break;
    case tabfail::fault:
        fperror(t.fault);
    case tabfail::increment:
        giveup(increment_message);
    case tabfail::toomany:
        giveup(toomany_message);
    case tabfail::norows:  // a nosed table: not the dialogue's
        giveup(norows_message);
    }

    rtfile *f = rtopen(reportname);
    if (!f)
        giveup("FAILED TO OPEN OUTPUT FILE: ", reportname);
    bool ok = writereport(f, job, "in", t);
    if (rtclose(f) != 0 || !ok)
        giveup("FAILED TO WRITE OUTPUT FILE: ", reportname);
}
