// Reading and checking a job's texts.
#include "tab/args.h"

#include <cmath>
#include <cstring>

#include "runtime/fmt.h"

namespace {

constexpr double defanginc = 5.0;

// The hint for a decimal comma: the text with its one comma a point, when
// that is a length.
bool commahint(const char *text, unit u, char *hint, std::size_t n)
{
    const char *comma = std::strchr(text, ',');
    if (!comma || std::strchr(comma + 1, ',') || std::strlen(text) >= n)
        return false;
    std::strcpy(hint, text);
    hint[comma - text] = '.';
    double v;
    return readlength(hint, u, v);
}

bool notlength(const char *name, const char *text, unit u, char *msg, std::size_t n)
{
    char hint[64];
    if (commahint(text, u, hint, sizeof hint))
        rtsnprintf(msg, n, "%s: '%s' is not a length (write %s)", name, text, hint);
    else
        rtsnprintf(msg, n, "%s: '%s' is not a length", name, text);
    return false;
}

bool positive(const char *name, const char *text, double v, char *msg, std::size_t n)
{
    if (std::isfinite(v) && v > 0)
        return true;
    rtsnprintf(msg, n, "%s: '%s' is not a finite number greater than 0", name, text);
    return false;
}

bool length(const char *name, const char *text, unit u, double &v, char *msg, std::size_t n)
{
    return readlength(text, u, v) ? positive(name, text, v, msg, n)
                                  : notlength(name, text, u, msg, n);
}

}  // namespace

bool readjob(const tabtexts &t, const tabnames &names, jobvals &j, unit &u, char *msg,
             std::size_t n)
{
    u = unit::in;
    if (t.units && !readunit(t.units, u)) {
        rtsnprintf(msg, n, "%s: '%s' is not a unit (write in or mm)", names.units, t.units);
        return false;
    }
    if (!t.sphere) {
        rtsnprintf(msg, n, "%s is required", names.sphere);
        return false;
    }
    j = jobvals{};
    if (!length(names.sphere, t.sphere, u, j.sphdia, msg, n))
        return false;
    j.stkdia = j.sphdia;
    if (t.stock && !length(names.stock, t.stock, u, j.stkdia, msg, n))
        return false;
    if (t.angle && t.xstep) {
        rtsnprintf(msg, n, "give %s or %s, not both", names.angle, names.xstep);
        return false;
    }
    if (t.xstep) {
        j.xstep = 1;
        if (!length(names.xstep, t.xstep, u, j.xinc, msg, n))
            return false;
    } else {
        j.anginc = defanginc;
        if (t.angle) {
            if (!readangle(t.angle, j.anginc)) {
                rtsnprintf(msg, n, "%s: '%s' is not an angle in degrees", names.angle, t.angle);
                return false;
            }
            if (!positive(names.angle, t.angle, j.anginc, msg, n))
                return false;
            if (j.anginc > 90) {
                rtsnprintf(msg, n, "%s: '%s' is more than 90 degrees", names.angle, t.angle);
                return false;
            }
        }
    }
    j.sphrad = j.sphdia * 0.5;
    j.stkrad = j.stkdia * 0.5;
    if (t.nose) {
        if (!readlength(t.nose, u, j.nose))
            return notlength(names.nose, t.nose, u, msg, n);
        if (!(j.nose >= 0) || !(j.nose < j.sphrad)) {
            rtsnprintf(msg, n, "%s: '%s' is not 0 or more and less than the sphere's radius (%.4f %s)",
                       names.nose, t.nose, j.sphrad, unitname(u));
            return false;
        }
    }
    return true;
}
