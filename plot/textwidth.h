// How wide the drawing's texts are: the widths of Helvetica's printable
// ASCII characters, in thousandths of the size. The PDF centres a text by
// them as SVG's text-anchor does; the drawing keeps its texts apart by them.
#pragma once

#include <string>

inline constexpr short helvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};

inline double textwidth(const std::string &t, double size)
{
    double w = 0;
    for (char ch : t) {
        const auto c = static_cast<unsigned char>(ch);
        w += c >= 32 && c < 127 ? helvetica[c - 32] : 556;
    }
    return w * size / 1000;
}
