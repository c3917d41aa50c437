// The integer scan of the prompted entry against the C library's strtoll
// and strtoull, for every integer type.
#include <cstring>
#include <string>

#include "tests/fuzz/intmodel.h"
#include "valueio/scan.h"
#include "valueio/valueio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string line(reinterpret_cast<const char *>(data), size < 39 ? size : 39);
    const char *l = line.c_str();
    for (const inttype &t : inttypes) {
        unsigned char dest[16], before[16];
        std::memset(dest, 0x5a, sizeof dest);
        std::memcpy(before, dest, sizeof dest);
        unsigned long long want = 0;
        bool ok = modelint(l, t, want);
        if (scan(l, dest, t.code, 0) != ok)
            std::abort();
        if (std::memcmp(dest + t.size, before + t.size, sizeof dest - t.size) != 0)
            std::abort();  // stored past the type
        if (!ok) {
            if (std::memcmp(dest, before, sizeof dest) != 0)
                std::abort();  // no value, yet something stored
            continue;
        }
        unsigned long long mask = t.size == 8 ? ~0ULL : (1ULL << (8 * t.size)) - 1;
        unsigned long long got = 0;
        std::memcpy(&got, dest, t.size);
        if (got != (want & mask))
            std::abort();
    }
    return 0;
}
