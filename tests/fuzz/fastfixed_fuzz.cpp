// The integer method for %f, and the report's quick count, against the
// general path's digits, on fuzzed bits and precisions.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/decimal.h"
#include "runtime/fmt/quick.h"
#include "tests/runtime/slowcount.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 9)
        return 0;
    double v;
    std::memcpy(&v, data, sizeof v);
    int prec = data[8] % 12;
    bool whole;
    if (std::uint32_t quick; prec <= fastfixeddetail::maxprec
                             && fmtcore::quickcount(v, fastfixeddetail::tens[prec], quick)) {
        if (slowcount(v, prec, whole) != quick || !whole)
            std::abort();
    }
    std::uint64_t fast;
    if (!fastfixed(v, prec, fast))
        return 0;
    if (slowcount(v, prec, whole) != fast || !whole)
        std::abort();
    return 0;
}
