// The printf family on formats built from the conversions it handles, with
// values of the exact argument types, into buffers of fuzzed size with a
// canary after them: the snprintf contract, agreement with the C library
// where the two rules cannot differ, and the stream's bytes equal to the
// buffer's with CR LF.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "runtime/fmt.h"
#include "runtime/stream.h"
#include "tests/fuzz/fuzzdata.h"

namespace {

constexpr unsigned char canary = 0xA5;

// Whether the two rules can part for v under the conversion: a tie within
// the first 16 digits at the last digit shown, or more than 16 digits.
bool mayparts(double v, char conv, int prec)
{
    if (!std::isfinite(v) || v == 0)
        return false;
    char t[40];
    std::snprintf(t, sizeof t, "%.15e", std::fabs(v));
    int exp = std::atoi(t + 18);
    char digits[16];
    digits[0] = t[0];
    std::memcpy(digits + 1, t + 2, 15);
    char style = static_cast<char>(conv | 0x20);
    int keep = style == 'e' ? prec + 1 : style == 'f' ? exp + 1 + prec : (prec == 0 ? 1 : prec);
    if (style == 'g') {
        // %g may shift to %f or %e, and its stripped zeros follow the
        // rounding: compare it only where no digit past the kept ones can
        // matter.
        if (keep >= 16)
            return true;
    }
    if (keep >= 16)
        return true;
    if (keep < 0)
        return false;
    // The digit at keep and what follows: exactly 5000... is a tie.
    if (digits[keep] != '5')
        return false;
    for (int i = keep + 1; i < 16; ++i)
        if (digits[i] != '0')
            return false;
    return true;
}

rtfile *scratch;
int readback = -1;  // the scratch file, opened for reading
std::string scratchname;

void openscratch()
{
    scratch = rtopen(scratchname.c_str());
    if (readback >= 0)
        close(readback);
    readback = open(scratchname.c_str(), O_RDONLY);
    if (!scratch || readback < 0)
        std::abort();
}

template <typename... Args>
void check(const std::string &format, std::size_t size, bool compare, Args... args)
{
    std::vector<unsigned char> buf(size + 16, canary);
    char *b = reinterpret_cast<char *>(buf.data());
    const char *f = format.c_str();
    int n = rtsnprintf(b, size, f, args...);
    for (std::size_t i = size; i < buf.size(); ++i)
        if (buf[i] != canary)
            std::abort();  // written past the size
    // Measuring with no buffer, the usual way to size one.
    if (size == 0 && rtsnprintf(nullptr, 0, f, args...) != n)
        std::abort();
    if (n < 0) {
        if (size > 0 && b[0] != '\0')
            std::abort();  // a refused format leaves an empty text
        return;
    }
    if (size > 0) {
        std::size_t len = static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : size - 1;
        if (b[len] != '\0')
            std::abort();  // the terminator right after what fits
    }
    // The whole text, to compare.
    std::string whole(static_cast<std::size_t>(n) + 1, '\0');
    if (rtsnprintf(whole.data(), whole.size(), f, args...) != n)
        std::abort();
    whole.resize(static_cast<std::size_t>(n));
    // The same format compiled once gives the same text.
    rtformat compiled;
    if (rtcompile(compiled, f)) {
        std::string again(whole.size() + 1, '\0');
        if (rtcsnprintf(again.data(), again.size(), &compiled, args...) != n
            || std::memcmp(again.data(), whole.data(), whole.size()) != 0
            || rtcsnprintf(nullptr, 0, &compiled, args...) != n)
            std::abort();
    }
    if (size > 0 && std::memcmp(b, whole.data(), whole.size() < size - 1 ? whole.size() : size - 1) != 0)
        std::abort();
    if (compare && whole.size() < 4096) {
        std::string want(whole.size() + 1, '\0');
        int m = std::snprintf(want.data(), want.size(), f, args...);
        want.resize(m < 0 ? 0 : static_cast<std::size_t>(m));
        if (m != n || want != whole) {
            std::fprintf(stderr, "format \"%s\": ours \"%s\", the C library's \"%s\"\n", f,
                         whole.c_str(), want.c_str());
            std::abort();
        }
    }
    // The same through a text file: every "\n" stored as CR LF.
    if (whole.size() < 4096) {
        off_t at = lseek(static_cast<int>(scratch->fd), 0, SEEK_CUR) + static_cast<off_t>(scratch->used);
        if (rtfprintf(scratch, f, args...) != n || rtflush(scratch) != 0)
            std::abort();
        std::string stored(static_cast<std::size_t>(lseek(static_cast<int>(scratch->fd), 0, SEEK_CUR) - at), '\0');
        if (pread(readback, stored.data(), stored.size(), at) != static_cast<ssize_t>(stored.size()))
            std::abort();
        std::string expect;
        for (char c : whole)
            expect += c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (stored != expect)
            std::abort();
        if (lseek(static_cast<int>(scratch->fd), 0, SEEK_CUR) > (1 << 20)) {
            rtclose(scratch);
            openscratch();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    scratchname = "/tmp/fmt_fuzz." + std::to_string(getpid());
    openscratch();
    std::atexit([] { unlink(scratchname.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzdata d{data, size};
    std::size_t bufsize = d.below(4) == 0 ? d.below(8) : d.bits<std::uint16_t>() % 3000;
    // One conversion, literal text around it.
    std::string before = d.text(12), after = d.text(12);
    for (std::string *t : {&before, &after}) {
        std::string clean;
        for (char c : *t)
            clean += c == '%' ? std::string("%%") : std::string(1, c);
        *t = clean;
    }
    std::string spec = "%";
    const char *flags = "-+ #0";
    for (unsigned k = d.below(4); k > 0; --k)
        spec += flags[d.below(5)];
    bool widthstar = false, precstar = false;
    int width = 0, prec = -1;
    switch (d.below(3)) {
    case 1: width = static_cast<int>(d.below(40)); spec += std::to_string(width); break;
    case 2: widthstar = true; width = static_cast<int>(d.bits<std::int8_t>()); spec += "*"; break;
    }
    switch (d.below(3)) {
    case 1: prec = static_cast<int>(d.below(30)); spec += "." + std::to_string(prec); break;
    case 2: precstar = true; prec = static_cast<int>(d.bits<std::int8_t>()); spec += ".*"; break;
    }
    const char *convs = "diucseEfFgG";
    char conv = convs[d.below(11)];
    const char *mods[] = {"", "h", "l", "L"};
    std::string mod = mods[d.below(4)];
    spec += mod;
    spec += conv;
    std::string format = before + spec + after;
    bool valid = !((conv == 'c' || conv == 's') && !mod.empty()) &&
                 !(std::strchr("eEfFgG", conv) && mod == "h");
    int effprec = prec < 0 ? 6 : prec;
    // Flags the C library leaves undefined for these conversions.
    bool cdefined = std::strchr("eEfFgG", conv) || (spec.find('#') == std::string::npos &&
                    (std::strchr("diu", conv) || spec.find('0') == std::string::npos));

    auto run = [&](auto value, bool compare) {
        if (widthstar && precstar)
            check(format, bufsize, compare, width, prec, value);
        else if (widthstar)
            check(format, bufsize, compare, width, value);
        else if (precstar)
            check(format, bufsize, compare, prec, value);
        else
            check(format, bufsize, compare, value);
    };
    if (!valid) {
        run(0, false);
        return 0;
    }
    switch (conv) {
    case 'd': case 'i': case 'u':
        if (mod == "l" || mod == "L")
            run(d.bits<long>(), cdefined && mod == "l");  // L is long here, not in C
        else
            run(d.bits<int>(), cdefined);
        break;
    case 'c':
        run(static_cast<int>(d.byte() | 1), cdefined);  // a NUL would end the compared text
        break;
    case 's': {
        std::string s = d.text(64);
        run(s.c_str(), cdefined);
        break;
    }
    default: {
        double v = d.bits<double>();
        if (d.below(2))
            v = static_cast<double>(d.bits<std::int32_t>()) / (1 << d.below(24));
        // C's %L takes a long double: compare only %l and plain.
        run(v, mod != "L" && !mayparts(v, conv, effprec));
        break;
    }
    }
    return 0;
}
