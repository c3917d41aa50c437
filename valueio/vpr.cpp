// The value display.
#include "runtime/fmt.h"
#include "valueio/valueio.h"
#include "valueio/vtext.h"

int vpr(const char *label, const void *value, const char *spec)
{
    const signed char code = cf(spec);
    char text[valsize];
    if (code < cf_char || code > cf_double || vtext(text, value, spec, code) < 0)
        return rtprintf("vpr ERROR\n") < 0 ? -1 : 0;
    return vput(label, text, spec);
}
