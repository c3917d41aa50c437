// cf, ndec and vpr on fuzzed specifications and value bits, the value in a
// heap block of exactly its type's size, so a read past it is seen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/fuzzdata.h"
#include "valueio/valueio.h"

namespace {

// The size of the value each code reads.
std::size_t sizeofcode(signed char code)
{
    switch (code) {
    case cf_char: return sizeof(signed char);
    case cf_short: return sizeof(short);
    case cf_ushort: return sizeof(unsigned short);
    case cf_int: return sizeof(int);
    case cf_uint: return sizeof(unsigned);
    case cf_long: return sizeof(long);
    case cf_ulong: return sizeof(unsigned long);
    case cf_float: return sizeof(float);
    default: return sizeof(double);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return quietstdout();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzdata d{data, size};
    std::string spec = d.text(80);
    std::string label = d.text(8);
    const signed char code = cf(spec.c_str());
    if (code < cf_char || code > cf_double) {
        if (vpr(label.c_str(), static_cast<const void *>(nullptr), spec.c_str()) != 0)
            std::abort();  // refused before anything is read
        return 0;
    }
    if (code == cf_string) {
        std::string text = d.text(200);
        char *block = static_cast<char *>(std::malloc(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        vpr(label.c_str(), static_cast<const void *>(block), spec.c_str());
        std::free(block);
        return 0;
    }
    const std::size_t n = sizeofcode(code);
    unsigned char *block = static_cast<unsigned char *>(std::malloc(n));
    for (std::size_t i = 0; i < n; ++i)
        block[i] = d.byte();
    if (code == cf_float || code == cf_double) {
        int dec = ndec(block, spec.c_str());
        if (dec < 0 || dec > 10)
            std::abort();
    }
    vpr(label.c_str(), static_cast<const void *>(block), spec.c_str());
    std::free(block);
    return 0;
}
