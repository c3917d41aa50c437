// Classification of conversion specifications.
#include <cstring>

#include "runtime/fmt.h"
#include "valueio/valueio.h"

namespace {

bool has(const char *spec, const char *letters)
{
    return std::strpbrk(spec, letters) != nullptr;
}

}  // namespace

signed char cf(const char *spec)
{
    // Each test overwrites the one before, so a float letter wins over u,
    // and u over d and i, wherever they stand.
    if (has(spec, "c"))
        return cf_char;
    if (has(spec, "s"))
        return cf_string;
    signed char code = cf_none;
    if (has(spec, "di"))
        code = cf_int;
    if (has(spec, "u"))
        code = cf_uint;
    if (has(spec, "eEfFgG"))
        code = cf_float;
    if (has(spec, "h"))
        code = static_cast<signed char>(code - 2);
    if (has(spec, "lL"))
        code = static_cast<signed char>(code + (code == cf_float ? 1 : 2));
    if (code < 0)
        rtprintf("cf ERROR\n");
    return code;
}
