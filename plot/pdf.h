// The drawing as a PDF: one landscape page that A4 and US Letter both
// hold (printwidth by printheight), with the drawing centred on it at its
// own size, so that a print at actual size on either is true to scale.
#pragma once

#include <string>

// The PDF of a drawing made by drawsvg: every line, arc, circle, frame and
// text of it, as vectors, with the texts in the standard Helvetica. It
// reads only what drawsvg writes.
std::string pdffromsvg(const std::string &svg);
