// sphplot: draws a sphturn report as a picture of the part, in SVG or
// PDF: the stock, the sphere and the numbered steps the cuts leave.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "plot/pdf.h"
#include "plot/report.h"
#include "plot/svg.h"
#include "runtime/stream.h"

#ifndef SPHTURN_VERSION
#define SPHTURN_VERSION "1.0"
#endif

namespace {

constexpr const char *usage =
    "usage: sphplot [REPORT] [-o FILE] [--scale RATIO]\n"
    "Draws a sphturn report (default SPHTURN.OUT; - for standard input) as a\n"
    "picture of the stock, the sphere and the steps the cuts leave.\n"
    "\n"
    "  -o FILE         write it into FILE: a PDF when FILE ends in .pdf, SVG\n"
    "                  otherwise (- for SVG on standard output, the default\n"
    "                  when that is not a terminal)\n"
    "  --scale RATIO   draw at exactly RATIO : 1 (1, 2.5, 1:2 or 2:1), so that\n"
    "                  a print at actual size is a template to hold against\n"
    "                  the part; without it the drawing fills the page\n"
    "  -h, --help      this help\n"
    "  -V, --version   the version\n";

// A ratio as "2.5", "1:2" or "2:1"; 0 when the text is none.
double readratio(const std::string &t)
{
    const std::size_t colon = t.find(':');
    auto number = [](const std::string &n) {
        if (n.empty() || n.find_first_not_of("0123456789.") != std::string::npos)
            return 0.0;
        char *end = nullptr;
        const double v = std::strtod(n.c_str(), &end);
        return *end == '\0' && std::isfinite(v) && v > 0 ? v : 0.0;
    };
    if (colon == std::string::npos)
        return number(t);
    const double a = number(t.substr(0, colon)), b = number(t.substr(colon + 1));
    return a > 0 && b > 0 ? a / b : 0;
}

int bad(const std::string &what)
{
    std::cerr << "sphplot: " << what << " (sphplot --help lists the options)\n";
    return 2;
}

int failed(const std::string &what)
{
    std::cerr << "sphplot: " << what << "\n";
    return 1;
}

// The whole file ("-" standard input), up to one byte past the largest
// report; false, with errno set, when it cannot be read (a folder opens,
// and its read fails).
bool slurp(const std::string &name, std::string &text)
{
    std::FILE *f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (!f)
        return false;
    char buf[65536];
    std::size_t n;
    while (text.size() <= maxreportsize && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    const bool ok = !std::ferror(f);
    const int err = errno;
    if (f != stdin)
        std::fclose(f);
    errno = err;
    return ok;
}

// Standard output is a terminal's screen (on Windows a console: not NUL,
// which the C library's isatty counts as a device like one).
bool screen()
{
#ifdef _WIN32
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

bool endswith(const std::string &s, const char *tail)
{
    const std::size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i])
            return false;
    return true;
}

// Writes the bytes to standard output;
// false with the reason in why when a write or the close fails.
bool putout(const std::string &bytes, std::string &why)
{
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    int err = errno;
    if (std::fflush(stdout) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        why = err ? std::strerror(err) : "the write failed";
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    // Memory that runs out is one line, like every other failure.
    std::set_new_handler([] {
        std::fputs("sphplot: out of memory\n", stderr);
        std::exit(1);
    });
    std::string in = "SPHTURN.OUT", out;
    drawopts opts;
    bool havein = false, haveout = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const bool help = a == "--help" || a == "-h", version = a == "--version" || a == "-V";
        if (help || version) {
            std::cout << (help ? usage : "sphplot " SPHTURN_VERSION "\n");
            std::cout.flush();
            return std::cout ? 0 : failed("cannot write to standard output");
        }
        if (a == "--scale" || a.rfind("--scale=", 0) == 0) {
            std::string value;
            if (a == "--scale") {
                if (i + 1 == argc)
                    return bad("--scale needs a ratio");
                value = argv[++i];
            } else {
                value = a.substr(8);
            }
            opts.ratio = readratio(value);
            if (!(opts.ratio > 0))
                return bad("--scale: '" + value + "' is not a ratio (write 1, 2.5, 1:2 or 2:1)");
            continue;
        }
        if (a == "-o") {
            if (haveout || i + 1 == argc)
                return bad(haveout ? "-o given twice" : "-o needs a file name");
            out = argv[++i];
            haveout = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return bad("unknown option " + a);
        } else {
            if (havein)
                return bad("more than one report named");
            in = a;
            havein = true;
        }
    }

    // A drawing is no use on a terminal's screen: say where to put it.
    if (!haveout && screen())
        return bad("give -o FILE.svg or -o FILE.pdf for the drawing (or send it to a pipe)");

    std::string text;
    if (!slurp(in, text))
        return failed("cannot read " + (in == "-" ? std::string("standard input") : in) + ": "
                      + std::strerror(errno));
    if (text.size() > maxreportsize)
        return failed((in == "-" ? std::string("standard input") : in)
                      + ": larger than any report (" + std::to_string(maxreportsize >> 20)
                      + " MiB)");
    report r;
    std::string error;
    if (!readreport(text, r, error))
        return failed((in == "-" ? std::string("standard input") : in) + ": " + error);

    std::string why;
    std::string drawing = drawsvg(r, opts, why);
    if (drawing.empty())
        return failed((in == "-" ? std::string("standard input") : in) + ": " + why);
    if (haveout && out != "-" && endswith(out, ".pdf"))
        drawing = pdffromsvg(drawing);
    if (!haveout || out == "-") {
        if (!putout(drawing, why))
            return failed("cannot write the drawing to standard output: " + why);
        return 0;
    }
    // Written whole, as the other programs write their files: through a
    // link, keeping the file's mode, never a part of a drawing left.
    rtfile *f = rtreplace(out.c_str(), false);
    const bool wrote = f && rtwrite(f, drawing.data(), drawing.size()) == 0;
    if (!f || rtclose(f) != 0 || !wrote) {
        char reason[256];
        return failed("cannot write " + out + ": " + rtreason(f, reason, sizeof reason));
    }
    return 0;
}
