// Taking a conversion specification apart.
#include "valueio/convspec.h"

#include <cstring>

#include "valueio/floatletter.h"
#include "valueio/valueio.h"

// A single cursor moves left to right over spec, and the pointers in p lead into spec itself, so p
// is good only while that text lives.
bool takeapart(const char *spec, signed char code, convspec &p)
{
    const bool real = code == cf_float || code == cf_double;
    p.pre = spec;
    p.prelen = 0;
    p.percent = std::strchr(spec, '%') != nullptr;
    const char *q = spec;
    if (p.percent) {
        // In "5%%%d" the walk passes the 5, then the pair, and stops at index 3, which becomes
        // prelen.
        while (*q && !(q[0] == '%' && q[1] != '%'))
            q += q[0] == '%' ? 2 : 1;
        if (!*q)
            return false;
        p.prelen = static_cast<std::size_t>(q - spec);
        ++q;
    }
    p.opts = q;
    q += std::strspn(q, "-+ #0");
    q += std::strspn(q, "0123456789");
    if (*q == '.') {
        ++q;
        q += std::strspn(q, "0123456789");
    }
    p.star = *q == '*';
    p.optlen = static_cast<std::size_t>(q - p.opts);
    q += std::strspn(q, "hlL");
    p.letter = nullptr;
    if (real && !p.percent) {
        p.letter = firstfloat(spec);
        p.post = p.letter + 1;
        return true;
    }
    if (real) {
        // strchr also finds the terminating null, so an ended text needs its own test.
        if (!*q || !std::strchr(floatletters, *q))
            return false;
        p.letter = q;
    }
    if ((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))
        ++q;
    p.post = q;
    return true;
}
