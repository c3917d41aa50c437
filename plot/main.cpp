// sphplot: draws a sphturn report as an SVG picture of the part: the
// stock, the sphere and the numbered steps the cuts leave.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "plot/report.h"
#include "plot/svg.h"

namespace {

constexpr const char *usage =
    "usage: sphplot [REPORT] [-o FILE]\n"
    "Draws a sphturn report (default SPHTURN.OUT; - for standard input) as an\n"
    "SVG picture of the stock, the sphere and the steps the cuts leave, on\n"
    "standard output or into FILE.\n";

int bad(const std::string &what)
{
    std::cerr << "sphplot: " << what << "\n" << usage;
    return 2;
}

int failed(const std::string &what)
{
    std::cerr << "sphplot: " << what << "\n";
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string in = "SPHTURN.OUT", out;
    bool havein = false, haveout = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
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

    std::string text;
    if (in == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        std::ifstream f(in, std::ios::binary);
        if (!f)
            return failed("cannot read " + in + ": " + std::strerror(errno));
        std::ostringstream s;
        s << f.rdbuf();
        if (f.bad())
            return failed("cannot read " + in);
        text = s.str();
    }
    report r;
    std::string error;
    if (!readreport(text, r, error))
        return failed((in == "-" ? std::string("standard input") : in) + ": " + error);

    std::string svg = drawsvg(r);
    if (!haveout) {
        std::cout << svg;
        std::cout.flush();
        return std::cout ? 0 : failed("cannot write the drawing to standard output");
    }
    std::ofstream f(out, std::ios::binary);
    f << svg;
    f.close();
    if (!f)
        return failed("cannot write " + out);
    return 0;
}
