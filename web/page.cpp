// The page's side in WebAssembly: a job read from the page's fields by the
// command line's rules, made by the same table engine, its report kept in
// memory and drawn as sphplot draws it. The page's script calls these.
#include <cstring>
#include <string>

#include "table/cuts.h"
#include "plot/report.h"
#include "plot/svg.h"
#include "runtime/fmt.h"
#include "web/memfile.h"
#include "runtime/stream.h"
#include "tab/args.h"

namespace {

// The page's names for its fields, which begin each message, so the
// script finds the field a refusal belongs to.
const tabnames fieldnames = {"Sphere diameter", "Stock diameter", "Increment",
                             "Increment", "Nose radius", "Units"};

char message[512];
std::string drawing;
long rowsmade;

bool refuse(const char *what)
{
    rtsnprintf(message, sizeof message, "%s", what);
    return false;
}

bool make(const tabtexts &t)
{
    jobvals j;
    unit u;
    if (!readjob(t, fieldnames, j, u, message, sizeof message))
        return false;
    // The table a machinist cuts from, as sphtab writes it by default.
    static cutrow rows[maxcutrows];
    cuttable table{rows};
    const cutopts o;
    if (const cutfail f = makecuts(j, o, table); f != cutfail::none) {
        cutreason(f, table, j, o, unitname(u), message, sizeof message);
        return false;
    }
    rowsmade = table.n;
    rtfile *f = rtopen(reportname);
    if (!f)
        return refuse("the report cannot be written");
    const bool ok = writecutreport(f, j, o, unitname(u), table);
    if (rtclose(f) != 0 || !ok) {
        char reason[128];
        rtsnprintf(message, sizeof message, "the report cannot be written: %s",
                   rtreason(f, reason, sizeof reason));
        return false;
    }
    return true;
}

const char *orempty(const char *text)
{
    return text && *text ? text : nullptr;
}

}  // namespace

extern "C" {

// Makes the table of the texts (an empty one is not given), in the mode
// xmode (1 for the constant X step). True when it was made; otherwise the
// reason is sphmessage(), beginning with the field's name.
int sphmake(const char *sphere, const char *stock, int xmode, const char *increment,
            const char *nose, const char *units)
{
    message[0] = '\0';
    drawing.clear();
    tabtexts t{};
    t.sphere = orempty(sphere);  // required: none is refused
    t.stock = orempty(stock);
    (xmode ? t.xstep : t.angle) = orempty(increment);
    t.nose = orempty(nose);
    t.units = orempty(units);
    return make(t) ? 1 : 0;
}

const char *sphmessage()
{
    return message;
}

// The rows of the last table made.
int sphrows()
{
    return static_cast<int>(rowsmade);
}

// The report's bytes, CR LF line ends, and their count.
const char *sphreport()
{
    std::size_t n;
    return memfiletext(n);
}

int sphreportlength()
{
    std::size_t n;
    memfiletext(n);
    return static_cast<int>(n);
}

// The report drawn as sphplot draws it: SVG text, empty when it cannot be.
const char *sphdrawing()
{
    std::size_t n;
    const char *text = memfiletext(n);
    report r;
    std::string error;
    drawing = readreport(std::string(text, n), r, error) ? drawsvg(r, drawopts{}, error)
                                                         : std::string();
    return drawing.c_str();
}

}  // extern "C"
