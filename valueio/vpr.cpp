// The value display.
#include "runtime/fmt.h"
#include "valueio/valueio.h"
#include "valueio/vtext.h"

namespace {

// The text is built whole in a local buffer before any of it is written, so a refused spec leaves
// neither the label nor part of a value on the output.
int display(const char *label, const void *value, const char *spec, codeset accept)
{
    const signed char code = cf(spec);
    char text[valsize];
    // The order matters: codebit needs a code in range, and vtext reads value through the type of
    // code, so a mismatch must be turned away first.
    if (code < cf_char || code > cf_double || !(accept & codebit(code))
        || vtext(text, value, spec, code) < 0)
        return rtprintf("vpr ERROR\n") < 0 ? -1 : 0;
    // In "\nlf" the newline before the letter is dropped from text; vput sees it in spec and ends
    // the line.
    return vput(label, text, spec);
}

constexpr codeset chartext = codebit(cf_char) | codebit(cf_string);

}  // namespace

int vpr(const char *label, const void *value, const char *spec)
{
    return display(label, value, spec, anycode);
}

// A float pointer with "lf" gives code 9, not 8, and is refused before a double is read through
// it.
int vpr(const char *l, const signed char *v, const char *s) { return display(l, v, s, codebit(cf_char)); }
int vpr(const char *l, const char *v, const char *s) { return display(l, v, s, chartext); }
int vpr(const char *l, const short *v, const char *s) { return display(l, v, s, codebit(cf_short)); }
int vpr(const char *l, const unsigned short *v, const char *s) { return display(l, v, s, codebit(cf_ushort)); }
int vpr(const char *l, const int *v, const char *s) { return display(l, v, s, codebit(cf_int)); }
int vpr(const char *l, const unsigned *v, const char *s) { return display(l, v, s, codebit(cf_uint)); }
int vpr(const char *l, const long *v, const char *s) { return display(l, v, s, codebit(cf_long)); }
int vpr(const char *l, const unsigned long *v, const char *s) { return display(l, v, s, codebit(cf_ulong)); }
int vpr(const char *l, const float *v, const char *s) { return display(l, v, s, codebit(cf_float)); }
int vpr(const char *l, const double *v, const char *s) { return display(l, v, s, codebit(cf_double)); }
