// vin and the piped getkey on fuzzed standard input (NUL bytes, no final
// line end, lone CRs, long lines) against a small model of what each call
// takes from the input and what it stores.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "runtime/input.h"
#include "tests/fuzz/fuzzdata.h"
#include "tests/fuzz/intmodel.h"
#include "valueio/valueio.h"

namespace {

// The model's reader: lines end at LF, CR LF or a lone CR.
struct lines {
    std::string in;
    std::size_t at = 0;

    // False at the end of input.
    bool next(std::string &line)
    {
        if (at == in.size())
            return false;
        std::size_t end = in.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = in.size();
        line = in.substr(at, end - at);
        at = end;
        if (at < in.size())
            at += in.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        return true;
    }
};

constexpr std::size_t longest = 39;

// The value an integer answer stores, or def when it is no value.
template <typename T>
T modelled(const std::string &line, bool readable, signed char code, T def)
{
    unsigned long long bits;
    if (!readable || !modelint(line.c_str(), inttypeof(code), bits))
        return def;
    return static_cast<T>(bits);
}

void fail(const char *what, int op)
{
    std::fprintf(stderr, "model mismatch: %s at operation %d\n", what, op);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return quietstdout();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzdata d{data, size};
    unsigned ops[8];
    unsigned nops = 1 + d.below(8);
    for (unsigned i = 0; i < nops; ++i)
        ops[i] = d.below(7);
    lines model{d.rest()};
    if (model.in.size() > 60000)
        return 0;  // more than a pipe holds unread
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    if (write(fds[1], model.in.data(), model.in.size()) != static_cast<ssize_t>(model.in.size()))
        std::abort();
    close(fds[1]);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    rddrop();

    for (unsigned i = 0; i < nops; ++i) {
        std::string line;
        bool have = model.next(line);
        bool readable = have && line.size() <= longest;
        const char *l = line.c_str();
        switch (ops[i]) {
        case 0: {
            double v = -7, want = 2.5;
            vin("", &v, "lf", 2.5, "in");
            if (readable && std::sscanf(l, "%lf", &want) != 1)
                want = 2.5;
            if (std::memcmp(&v, &want, sizeof v) != 0)
                fail("lf", static_cast<int>(i));
            break;
        }
        case 1: {
            int v = -7;
            vin("", &v, "d", 3, "");
            if (v != modelled(line, readable, cf_int, 3))
                fail("d", static_cast<int>(i));
            break;
        }
        case 2: {
            unsigned short v = 7;
            vin("", &v, "hu", 9, "");
            if (v != modelled<unsigned short>(line, readable, cf_ushort, 9))
                fail("hu", static_cast<int>(i));
            break;
        }
        case 3: {
            char text[40] = "old";
            vin("", text, "s", 0, "");
            std::string want = readable && !line.empty() ? line : "old";
            if (std::strcmp(text, want.c_str()) != 0)
                fail("s", static_cast<int>(i));
            break;
        }
        case 4: {
            signed char v = 1;
            vin("", &v, "c", 65, "");
            // The answer is a C text, as sscanf's "%c" sees it: a NUL ends it.
            signed char want = readable && l[0] ? static_cast<signed char>(l[0]) : 65;
            if (v != want)
                fail("c", static_cast<int>(i));
            break;
        }
        case 5: {
            long v = 0;
            vin("", &v, "ld", -4, "");
            if (v != modelled(line, readable, cf_long, -4L))
                fail("ld", static_cast<int>(i));
            break;
        }
        default: {
            int key = getkey("? ");
            int want = have && !line.empty() ? static_cast<signed char>(line[0]) : 13;
            if (want >= 'A' && want <= 'Z')
                want += 'a' - 'A';
            if (key != want)
                fail("getkey", static_cast<int>(i));
            break;
        }
        }
    }
    return 0;
}
