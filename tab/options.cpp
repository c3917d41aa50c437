// Reading the command line: each option by its short letter or long name,
// its value attached or in the next argument.
#include "tab/options.h"

#include <cstring>

#include "runtime/fmt.h"

namespace {

// Turns argv into a taboptions without judging any value. readoptions walks the arguments, finds
// each option in one table through longoption or shortoption, settles where its value lies, and
// has take store it. Values stay raw texts here; main later hands them to the readers of the job,
// the cuts and the program. A malformed command line stops the walk at the first fault, with a
// message in msg.
enum class id { sphere, stock, angle, xstep, nose, units, output, csv, help, version,
                finish, maxdepth, places, classic, neck, necklength, width,
                gcode, radiusmode, comp, feed, finishfeed, rpm, css, maxrpm, allowance };

// The value flag decides what take receives: an entry with false gets a null text, so its case
// must set a bool and not keep the value.
struct option {
    char letter;       // 0 for a long option alone
    const char *name;  // the long name, without "--"
    bool value;        // takes a value
    id what;
};

// Any unambiguous start of a long name is accepted, so a new name here can make a shorter form
// that worked before ambiguous.
constexpr option options[] = {
    {'d', "sphere", true, id::sphere}, {'s', "stock", true, id::stock},
    {'a', "angle", true, id::angle},   {'x', "xstep", true, id::xstep},
    {'r', "nose", true, id::nose},     {'u', "units", true, id::units},
    {'o', "output", true, id::output}, {0, "csv", false, id::csv},
    {'h', "help", false, id::help},    {'V', "version", false, id::version},
    {'f', "finish", true, id::finish}, {0, "max-depth", true, id::maxdepth},
    {0, "places", true, id::places},   {0, "classic", false, id::classic},
    {'n', "neck", true, id::neck},     {0, "neck-length", true, id::necklength},
    {'w', "width", true, id::width},
    // The program for a CNC lathe.
    {0, "gcode", false, id::gcode},            {0, "radius-mode", false, id::radiusmode},
    {0, "comp", false, id::comp},              {0, "feed", true, id::feed},
    {0, "finish-feed", true, id::finishfeed},  {0, "rpm", true, id::rpm},
    {0, "css", true, id::css},                 {0, "max-rpm", true, id::maxrpm},
    {0, "allowance", true, id::allowance},
};

// An option given again replaces its earlier value.
void take(taboptions &o, const option &opt, const char *value)
{
    // Only the pointer is kept, into argv itself, so argv must outlive o.
    switch (opt.what) {
    case id::sphere: o.job.sphere = value; break;
    case id::stock: o.job.stock = value; break;
    case id::angle: o.job.angle = value; break;
    case id::xstep: o.job.xstep = value; break;
    case id::nose: o.job.nose = value; break;
    case id::units: o.job.units = value; break;
    case id::output: o.output = value; break;
    case id::csv: o.csv = true; break;
    case id::help: o.help = true; break;
    case id::version: o.version = true; break;
    case id::finish: o.finish = value; break;
    case id::maxdepth: o.maxdepth = value; break;
    case id::places: o.places = value; break;
    case id::classic: o.classic = true; break;
    case id::neck: o.neck = value; break;
    case id::necklength: o.necklength = value; break;
    case id::width: o.width = value; break;
    case id::gcode: o.gcode = true; break;
    case id::radiusmode: o.gtexts.radiusmode = true; break;
    case id::comp: o.gtexts.comp = true; break;
    case id::feed: o.gtexts.feed = value; break;
    case id::finishfeed: o.gtexts.finishfeed = value; break;
    case id::rpm: o.gtexts.rpm = value; break;
    case id::css: o.gtexts.css = value; break;
    case id::maxrpm: o.gtexts.maxrpm = value; break;
    case id::allowance: o.gtexts.allowance = value; break;
    }
}

// The option named by the long name at p (up to '=' or the end): an exact
// name, or the one name it starts; null with a message otherwise.
const option *longoption(const char *arg, std::size_t len, char *msg, std::size_t n)
{
    const option *found = nullptr;
    int starts = 0;
    for (const option &opt : options) {
        // Compares just the typed part: "sp" matches sphere alone, while "s" matches both sphere
        // and stock and is refused as ambiguous.
        if (std::strncmp(opt.name, arg, len) != 0)
            continue;
        // An exact name wins at once, however many longer names it starts: "neck" is taken
        // although "neck-length" begins with it too. The index stays inside the name, since a name
        // shorter than len would already have differed above.
        if (opt.name[len] == '\0')
            return &opt;
        found = &opt;
        ++starts;
    }
    if (starts == 1)
        return found;
    char name[tabshownsize], text[tabshownsize];
    // The typed name may run on into "=value", so it is copied out by length before being shown.
    rtsnprintf(name, sizeof name, "%.*s", static_cast<int>(len), arg);
    tabshown(name, text, sizeof text);
    rtsnprintf(msg, n, "%s option '--%s' (try sphtab --help)", starts ? "ambiguous" : "unknown",
               text);
    return nullptr;
}

const option *shortoption(char c)
{
    // Entries without a letter hold 0, so c must not be 0 or the first of them would match; the
    // caller's loop stops at the terminator.
    for (const option &opt : options) {
        if (opt.letter == c)
            return &opt;
    }
    return nullptr;
}

// Always returns false, so readoptions can return its result directly.
bool unexpected(const char *arg, char *msg, std::size_t n)
{
    char text[tabshownsize];
    tabshown(arg, text, sizeof text);
    rtsnprintf(msg, n, "unexpected argument '%s' (try sphtab --help)", text);
    return false;
}

}  // namespace

const tabnames optionnames = {"--sphere", "--stock", "--angle", "--xstep", "--nose", "--units"};
const cutnames cutoptionnames = {"--finish", "--max-depth", "--places", "--angle", "--xstep",
                                 "--neck", "--neck-length", "--width"};

// The fourth item tells only whether a constant step was given, by angle or by xstep, not its
// text.
cuttexts cuttextsof(const taboptions &o)
{
    return {o.finish, o.maxdepth, o.places, o.job.angle || o.job.xstep, o.neck, o.necklength, o.width};
}

bool readoptions(int argc, char **argv, taboptions &o, char *msg, std::size_t n)
{
    // Clears every field first, so a null text or a false flag afterwards means the option was not
    // given.
    o = taboptions{};
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0) {
            // No plain arguments are taken, so "--" may only come last.
            if (i + 1 < argc)
                return unexpected(argv[i + 1], msg, n);
            break;
        }
        if (arg[0] == '-' && arg[1] == '-') {
            const char *name = arg + 2;
            const char *eq = std::strchr(name, '=');
            std::size_t len = eq ? static_cast<std::size_t>(eq - name) : std::strlen(name);
            const option *opt = longoption(name, len, msg, n);
            if (!opt)
                return false;
            if (!opt->value) {
                // A flag refuses even an empty value, as in "--csv=".
                if (eq) {
                    rtsnprintf(msg, n, "option '--%s' takes no value", opt->name);
                    return false;
                }
                take(o, *opt, nullptr);
            } else if (eq) {
                take(o, *opt, eq + 1);
            } else if (i + 1 < argc) {
                // The next argument is the value whatever it looks like, a leading dash included;
                // advancing i keeps it from being read again as an option.
                take(o, *opt, argv[++i]);
            } else {
                rtsnprintf(msg, n, "option '--%s' needs a value", opt->name);
                return false;
            }
            continue;
        }
        // A lone "-" is refused here, but "-o -" works because the value is consumed before the
        // loop reaches it.
        if (arg[0] != '-' || arg[1] == '\0')
            return unexpected(arg, msg, n);
        // A group of short options: flags, then at most one that takes
        // the rest of the argument, or the next one, as its value.
        for (const char *p = arg + 1; *p; ++p) {
            const option *opt = shortoption(*p);
            if (!opt) {
                const char letter[] = {*p, '\0'};
                char text[tabshownsize];
                tabshown(letter, text, sizeof text);
                rtsnprintf(msg, n, "unknown option '-%s' (try sphtab --help)", text);
                return false;
            }
            if (!opt->value) {
                take(o, *opt, nullptr);
                continue;
            }
            // "-d1" gives "1", and "-d=1" gives "=1", since only long options split at the equals
            // sign.
            if (p[1] != '\0') {
                take(o, *opt, p + 1);
            } else if (i + 1 < argc) {
                take(o, *opt, argv[++i]);
            } else {
                rtsnprintf(msg, n, "option '-%c' needs a value", *p);
                return false;
            }
            // The value used up the rest of the group or the next argument, so no letters remain
            // to read.
            break;
        }
    }
    return true;
}
