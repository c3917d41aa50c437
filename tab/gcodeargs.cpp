// Reading and checking the program's options.
#include "tab/gcodeargs.h"

#include <cmath>
#include <cstring>

#include "runtime/fmt.h"

namespace {

bool positive(const char *name, const char *text, double v, char *msg, std::size_t n)
{
    if (std::isfinite(v) && v > 0)
        return true;
    rtsnprintf(msg, n, "%s: '%s' is not a finite number greater than 0", name, text);
    return false;
}

// A length greater than 0 (or, with zero, 0 too), in the job's unit.
bool length(const char *name, const char *text, unit u, double &v, bool zero, char *msg,
            std::size_t n)
{
    if (!readlength(text, u, v)) {
        rtsnprintf(msg, n, "%s: '%s' is not a length", name, text);
        return false;
    }
    if (!zero)
        return positive(name, text, v, msg, n);
    if (std::isfinite(v) && v >= 0)
        return true;
    rtsnprintf(msg, n, "%s: '%s' is not a finite number of 0 or more", name, text);
    return false;
}

// A speed: a plain number greater than 0. The angle's reader takes the
// same numbers, and "deg" after one, which no speed has.
bool speed(const char *name, const char *text, double &v, char *msg, std::size_t n)
{
    if (!readangle(text, v) || std::strstr(text, "deg")) {
        rtsnprintf(msg, n, "%s: '%s' is not a number", name, text);
        return false;
    }
    return positive(name, text, v, msg, n);
}

// A feed a revolution no lathe turns at: a feed a minute given by
// mistake, or a slip of the decimal point.
bool feed(const char *name, const char *text, unit u, double &v, char *msg, std::size_t n)
{
    if (!length(name, text, u, v, false, msg, n))
        return false;
    const double most = u == unit::mm ? 2.5 : 0.1;
    if (v <= most)
        return true;
    rtsnprintf(msg, n, "%s: '%s' is more than %g %s a revolution, which no lathe feeds", name,
               text, most, unitname(u));
    return false;
}

}  // namespace

const char *gcodeonly(const gcodetexts &t)
{
    const struct {
        bool given;
        const char *name;
    } only[] = {
        {t.feed != nullptr, "--feed"},          {t.finishfeed != nullptr, "--finish-feed"},
        {t.rpm != nullptr, "--rpm"},            {t.css != nullptr, "--css"},
        {t.maxrpm != nullptr, "--max-rpm"},     {t.allowance != nullptr, "--allowance"},
        {t.radiusmode, "--radius-mode"},        {t.comp, "--comp"},
    };
    for (const auto &o : only) {
        if (o.given)
            return o.name;
    }
    return nullptr;
}

bool readgcode(const gcodetexts &t, const jobvals &j, unit u, gcodeopts &o, char *msg,
               std::size_t n)
{
    o = gcodedefaults(u == unit::mm);
    o.radiusmode = t.radiusmode;
    o.comp = t.comp;
    if (t.feed && !feed("--feed", t.feed, u, o.feed, msg, n))
        return false;
    if (t.finishfeed && !feed("--finish-feed", t.finishfeed, u, o.finishfeed, msg, n))
        return false;
    if (t.rpm && t.css) {
        rtsnprintf(msg, n, "give --rpm or --css, not both");
        return false;
    }
    if (t.rpm && !speed("--rpm", t.rpm, o.rpm, msg, n))
        return false;
    if (t.css) {
        o.rpm = 0;
        if (!speed("--css", t.css, o.css, msg, n))
            return false;
    }
    if (t.maxrpm && !speed("--max-rpm", t.maxrpm, o.maxrpm, msg, n))
        return false;
    if (t.maxrpm && o.rpm > o.maxrpm) {
        rtsnprintf(msg, n, "--rpm: '%s' is more than --max-rpm (%g)", t.rpm ? t.rpm : "500",
                   o.maxrpm);
        return false;
    }
    if (t.allowance && !length("--allowance", t.allowance, u, o.allowance, true, msg, n))
        return false;
    // The roughing's sphere is the sphere grown by the allowance: one the
    // bar cannot hold at all leaves nothing to rough.
    if (!(o.allowance < j.sphrad)) {
        rtsnprintf(msg, n, "--allowance: %.4f %s is not less than the sphere's radius (%.4f %s)",
                   o.allowance, unitname(u), j.sphrad, unitname(u));
        return false;
    }
    return true;
}
