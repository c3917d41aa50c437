// Reading the machinist's table's options.
#include "tab/cutargs.h"

#include <cmath>
#include <cstring>

#include "runtime/fmt.h"

namespace {

// Reads the options into o for a job already checked, whose nose, sphere and stock bound the
// tool's width and the neck. readcutopts starts from the defaults, takes the places, finish and
// depth, then hands over to readwholeball, which reads the width before the neck's length because
// that length is measured against it. The first text refused ends the reading and leaves o partly
// filled.
bool positivelength(const char *name, const char *text, unit u, double &v, char *msg, std::size_t n)
{
    if (!readlength(text, u, v)) {
        rtsnprintf(msg, n, "%s: '%s' is not a length", name, text);
        return false;
    }
    if (!(std::isfinite(v) && v > 0)) {
        rtsnprintf(msg, n, "%s: '%s' is not a finite number greater than 0", name, text);
        return false;
    }
    return true;
}

// The neck, its length and the tool's width, each checked against the job.
bool readwholeball(const cuttexts &t, const cutnames &names, const jobvals &j, unit u, cutopts &o,
                   char *msg, std::size_t n)
{
    const char *un = unitname(u);
    if (t.width) {
        if (!positivelength(names.width, t.width, u, o.width, msg, n))
            return false;
        // A sharp tool has a nose of 0, so any width greater than 0 passes; a nose of 0.5 needs a
        // width of 1 or more.
        if (o.width < 2 * j.nose) {
            rtsnprintf(msg, n, "%s: '%s' is too small: the width must be at least twice the nose "
                               "radius (%.4f %s)", names.width, t.width, 2 * j.nose, un);
            return false;
        }
    }
    if (t.neck) {
        if (!positivelength(names.neck, t.neck, u, o.neck, msg, n))
            return false;
        if (!(o.neck < j.sphdia)) {
            rtsnprintf(msg, n, "%s: '%s' is too large: the neck must be smaller than the sphere "
                               "(%.4f %s)", names.neck, t.neck, j.sphdia, un);
            return false;
        }
        // The stock may be smaller than the sphere, so the test above is not enough: with a sphere
        // of 2 and stock of 1.5, a neck of 1.6 passes it and is refused here, while 1.5 is taken.
        if (o.neck > j.stkdia) {
            rtsnprintf(msg, n, "%s: '%s' is too large: the neck can be at most the stock (%.4f %s)",
                       names.neck, t.neck, j.stkdia, un);
            return false;
        }
    }
    if (t.necklength) {
        if (!t.neck) {
            rtsnprintf(msg, n, "%s needs %s", names.necklength, names.neck);
            return false;
        }
        if (!positivelength(names.necklength, t.necklength, u, o.necklength, msg, n))
            return false;
        // A width that was read is greater than 0, so this tells one given from none; without it
        // the tool counts as twice its nose radius.
        const double tool = o.width > 0 ? o.width : 2 * j.nose;
        if (o.necklength < tool) {
            rtsnprintf(msg, n, "%s: '%s' is too short: the neck must be at least the tool's width "
                               "(%.4f %s)", names.necklength, t.necklength, tool, un);
            return false;
        }
    }
    return true;
}

}  // namespace

bool readcutopts(const cuttexts &t, const cutnames &names, const jobvals &j, unit u, cutopts &o,
                 char *msg, std::size_t n)
{
    o = cutopts{};
    if (t.places) {
        const char *p = t.places;
        // Exactly one character, so 04 and 4.0 are refused; the bounds are compared as digits,
        // which needs minplaces and maxplaces to be below 10.
        if (std::strlen(p) != 1 || p[0] < '0' + minplaces || p[0] > '0' + maxplaces) {
            rtsnprintf(msg, n, "%s: '%s' is not %d, %d or %d", names.places, p, minplaces,
                       minplaces + 1, maxplaces);
            return false;
        }
        o.places = p[0] - '0';
    }
    if (t.finish) {
        if (t.stepgiven) {
            rtsnprintf(msg, n, "give %s or a step (%s, %s), not both", names.finish, names.angle,
                       names.xstep);
            return false;
        }
        if (!positivelength(names.finish, t.finish, u, o.finish, msg, n))
            return false;
    }
    if (t.maxdepth && !positivelength(names.maxdepth, t.maxdepth, u, o.maxdepth, msg, n))
        return false;
    return readwholeball(t, names, j, u, o, msg, n);
}
