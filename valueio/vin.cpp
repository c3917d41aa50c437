// The prompted value entry.
#include <cstring>

#include "runtime/fmt.h"
#include "runtime/input.h"
#include "runtime/stream.h"
#include "valueio/scan.h"
#include "valueio/valueio.h"
#include "valueio/vtext.h"

namespace {

// An answer of at most 39 characters; a longer one is unreadable.
constexpr std::size_t answersize = 40;

void readstring(char *text)
{
    rtprintf("%s] ? ", text);
    rtflush(rtout);
    char line[answersize];
    int n = rdline(line, sizeof line);
    if (n > 0)
        std::memcpy(text, line, static_cast<std::size_t>(n) + 1);
}

}  // namespace

void vin(const char *label, void *dest, const char *spec, double def, const char *units)
{
    rtprintf("%s [", label);
    const signed char code = cf(spec);
    if (code < cf_char || code > cf_double) {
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
    if (vtext(text, &shown, spec, code) < 0) {
        rtprintf("VIN ERROR\n");
        return;
    }
    vput("", text, spec);
    if (*units)
        rtprintf(" %s] ? ", units);
    else
        rtprintf("] ? ");
    rtflush(rtout);
    char line[answersize];
    if (rdline(line, sizeof line) < 0 || !scan(line, dest, code, spec))
        store(dest, shown, code);
}
