// The drawing of a report: the stock, the sphere and the stepped outline
// the cuts leave, on a landscape page, as SVG text, at a stated scale.
#pragma once

#include <string>

#include "plot/report.h"

// The page, in millimetres: what A4 and US Letter both hold in landscape
// inside a printer's usual margins of 10 mm, so that a print at 100% on
// either is the drawing's true size.
constexpr double pagewidth = 259, pageheight = 190;
// The sheet it is printed on, landscape: the narrower of A4's and
// Letter's widths and the lower of their heights, the drawing centred.
constexpr double printwidth = 279.4, printheight = 210;

// How the drawing is scaled: to fill the page (ratio 0), or at exactly
// ratio : 1, page millimetres to the part's.
struct drawopts {
    double ratio = 0;
    // The print sheet stated for a browser (CSS @page); off for a drawing
    // placed inside a page of its own, whose print is the page's.
    bool sheet = true;
    // Laid out for a screen a phone's width across, its texts large
    // enough to read there, in place of the printed page.
    bool screen = false;
};

// The drawing; an empty text with why in error when it cannot be drawn:
// its sizes leave the finite numbers, or the ratio asked for does not fit
// the page (error then names the largest that does).
std::string drawsvg(const report &r, const drawopts &o, std::string &error);
