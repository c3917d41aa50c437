// The page's side in WebAssembly: a job read from the page's fields by the
// command line's rules, made by the same table engine, its report kept in
// memory and drawn as sphplot draws it. The page's script calls these.
#include <cstring>
#include <string>

#include "table/cuts.h"
#include "plot/pdf.h"
#include "plot/report.h"
#include "plot/svg.h"
#include "runtime/fmt.h"
#include "web/memfile.h"
#include "runtime/stream.h"
#include "tab/args.h"
#include "tab/cutargs.h"

namespace {

// The job's texts by the keys the script gives them (each with the name
// its field's label gives it, which begins each message about it, so the
// script finds the field a refusal belongs to). A new option of the table
// is a key here and its place in make() below.
enum key { sphere, stock, angle, xstep, nose, units, finish, maxdepth, places, neck, necklength,
           width, keycount };
constexpr const char *keys[keycount] = {"sphere", "stock", "angle", "xstep", "nose", "units",
                                        "finish", "maxdepth", "places", "neck", "necklength",
                                        "width"};
std::string texts[keycount], names[keycount];

// A text as the readers take it: null for one not given.
const char *given(key k)
{
    return texts[k].empty() ? nullptr : texts[k].c_str();
}

const char *name(key k)
{
    return names[k].empty() ? keys[k] : names[k].c_str();
}

// The table's rows as CSV, kept beside the report.
constexpr const char *csvname = "table.csv";

char message[512];
std::string drawing, pdf;
long rowsmade;
bool csvmade;
// The rows of the table last made, and what the CSV needs of its job.
cutrow rows[maxcutrows];
cuttable table{rows};
struct {
    jobvals j;
    cutopts o;
    unit u;
} last;

bool refuse(const char *what)
{
    rtsnprintf(message, sizeof message, "%s", what);
    return false;
}

bool make()
{
    const tabtexts t{given(sphere), given(stock), given(angle), given(xstep), given(nose),
                     given(units)};
    const tabnames tn{name(sphere), name(stock), name(angle), name(xstep), name(nose), name(units)};
    jobvals j;
    unit u;
    if (!readjob(t, tn, j, u, message, sizeof message))
        return false;
    // The table a machinist cuts from, with its options read as sphtab
    // reads them.
    const cuttexts ct{given(finish), given(maxdepth), given(places), t.angle || t.xstep,
                      given(neck), given(necklength), given(width)};
    const cutnames cn{name(finish), name(maxdepth), name(places), name(angle), name(xstep),
                      name(neck), name(necklength), name(width)};
    cutopts o;
    if (!readcutopts(ct, cn, j, u, o, message, sizeof message))
        return false;
    if (const cutfail f = makecuts(j, o, table); f != cutfail::none) {
        // A length the places cannot hold is said beside its field, with
        // the field that gives more places.
        if (f == cutfail::finishfine || f == cutfail::depthfine) {
            const key k = f == cutfail::finishfine ? finish : maxdepth;
            rtsnprintf(message, sizeof message, "%s: '%s' is finer than %d places can hold (give more %s)",
                       name(k), texts[k].c_str(), table.places, name(places));
        } else {
            cutreason(f, table, j, o, unitname(u), message, sizeof message);
        }
        return false;
    }
    rowsmade = table.n;
    last = {j, o, u};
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

}  // namespace

extern "C" {

// Forgets every text given.
void sphclear()
{
    for (int k = 0; k < keycount; ++k)
        texts[k].clear(), names[k].clear();
}

// Gives the text of the key (an empty one is not given), and the name its
// messages call it by. False for a key the engine does not know.
int sphfield(const char *k, const char *label, const char *text)
{
    for (int i = 0; i < keycount; ++i) {
        if (std::strcmp(keys[i], k) == 0) {
            texts[i] = text;
            names[i] = label;
            return 1;
        }
    }
    return 0;
}

// Makes the table of the texts given. True when it was made; otherwise the
// reason is sphmessage(), beginning with the field's name when it is one
// field's.
int sphmake()
{
    message[0] = '\0';
    drawing.clear();
    pdf.clear();
    return make() ? 1 : 0;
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
    return memfiletext(reportname, n);
}

int sphreportlength()
{
    std::size_t n;
    memfiletext(reportname, n);
    return static_cast<int>(n);
}

// The last table's rows as CSV, and the length of that text: empty when
// it cannot be written.
const char *sphcsv()
{
    std::size_t n;
    rtfile *f = rtopen(csvname);
    const bool ok = f && writecutcsv(f, last.j, last.o, unitname(last.u), table);
    csvmade = f && rtclose(f) == 0 && ok;
    return csvmade ? memfiletext(csvname, n) : "";
}

int sphcsvlength()
{
    std::size_t n;
    memfiletext(csvname, n);
    return csvmade ? static_cast<int>(n) : 0;
}

// The report drawn as sphplot draws it, in a layout: 0 for the screen; 1
// for the page's own print, which states no sheet (the page's print is
// its own); 2 as sphplot writes it, for a file, its sheet stated. SVG
// text, empty when it cannot be drawn.
const char *sphdrawing(int layout)
{
    std::size_t n;
    const char *text = memfiletext(reportname, n);
    report r;
    std::string error;
    drawopts o;
    o.screen = layout == 0;
    o.sheet = layout == 2;
    drawing = readreport(std::string(text, n), r, error) ? drawsvg(r, o, error) : std::string();
    return drawing.c_str();
}

// The drawing as sphplot writes a PDF, and its length: none when it
// cannot be drawn.
const char *sphpdf()
{
    sphdrawing(2);
    pdf = drawing.empty() ? std::string() : pdffromsvg(drawing);
    return pdf.data();
}

int sphpdflength()
{
    return static_cast<int>(pdf.size());
}

}  // extern "C"
