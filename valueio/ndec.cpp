// The fewest decimals that represent a real.
#include <cmath>
#include <cstdlib>

#include "runtime/fmt.h"
#include "valueio/floatletter.h"
#include "valueio/valueio.h"

namespace {

constexpr double tolerance = 1e-09;
constexpr int maxprec = 9;

// Room for any double at precision 9 in %f: a sign, 309 integer digits,
// the point and 9 decimals.
constexpr int ndectext = 330;
static_assert(ndectext > 1 + 309 + 1 + maxprec);

}  // namespace

int ndec(const void *value, const char *spec)
{
    const signed char code = cf(spec);
    const char *letter = firstfloat(spec);
    const bool single = code == cf_float;
    const double v = single ? double{*static_cast<const float *>(value)}
                            : *static_cast<const double *>(value);
    if (!std::isfinite(v))
        return 0;
    if (!letter)
        return maxprec + 1;
    for (int p = 0; p <= maxprec; ++p) {
        char format[8];
        rtsnprintf(format, sizeof format, "%%.%d%s%c", p,
                   code == cf_double ? "l" : "", *letter);
        char text[ndectext];
        if (rtsnprintf(text, sizeof text, format, v) >= static_cast<int>(sizeof text))
            continue;
        double back = std::strtod(text, nullptr);
        // A float is compared with the float its text reads back as: the
        // text 0.1 is the float nearest 0.1, though not the double.
        double diff = single ? std::fabs(v - double{static_cast<float>(back)})
                             : std::fabs(v - back);
        if (diff < tolerance)
            return p;
    }
    return maxprec + 1;
}
