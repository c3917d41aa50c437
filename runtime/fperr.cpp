// Floating-point error ends.
#include "runtime/fperr.h"

#include <cmath>
#include <cstdlib>

#include "runtime/fmt.h"
#include "runtime/stream.h"

const char *fpfault(double v)
{
    if (std::isnan(v))
        return "invalid operation";
    if (std::isinf(v))
        return "overflow";
    return nullptr;
}

void fperror(const char *what)
{
    // Flushed first, so that output printed earlier comes before the message.
    rtflush(rtout);
    rtfprintf(rterr, "sphturn: floating-point error: %s\n", what);
    // std::exit by itself does not write out the buffers that files from rtopen keep.
    closeall();
    std::exit(1);
}
