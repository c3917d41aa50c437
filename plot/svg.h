// The drawing of a report: the stock, the sphere and the stepped outline
// the cuts leave, to scale, on a landscape A4 page, as SVG text.
#pragma once

#include <string>

#include "plot/report.h"

// The page, in millimetres: A4 landscape, inside a US Letter page too
// once printed to fit.
constexpr double pagewidth = 297, pageheight = 210;

// The drawing, or an empty text when its sizes cannot be drawn (they
// leave the finite numbers).
std::string drawsvg(const report &r);
