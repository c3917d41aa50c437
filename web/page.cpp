// The page's side in WebAssembly: a job read from the page's fields by the
// command line's rules, made by the same table engine, its report kept in
// memory and drawn as sphplot draws it. The page's script calls these.
#include <cstring>
#include <string>
#include <vector>

#include "table/cuts.h"
#include "plot/pdf.h"
#include "plot/report.h"
#include "plot/svg.h"
#include "runtime/fmt.h"
#include "web/memfile.h"
#include "runtime/stream.h"
#include "tab/args.h"
#include "tab/cutargs.h"
#include "tab/gcodeargs.h"
#include "tab/programjob.h"

namespace {

// The job's texts by the keys the script gives them (each with the name
// its field's label gives it, which begins each message about it, so the
// script finds the field a refusal belongs to). A new option of the table
// is a key here and its place in make() below.
// The program's own options follow the table's; a flag is on when its
// text is not empty.
enum key { sphere, stock, angle, xstep, nose, units, finish, maxdepth, places, neck, necklength,
           width, allowance, feed, finishfeed, rpm, css, maxrpm, radiusmode, comp, keycount };
constexpr const char *keys[keycount] = {"sphere", "stock", "angle", "xstep", "nose", "units",
                                        "finish", "maxdepth", "places", "neck", "necklength",
                                        "width", "allowance", "feed", "finishfeed", "rpm", "css",
                                        "maxrpm", "radiusmode", "comp"};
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

// The table's rows as CSV, and the program, kept beside the report.
constexpr const char *csvname = "table.csv";
constexpr const char *programname = "program.ngc";

char message[512];
// Why the last table's job has no program, or empty: the program's own
// options refused, or a roughing that cannot be made.
char programwhy[512];
bool programmade;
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
bool tablemade;

// Writes the file in memory with write(f); false, with why it cannot be
// written in msg, of size n, when that fails.
template <typename W>
bool writefile(const char *file, const char *what, char *msg, std::size_t n, W write)
{
    rtfile *f = rtopen(file);
    if (!f) {
        rtsnprintf(msg, n, "the %s cannot be written", what);
        return false;
    }
    const bool ok = write(f);
    if (rtclose(f) != 0 || !ok) {
        char reason[128];
        rtsnprintf(msg, n, "the %s cannot be written: %s", what, rtreason(f, reason, sizeof reason));
        return false;
    }
    return true;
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
    tablemade = writefile(reportname, "report", message, sizeof message, [&](rtfile *f) {
        return writecutreport(f, j, o, unitname(u), table);
    });
    return tablemade;
}

// The program's options as sphtab names them, and the keys of the fields
// that give them.
constexpr struct {
    key k;
    const char *option;
} programoptions[] = {{allowance, "--allowance"}, {feed, "--feed"}, {finishfeed, "--finish-feed"},
                      {rpm, "--rpm"}, {css, "--css"}, {maxrpm, "--max-rpm"}};

// A refusal of the program's options in the page's words: each option by
// its field's name. The text quoted after the leading name is as typed,
// and stays so.
void inpagewords(char *msg, std::size_t n)
{
    const std::string s = msg;
    std::string out;
    std::size_t at = 0;
    for (const auto &p : programoptions) {
        const std::size_t len = std::strlen(p.option);
        if (s.compare(0, len, p.option) != 0 || (s.size() > len && s[len] != ':' && s[len] != ' '))
            continue;
        out = name(p.k);
        at = len;
        const std::string quoted = ": '" + texts[p.k] + "'";
        if (s.compare(at, quoted.size(), quoted) == 0)
            out += quoted, at += quoted.size();
        break;
    }
    std::string rest = s.substr(at);
    for (const auto &p : programoptions) {
        const std::size_t len = std::strlen(p.option);
        for (std::size_t i = rest.find(p.option); i != std::string::npos; i = rest.find(p.option, i + 1)) {
            const char after = i + len < rest.size() ? rest[i + len] : ' ';
            if (after == '-' || (after >= 'a' && after <= 'z'))
                continue;
            rest.replace(i, len, name(p.k));
        }
    }
    rtsnprintf(msg, n, "%s", (out + rest).c_str());
}

// The program's options for the last table's job, as sphtab --gcode reads
// them; false with the reason in programwhy when they are refused. A
// square-ended tool is the table's alone.
bool readprogram(gcodeopts &g)
{
    if (!tablemade) {
        rtsnprintf(programwhy, sizeof programwhy, "%s", message);
        return false;
    }
    if (last.o.width > 0) {
        rtsnprintf(programwhy, sizeof programwhy,
                   "%s is the table's: a program is for a point or a round nose", name(width));
        return false;
    }
    const gcodetexts t{given(feed), given(finishfeed), given(rpm), given(css), given(maxrpm),
                       given(allowance), given(radiusmode) != nullptr, given(comp) != nullptr};
    if (!readgcode(t, last.j, last.u, g, programwhy, sizeof programwhy)) {
        inpagewords(programwhy, sizeof programwhy);
        return false;
    }
    return true;
}

// The program of the last table's job into its file, as sphtab --gcode
// writes it: its own table at the program's places, roughed from the
// sphere grown by the allowance.
bool makeprogram()
{
    gcodeopts g;
    if (!readprogram(g))
        return false;
    const cutopts co = programcutopts(last.o, g);
    // Made only when the program is wanted: no room taken before.
    static std::vector<cutrow> rows(maxcutrows);
    cuttable t{rows.data()};
    if (const cutfail f = makecuts(last.j, co, t); f != cutfail::none) {
        cutreason(f, t, last.j, co, unitname(last.u), programwhy, sizeof programwhy);
        return false;
    }
    const roughing rough = roughjob(last.j, co, g, t);
    if (rough.why) {
        rtsnprintf(programwhy, sizeof programwhy, "%s", rough.why);
        return false;
    }
    return writefile(programname, "program", programwhy, sizeof programwhy,
                     [&](rtfile *f) { return writegcode(f, last.j, g, rough); });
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
    message[0] = programwhy[0] = '\0';
    drawing.clear();
    pdf.clear();
    tablemade = programmade = false;
    if (!make())
        return 0;
    // The program's options are checked with the table, its roughing
    // made when it is wanted.
    gcodeopts g;
    readprogram(g);
    return 1;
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

// Why the last table's job has no program, or empty when its options are
// the program's (its roughing is made with the program).
const char *sphprogrammessage()
{
    return programwhy;
}

// The last table's job as sphtab --gcode writes it, and its length: empty,
// with the reason in sphprogrammessage(), when it cannot be made.
const char *sphgcode()
{
    std::size_t n;
    programwhy[0] = '\0';
    programmade = makeprogram();
    return programmade ? memfiletext(programname, n) : "";
}

int sphgcodelength()
{
    std::size_t n;
    memfiletext(programname, n);
    return programmade ? static_cast<int>(n) : 0;
}

}  // extern "C"
