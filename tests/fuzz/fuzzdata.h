// Taking a fuzzer's bytes apart into the choices of a case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// For targets whose calls write to standard output: the text is not what
// they check, and it would flood the fuzzer's own.
inline int quietstdout()
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    return 0;
}

struct fuzzdata {
    const std::uint8_t *p;
    std::size_t n;

    std::uint8_t byte()
    {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }

    // A number below limit.
    unsigned below(unsigned limit) { return limit ? byte() % limit : 0; }

    template <typename T>
    T bits()
    {
        unsigned char b[sizeof(T)] = {};
        for (unsigned char &c : b)
            c = byte();
        T v;
        std::memcpy(&v, b, sizeof v);
        return v;
    }

    // Up to max bytes as a text; stops at a 0 byte, which it takes.
    std::string text(std::size_t max)
    {
        std::string s;
        while (n > 0 && s.size() < max) {
            std::uint8_t c = byte();
            if (c == 0)
                break;
            s += static_cast<char>(c);
        }
        return s;
    }

    std::string rest() { std::string s(reinterpret_cast<const char *>(p), n); n = 0; return s; }
};
