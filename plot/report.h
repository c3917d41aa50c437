// A report of sphturn, read back: its header and its rows, exactly as
// written. The reader is strict: anything that is not the report's own
// text is an error that names its line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct cut {
    int N;
    double XF, DX, YF, DY, WD;
};

struct report {
    std::string sphereline;     // "Sphere diameter = 1.0000 in"
    std::string stockline;      // "Stock diameter = 1.0000 in"
    std::string noseline;       // "Tool nose radius = 0.0313 in"; empty for a sharp tool
    std::string incrementline;  // "X increment = 0.1000 in", or the angular one
    std::string unit = "in";    // of every length: "in" or "mm"
    double sphdia = 0, stkdia = 0, increment = 0;
    double nose = 0;            // the tool's nose radius; 0 for a sharp tool
    bool xstep = false;
    // The whole ball: the neck's diameter (0 for the near half alone), the
    // first far half cut's number, the square-ended tool's width (0 for
    // none; its tailstock side is then 2 nose radii back from XF), where
    // it is parted off (XF), and their header lines as written.
    double neck = 0, width = 0, partoff = 0;
    int farfrom = -1;
    std::string neckline, widthline;
    std::vector<cut> cuts;
};

// Past the largest report the programs write (about 50 MB: tens of
// thousands of rows, each of five figures of up to 309 digits, for a 1e300
// sphere at a 0.00275 degree step), a text is no report, and is refused
// before it is read whole.
constexpr std::size_t maxreportsize = 64u << 20;

// Reads a report from its text, with CR LF or LF line ends. False with a
// message naming the line when the text is not a report.
bool readreport(const std::string &text, report &r, std::string &error);
