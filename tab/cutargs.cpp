// Reading the machinist's table's options.
#include "tab/cutargs.h"

#include <cmath>
#include <cstring>

#include "runtime/fmt.h"

namespace {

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

}  // namespace

bool readcutopts(const cuttexts &t, const cutnames &names, unit u, cutopts &o, char *msg,
                 std::size_t n)
{
    o = cutopts{};
    if (t.places) {
        const char *p = t.places;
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
    return true;
}
