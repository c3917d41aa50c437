// Reading and checking a job's texts.
#include "tab/args.h"

#include <cmath>
#include <cstring>

#include "runtime/fmt.h"

namespace {

// Turns a job's texts into checked numbers, one after another, and stops at the first one refused.
// The unit is settled first, since each length is read in it; the sphere comes next, because the
// stock defaults to it, and the nose last, because it is held against the sphere's radius. A check
// that fails writes msg and returns false, which its caller passes on. Texts quoted in a message
// go through tabshown, which keeps them to one line.
constexpr double defanginc = 5.0;
constexpr double maxanginc = 90.0;

// A text as a message shows it: control characters escaped, cut short to
// the buffer.
struct shown {
    // Lives until the end of the full expression that makes it, so shown(t).text can be an
    // argument of a call but must not be kept after it.
    char text[tabshownsize];
    explicit shown(const char *t) { tabshown(t, text, sizeof text); }
};

// The hint for a decimal comma: the text with its one comma a point, when
// that is a length.
bool commahint(const char *text, unit u, char *hint, std::size_t n)
{
    const char *comma = std::strchr(text, ',');
    // A second comma, as in 1,234,5, leaves it unclear which is the decimal one, so no hint is
    // given. The length test leaves room for the terminator in the copy.
    if (!comma || std::strchr(comma + 1, ',') || std::strlen(text) >= n)
        return false;
    std::strcpy(hint, text);
    hint[comma - text] = '.';
    double v;
    // The hint is offered only when the changed text reads as a length: 12,7 is tried as 12.7, and
    // v is thrown away.
    return readlength(hint, u, v);
}

bool notlength(const char *name, const char *text, unit u, char *msg, std::size_t n)
{
    char hint[64];
    if (commahint(text, u, hint, sizeof hint))
        rtsnprintf(msg, n, "%s: '%s' is not a length (write %s)", name, shown(text).text, hint);
    else
        rtsnprintf(msg, n, "%s: '%s' is not a length", name, shown(text).text);
    return false;
}

// A length or step, which must be finite and greater than 0.
bool positive(const char *name, const char *text, double v, char *msg, std::size_t n)
{
    if (std::isfinite(v) && v > 0)
        return true;
    // Infinity is the one value above 0 that gets here; 0, a negative number and a NaN take the
    // other message.
    if (v > 0)
        rtsnprintf(msg, n, "%s: '%s' is too large: it is beyond the largest number", name,
                   shown(text).text);
    else
        rtsnprintf(msg, n, "%s: '%s' is too small: it must be greater than 0", name,
                   shown(text).text);
    return false;
}

bool length(const char *name, const char *text, unit u, double &v, char *msg, std::size_t n)
{
    return readlength(text, u, v) ? positive(name, text, v, msg, n)
                                  : notlength(name, text, u, msg, n);
}

// A figure for a message: four places, with no zeros after the last digit
// that is not one (15, 0.5, 0.1667).
const char *figure(double v, char *buf, std::size_t n)
{
    rtsnprintf(buf, n, "%.4f", v);
    char *point = std::strchr(buf, '.');
    if (point) {
        char *end = point + std::strlen(point);
        // 15.0000 loses its zeros back to the point, then the point itself, and gives 15; 0.5000
        // stops at the 5.
        while (end > point + 1 && end[-1] == '0')
            --end;
        if (end == point + 1)
            --end;
        *end = '\0';
    }
    return buf;
}

bool angle(const tabtexts &t, const tabnames &names, jobvals &j, char *msg, std::size_t n)
{
    j.anginc = defanginc;
    if (!t.angle)
        return true;
    if (!readangle(t.angle, j.anginc)) {
        rtsnprintf(msg, n, "%s: '%s' is not an angle in degrees", names.angle, shown(t.angle).text);
        return false;
    }
    if (!positive(names.angle, t.angle, j.anginc, msg, n))
        return false;
    if (j.anginc > maxanginc) {
        rtsnprintf(msg, n, "%s: '%s' is too large: the angle step must be 90 degrees or less",
                   names.angle, shown(t.angle).text);
        return false;
    }
    return true;
}

bool nose(const tabtexts &t, const tabnames &names, unit u, jobvals &j, char *msg, std::size_t n)
{
    if (!t.nose)
        return true;
    if (!readlength(t.nose, u, j.nose))
        return notlength(names.nose, t.nose, u, msg, n);
    // Written as a negation so that a NaN is refused as well.
    if (!(j.nose >= 0)) {
        rtsnprintf(msg, n, "%s: '%s' is too small: the nose radius must be 0 (a sharp tool) or more",
                   names.nose, shown(t.nose).text);
        return false;
    }
    // Needs j.sphrad already set. The limit itself is refused: for a sphere of diameter 2, a nose
    // of 1 fails and 0.9 passes.
    if (!(j.nose < j.sphrad)) {
        char radius[64];
        rtsnprintf(msg, n,
                   "%s: '%s' is too large: the nose radius must be smaller than the sphere's "
                   "radius (%s %s)",
                   names.nose, shown(t.nose).text, figure(j.sphrad, radius, sizeof radius),
                   unitname(u));
        return false;
    }
    return true;
}

}  // namespace

void tabshown(const char *text, char *buf, std::size_t n)
{
    static constexpr char hex[] = "0123456789abcdef";
    static constexpr char more[] = "...";
    if (n < sizeof more) {
        if (n > 0)
            buf[0] = '\0';
        return;
    }
    // Room is kept for the mark and the terminator after every character.
    std::size_t at = 0;
    for (; *text; ++text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for control
        // characters and are copied as they are.
        const auto c = static_cast<unsigned char>(*text);
        char esc[4] = {static_cast<char>(c)};
        std::size_t len = 1;
        if (c == '\n' || c == '\t' || c == '\r') {
            esc[0] = '\\';
            esc[1] = c == '\n' ? 'n' : c == '\t' ? 't' : 'r';
            len = 2;
        } else if (c < 0x20 || c == 0x7f) {
            esc[0] = '\\';
            esc[1] = 'x';
            esc[2] = hex[c >> 4];
            esc[3] = hex[c & 15];
            len = 4;
        }
        // Keeps at + 4 <= n after each step, so the mark fits whenever it is needed and an escape
        // is not split. With n of 256, 252 plain characters are shown whole; a 253rd puts the mark
        // after the 252nd.
        if (at + len + sizeof more > n) {
            std::memcpy(buf + at, more, sizeof more);
            return;
        }
        std::memcpy(buf + at, esc, len);
        at += len;
    }
    buf[at] = '\0';
}

bool readjob(const tabtexts &t, const tabnames &names, jobvals &j, unit &u, char *msg,
             std::size_t n)
{
    u = unit::in;
    if (t.units && !readunit(t.units, u)) {
        rtsnprintf(msg, n, "%s: '%s' is not a unit (write in or mm)", names.units,
                   shown(t.units).text);
        return false;
    }
    if (!t.sphere) {
        rtsnprintf(msg, n, "%s is required", names.sphere);
        return false;
    }
    // Clears what an earlier job left in j; the refusals above leave j as it was.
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
    } else if (!angle(t, names, j, msg, n)) {
        return false;
    }
    j.sphrad = j.sphdia * 0.5;
    j.stkrad = j.stkdia * 0.5;
    return nose(t, names, u, j, msg, n);
}
