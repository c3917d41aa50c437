// Drawing a report as SVG. The bed axis is horizontal, the pole at the
// left; the world is in the report's unit, the page in millimetres.
#include "plot/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The drawing area of the page, below the title and above the scale bar.
constexpr double left = 15, right = pagewidth - 15, top = 25, bottom = pageheight - 28;
constexpr double labelgap = 4.5;  // mm: the least distance between two cut numbers

// World to page: a uniform scale, the axis through the middle.
struct view {
    double scale;  // mm per unit of the report
    double x0;     // page x of the pole
    double y0;     // page y of the axis
    double px(double x) const { return x0 + x * scale; }
    double py(double y) const { return y0 - y * scale; }
};

// Set when a coordinate or a length left the finite numbers: the drawing
// is then refused, never written with them.
bool unfinite;

std::string num(double v)
{
    if (!std::isfinite(v)) {
        unfinite = true;
        return "0";
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    std::string s = b;
    // Trailing zeros add bytes and nothing else.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string escape(const std::string &t)
{
    std::string out;
    for (char c : t) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

view fit(const report &r)
{
    double R = std::fabs(r.sphdia) / 2, S = std::fabs(r.stkdia) / 2;
    double xmax = 2 * R, ymax = std::max(R, S);
    for (const cut &c : r.cuts) {
        xmax = std::max(xmax, std::fabs(c.XF));
        ymax = std::max(ymax, std::fabs(c.WD) / 2);
    }
    if (xmax <= 0)
        xmax = 1;
    if (ymax <= 0)
        ymax = xmax / 2;
    // A margin of 5% of the larger extent on each side, worked in ratios
    // of the extents, so that a sphere near the largest double does not
    // overflow its own frame.
    const double tall = ymax / xmax * 2;  // height over width
    const double margin = 0.1 * std::max(1.0, tall);
    double scale = std::min((right - left) / xmax / (1 + margin),
                            (bottom - top) / xmax / (tall + margin));
    double width = xmax * scale;
    return {scale, left + (right - left - width) / 2, (top + bottom) / 2};
}

// A length for the scale bar: 1, 2 or 5 times a power of ten, near a
// quarter of the drawing's width.
double barlength(const view &v)
{
    double want = (right - left) / 4 / v.scale;
    double p = std::pow(10.0, std::floor(std::log10(want)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * p <= want)
            return m * p;
    return p;
}

void stock(std::string &s, const report &r, const view &v)
{
    double S = std::fabs(r.stkdia) / 2, R = std::fabs(r.sphdia) / 2;
    double len = std::max(2 * R, r.cuts.empty() ? 0.0 : std::fabs(r.cuts.back().XF)) * 1.04;
    s += "<g id=\"stock\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.35\" stroke-dasharray=\"4 2\">\n";
    s += "<rect x=\"" + num(v.px(0)) + "\" y=\"" + num(v.py(S)) + "\" width=\"" + num(len * v.scale)
         + "\" height=\"" + num(2 * S * v.scale) + "\"/>\n</g>\n";
}

void sphere(std::string &s, const report &r, const view &v)
{
    double R = std::fabs(r.sphdia) / 2;
    if (R <= 0)
        return;
    // The whole silhouette faint and dotted; the tabled half, pole to
    // equator, strong.
    s += "<circle id=\"sphere\" cx=\"" + num(v.px(R)) + "\" cy=\"" + num(v.py(0)) + "\" r=\""
         + num(R * v.scale) + "\" fill=\"none\" stroke=\"#888\" stroke-width=\"0.25\" "
         "stroke-dasharray=\"1 1\"/>\n";
    std::string rr = num(R * v.scale);
    s += "<path id=\"tabled\" d=\"M" + num(v.px(R)) + " " + num(v.py(R)) + " A" + rr + " " + rr
         + " 0 0 0 " + num(v.px(0)) + " " + num(v.py(0)) + " A" + rr + " " + rr + " 0 0 0 "
         + num(v.px(R)) + " " + num(v.py(-R)) + "\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.6\"/>\n";
}

// The outline a round nose leaves, on one side of the axis. XF and WD/2
// are the tool's imaginary point; its nose's centre is r back along the
// bed and r up, and the nose's arc rounds each inner corner, touching the
// sphere. Over the cut's stretch (XF before, XF] what is left is the
// lower of this cut's floor and arc and the next cut's floor: the floor up
// to the arc, the arc, cut off where it meets the next floor.
std::string noseoutline(const report &r, const view &v, int side)
{
    const double rr = r.nose;
    const std::string ar = num(rr * v.scale);
    const char *sweep = side > 0 ? " 0 0 0 " : " 0 0 1 ";
    auto pt = [&](double x, double y) { return num(v.px(x)) + " " + num(v.py(side * y)); };
    std::string d;
    for (std::size_t i = 0; i < r.cuts.size(); ++i) {
        const cut &c = r.cuts[i];
        const double cx = c.XF - rr, cy = c.WD / 2 + rr;
        const double x0 = i == 0 ? cx : r.cuts[i - 1].XF;
        // The last arc ends at the stock's surface, or where it turns.
        const double h = i + 1 < r.cuts.size() ? r.cuts[i + 1].WD / 2
                                               : std::min(cy, std::fabs(r.stkdia) / 2);
        const double xa = std::max(cx, x0);
        const double ya = cy - std::sqrt(std::max(0.0, rr * rr - (xa - cx) * (xa - cx)));
        if (ya >= h) {
            // The next floor lies below all of this cut's stretch.
            d += i == 0 ? "M" + pt(xa, h) : "V" + num(v.py(side * h));
            d += "H" + num(v.px(c.XF));
            continue;
        }
        d += i == 0 ? "M" + pt(xa, ya) : "V" + num(v.py(side * ya)) + "H" + num(v.px(xa));
        if (h < cy) {
            const double xb = cx + std::sqrt(std::max(0.0, rr * rr - (h - cy) * (h - cy)));
            d += "A" + ar + " " + ar + sweep + pt(xb, h) + "H" + num(v.px(c.XF));
        } else {
            d += "A" + ar + " " + ar + sweep + pt(c.XF, cy);
        }
    }
    return d;
}

// The steps: at each cut the tool stands at XF and leaves the radius
// WD/2 from the cut before up to it, so the outline rises at each XF of
// the one before and runs level to the next: the corners lie on the
// sphere, the steps outside it. Drawn on both sides of the axis.
void steps(std::string &s, const report &r, const view &v)
{
    if (r.cuts.empty())
        return;
    const cut &first = r.cuts.front(), &last = r.cuts.back();
    s += "<g id=\"steps\" fill=\"none\" stroke=\"#c00000\" stroke-width=\"0.45\" "
         "stroke-linejoin=\"miter\" data-first=\"" + num(v.px(first.XF)) + " " + num(v.py(first.WD / 2))
         + "\" data-last=\"" + num(v.px(last.XF)) + " " + num(v.py(last.WD / 2)) + "\">\n";
    for (int side : {1, -1}) {
        std::string d;
        if (r.nose > 0) {
            d = noseoutline(r, v, side);
        } else {
            d = "M" + num(v.px(first.XF)) + " " + num(v.py(side * first.WD / 2));
            for (std::size_t i = 1; i < r.cuts.size(); ++i) {
                d += "V" + num(v.py(side * r.cuts[i].WD / 2));
                d += "H" + num(v.px(r.cuts[i].XF));
            }
        }
        s += "<path d=\"" + d + "\"/>\n";
    }
    s += "</g>\n";
}

// The cut numbers beside the steps' corners: every k-th when they would
// crowd, and always the first and the last.
void labels(std::string &s, const report &r, const view &v)
{
    if (r.cuts.empty())
        return;
    s += "<g id=\"numbers\" font-family=\"sans-serif\" font-size=\"2.6\" fill=\"#000\">\n";
    double lastx = -1e300;
    for (std::size_t i = 0; i < r.cuts.size(); ++i) {
        const cut &c = r.cuts[i];
        double x = v.px(c.XF), y = v.py(c.WD / 2);
        bool end = i == 0 || i + 1 == r.cuts.size();
        if (!end && (x - lastx < labelgap || v.px(r.cuts.back().XF) - x < labelgap))
            continue;
        s += "<text x=\"" + num(x - 0.8) + "\" y=\"" + num(y - 1.2)
             + "\" text-anchor=\"end\">" + std::to_string(c.N) + "</text>\n";
        lastx = x;
    }
    s += "</g>\n";
}

void scalebar(std::string &s, const view &v, const std::string &unit)
{
    double len = barlength(v), w = len * v.scale;
    double x = left, y = pageheight - 14;
    s += "<g id=\"scale\" stroke=\"#000\" stroke-width=\"0.35\" font-family=\"sans-serif\" font-size=\"3.2\">\n";
    s += "<path d=\"M" + num(x) + " " + num(y - 2) + "V" + num(y) + "H" + num(x + w) + "V" + num(y - 2)
         + "\" fill=\"none\"/>\n";
    char text[48];
    std::snprintf(text, sizeof text, "%g %s", len, unit.c_str());
    s += "<text x=\"" + num(x + w + 2) + "\" y=\"" + num(y) + "\" stroke=\"none\">" + text + "</text>\n";
    s += "</g>\n";
}

void legend(std::string &s)
{
    double x = right - 95, y = pageheight - 16;
    s += "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"3\" stroke-width=\"0.35\">\n";
    struct { const char *style, *what; } items[] = {
        {"stroke=\"#000\" stroke-dasharray=\"4 2\"", "stock"},
        {"stroke=\"#000\" stroke-width=\"0.6\"", "sphere, pole to equator"},
        {"stroke=\"#c00000\" stroke-width=\"0.45\"", "steps the cuts leave, numbered N"},
    };
    for (auto &it : items) {
        s += "<path d=\"M" + num(x) + " " + num(y) + "h8\" fill=\"none\" " + it.style + "/>\n";
        s += "<text x=\"" + num(x + 10) + "\" y=\"" + num(y + 1) + "\">" + it.what + "</text>\n";
        y += 4.5;
    }
    s += "</g>\n";
}

}  // namespace

std::string drawsvg(const report &r)
{
    unfinite = false;
    const view v = fit(r);
    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(pagewidth) + "mm\" height=\""
         + num(pageheight) + "mm\" viewBox=\"0 0 " + num(pagewidth) + " " + num(pageheight) + "\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    s += "<text x=\"" + num(left) + "\" y=\"14\" font-family=\"sans-serif\" font-size=\"5\">"
         "Incremental sphere turning: " + escape(r.sphereline) + ", " + escape(r.stockline) + ", "
         + escape(r.incrementline) + "</text>\n";
    // The bed axis.
    s += "<path id=\"axis\" d=\"M" + num(left) + " " + num(v.y0) + "H" + num(right)
         + "\" stroke=\"#000\" stroke-width=\"0.2\" stroke-dasharray=\"6 1.5 1 1.5\"/>\n";
    stock(s, r, v);
    sphere(s, r, v);
    steps(s, r, v);
    labels(s, r, v);
    if (r.cuts.empty())
        s += "<text id=\"nocuts\" x=\"" + num((left + right) / 2) + "\" y=\"" + num(top + 4)
             + "\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"5\">"
               "No cuts: the table has no rows.</text>\n";
    scalebar(s, v, r.unit);
    legend(s);
    s += "</svg>\n";
    if (unfinite)
        s.clear();
    return s;
}
