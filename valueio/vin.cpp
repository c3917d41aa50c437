// The prompted value entry.
#include <cstring>

#include "runtime/fmt.h"
#include "runtime/input.h"
#include "runtime/stream.h"
#include "valueio/convspec.h"
#include "valueio/scan.h"
#include "valueio/valueio.h"
#include "valueio/vtext.h"

namespace {

// An answer of at most 39 characters; a longer one is unreadable.
constexpr std::size_t answersize = 40;

// The text shown as the default is also the destination, so an answer that is empty or unreadable
// keeps it simply by copying nothing.
void readstring(char *text)
{
    rtprintf("%s] ? ", text);
    // The prompt ends without a newline, so it is flushed before the read waits.
    rtflush(rtout);
    char line[answersize];
    int n = rdline(line, sizeof line);
    if (n > 0)
        std::memcpy(text, line, static_cast<std::size_t>(n) + 1);
}

// The label and bracket go out before spec is checked, so an error line follows them. Each refusal
// returns before the read and leaves dest untouched.
void entry(const char *label, void *dest, const char *spec, double def, const char *units,
           codeset accept)
{
    rtprintf("%s [", label);
    const signed char code = cf(spec);
    // The range test comes first because codebit must not shift by a negative code.
    if (code < cf_char || code > cf_double || !(accept & codebit(code))) {
        rtprintf("VIN ERROR\n");
        return;
    }
    if (code == cf_string) {
        readstring(static_cast<char *>(dest));
        return;
    }
    // The default is shown and, on an unreadable answer, stored as the
    // same value of dest's type.
    const anyval shown = todefault(def, code);
    char text[valsize];
    convspec parts;
    if (!takeapart(spec, code, parts) || vtext(text, &shown, spec, code) < 0) {
        rtprintf("VIN ERROR\n");
        return;
    }
    // The empty label keeps vput from writing its own "label = " after the one already shown.
    vput("", text, spec);
    if (*units)
        rtprintf(" %s] ? ", units);
    else
        rtprintf("] ? ");
    rtflush(rtout);
    char line[answersize];
    // Only a real has a letter, and scan uses it for the two real codes alone.
    const char letter = parts.letter ? *parts.letter : '\0';
    // scan refuses an empty text for every code, so the default is stored then too: def 2.7 with
    // "d" shows 2 and stores 2.
    if (rdline(line, sizeof line) < 0 || !scan(line, dest, code, letter))
        store(dest, shown, code);
}

// For a char pointer spec alone decides: "c" writes one byte, "s" up to 40.
constexpr codeset chartext = codebit(cf_char) | codebit(cf_string);

}  // namespace

void vin(const char *label, void *dest, const char *spec, double def, const char *units)
{
    entry(label, dest, spec, def, units, anycode);
}

// Each typed form accepts its own code only: "ld" with an int pointer gives code 6, not 4, so no
// long is written over an int.
void vin(const char *l, signed char *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_char)); }
void vin(const char *l, char *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, chartext); }
void vin(const char *l, short *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_short)); }
void vin(const char *l, unsigned short *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_ushort)); }
void vin(const char *l, int *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_int)); }
void vin(const char *l, unsigned *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_uint)); }
void vin(const char *l, long *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_long)); }
void vin(const char *l, unsigned long *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_ulong)); }
void vin(const char *l, float *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_float)); }
void vin(const char *l, double *d, const char *s, double def, const char *u) { entry(l, d, s, def, u, codebit(cf_double)); }
