// Drawing a report as SVG. The bed axis is horizontal, the pole at the
// left, the bar running on to the right toward the chuck; the world is in
// the report's unit, the page in millimetres.
//
// The view frames the sphere and the bar near it, at a stated scale that
// fills the page (or one asked for). Cut numbers stand outside everything
// else, on a track along the bar's end face and above the part, each on
// the ray from the sphere's centre through its step's corner, with a
// leader to the corner: no number's box meets another's or any line but
// its leader. When they would crowd, every k-th is kept, and always the
// first and the last. Steps smaller than about a millimetre on the page
// are shown magnified in an inset.
#include "plot/svg.h"
#include "plot/thin.h"
#include "plot/textwidth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The page's regions, in millimetres: the printed landscape page, or a
// screen a phone's width across, narrow and tall, whose texts are large
// beside its width (its numbers 11 px high and more on a phone), the
// title in lines and the scale, the inset and the legend under the view.
struct layout {
    double width, height;           // the page
    double areal, arear;            // the view, across
    double areat, areab;            // and down
    double titley, titlegap;        // the title's first line, and the next's
                                    // (0: one line)
    double scalex, scaley;          // the scale bar
    double insetx, insety;          // the inset's box
    double legendx, legendy;        // the legend's first line
    double fontsize;                // the cut numbers'
    bool narrow;                    // the stock's size stated below the
                                    // axis, clear of the sphere's
};
constexpr layout printlayout = {pagewidth, pageheight, 6, pagewidth - 6, 14, pageheight - 32,
                                8, 0, 6, pageheight - 20, 100, pageheight - 26,
                                pagewidth - 86, pageheight - 24, 2.6, false};
constexpr layout screenlayout = {90, 172, 3, 87, 26, 110, 6, 5, 3, 118, 3, 130, 3, 158, 3.2, true};
// The drawing's, while it is made.
layout lay = printlayout;
constexpr double leftband = 13;   // room for numbers before the end face
constexpr double topband = 6;     // and above the part
constexpr double trackgap = 1.5;  // between the part and the numbers
constexpr double insetstep = 1.0; // a step below this on the page gets an inset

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

std::string pt(double x, double y)
{
    return num(x) + " " + num(y);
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

// The part's sizes, in the report's unit.
struct part {
    double R;       // sphere radius; 0 when the report's is 0 or less
    double S;       // stock radius as drawn: broken when much wider
    bool broken;    // the bar is drawn narrower than it is
    double halfx;   // half the view's length: the whole may pass the
                    // largest double for a sphere near it
    double ymax;    // its half height
    double unitmm;  // millimetres in the report's unit
    bool whole;     // the whole ball, down to a neck
    double tail;    // page mm kept right of the neck's end: the bar's
                    // dimensions stand there
};

// The whole ball: the far half's cuts from farfrom to the neck's row, the
// last. The far cuts touch with the tool's tailstock side, W back from
// XF: the width, a round nose's diameter, nothing for a point.
bool wholeball(const report &r)
{
    return r.neck > 0 && r.farfrom > 0 && static_cast<std::size_t>(r.farfrom) + 1 < r.cuts.size();
}

double toolback(const report &r)
{
    return r.width > 0 ? r.width : 2 * r.nose;
}

// How wide a text of the drawing's sans-serif is, at most: Helvetica's
// widths and a tenth more, for the wider faces a browser may take.
double textwide(const std::string &t, double size)
{
    return 1.1 * textwidth(t, size);
}

// What a header line states after its "= ", up to a comma: "1.0000 in".
std::string stated(const std::string &line)
{
    const std::size_t eq = line.find("= ");
    const std::string after = eq == std::string::npos ? line : line.substr(eq + 2);
    return after.substr(0, after.find(','));
}

constexpr double dimfont = 2.6;  // the dimensions' texts

part measure(const report &r)
{
    part p{};
    p.R = r.sphdia > 0 ? r.sphdia / 2 : 0;
    const double S = std::fabs(r.stkdia) / 2;
    double ycuts = 0, xcuts = 0;
    for (const cut &c : r.cuts) {
        ycuts = std::max(ycuts, std::fabs(c.WD) / 2 + r.nose);
        xcuts = std::max(xcuts, std::fabs(c.XF));
    }
    const double body = std::max(p.R, ycuts);
    // A bar much wider than the ball is drawn broken, not the ball shrunk.
    p.broken = body > 0 && S > 1.6 * body;
    p.S = p.broken ? 1.3 * body : S;
    p.halfx = std::max(p.R, xcuts / 2) * 1.06;
    p.ymax = std::max({p.R, p.S, ycuts});
    if (p.halfx <= 0)
        p.halfx = std::max(p.ymax, 0.5);
    if (p.ymax <= 0)
        p.ymax = p.halfx;
    p.unitmm = r.unit == "mm" ? 1 : 25.4;
    p.whole = wholeball(r);
    if (p.whole) {
        // The bar right of the neck holds the neck's and the stock's
        // texts, one below the axis, one above.
        const double neck = textwide("neck " + stated(r.neckline), dimfont);
        const double bar = textwide("stock " + stated(r.stockline), dimfont);
        p.tail = std::max(neck + 1.5, bar + 2.2) + 3;
    }
    return p;
}

// World to page: a uniform scale, the axis across the middle of the view.
struct view {
    double s;   // page mm per unit of the report
    double x0;  // page x of the pole
    double y0;  // page y of the axis
    double px(double x) const { return x0 + x * s; }
    double py(double y) const { return y0 - y * s; }
};

// The page mm a unit may take at most: the view's width, and its upper
// half's height, less the numbers' bands and the bar's end marks.
double fitscale(const part &p)
{
    const double w = (lay.arear - lay.areal) - leftband - 4 - p.tail;
    const double h = (lay.areab - lay.areat) / 2 - topband - 2;
    return std::min(w / 2 / p.halfx, h / p.ymax);
}

// The ratio stated, from a series a draughtsman uses: enlargements n : 1
// and reductions 1 : n, n of 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8 (and
// 3.75, 7.5 among the enlargements) times a power of ten.
double niceratio(double fit)
{
    const double up[] = {1, 1.25, 1.5, 2, 2.5, 3, 3.75, 4, 5, 6, 7.5, 8};
    const double down[] = {1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8};
    if (fit >= 1) {
        double p = std::pow(10.0, std::floor(std::log10(fit)));
        double best = p;
        for (double m : up)
            if (m * p <= fit * (1 + 1e-12))
                best = m * p;
        return best;
    }
    const double want = 1 / fit;  // the smallest n with 1 : n fitting
    double p = std::pow(10.0, std::floor(std::log10(want)));
    for (int k = 0; k < 2; ++k, p *= 10)
        for (double m : down)
            if (m * p >= want * (1 - 1e-12))
                return 1 / (m * p);
    return 1 / want;
}

std::string ratiotext(double ratio)
{
    char b[64];
    if (ratio >= 1)
        std::snprintf(b, sizeof b, "%.4g : 1", ratio);
    else
        std::snprintf(b, sizeof b, "1 : %.4g", 1 / ratio);
    return b;
}

view place(const part &p, double s)
{
    const double w = (lay.arear - lay.areal) - leftband - 4 - p.tail;
    const double extra = std::max(0.0, w - 2 * (p.halfx * s));
    return {s, lay.areal + leftband + extra / 2, (lay.areat + lay.areab) / 2};
}

// The bar: its end face at the pole's side, its surfaces running on to
// the view's right edge, where a break mark says it goes on to the chuck.
// A bar drawn narrower than it is has break marks on its surfaces too.
void stock(std::string &s, const part &p, const view &v)
{
    if (p.S <= 0)
        return;
    const double top = v.py(p.S), bottom = v.py(-p.S), end = lay.arear - 3;
    s += "<g id=\"stock\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.35\">\n";
    s += "<path stroke-dasharray=\"4 2\" d=\"M" + pt(end, top) + "H" + num(v.px(0)) + "V"
         + num(bottom) + "H" + num(end) + "\"/>\n";
    // The break toward the chuck: a zigzag across the bar's end.
    std::string z;
    const int teeth = 8;
    for (int i = 0; i <= teeth; ++i) {
        const double y = top - 1.5 + (bottom - top + 3) * i / teeth;
        z += (i == 0 ? "M" : "L") + pt(end + (i % 2 ? 1.2 : -1.2), y);
    }
    s += "<path id=\"chuckbreak\" d=\"" + z + "\"/>\n";
    if (p.broken) {
        for (double y : {top, bottom}) {
            const double x = v.px(0) + 0.7 * (end - v.px(0));
            s += "<path class=\"break\" d=\"M" + pt(x - 1.5, y + 1.2) + "L" + pt(x, y - 1.2) + "L"
                 + pt(x, y + 1.2) + "L" + pt(x + 1.5, y - 1.2) + "\"/>\n";
        }
    }
    s += "</g>\n";
}

void sphere(std::string &s, const part &p, const view &v)
{
    if (p.R <= 0)
        return;
    // The whole silhouette faint and dotted; the tabled half, pole to
    // equator, strong (the whole ball's, all round).
    const std::string rr = num(p.R * v.s);
    s += "<circle id=\"sphere\" cx=\"" + num(v.px(p.R)) + "\" cy=\"" + num(v.py(0)) + "\" r=\"" + rr
         + "\" fill=\"none\" stroke=\"#999\" stroke-width=\"0.25\" stroke-dasharray=\"1 1\"/>\n";
    std::string far;
    if (p.whole)
        far = "A" + rr + " " + rr + " 0 0 0 " + pt(v.px(2 * p.R), v.py(0)) + "A" + rr + " " + rr
              + " 0 0 0 " + pt(v.px(p.R), v.py(p.R));
    s += "<path id=\"tabled\" d=\"M" + pt(v.px(p.R), v.py(p.R)) + "A" + rr + " " + rr + " 0 0 0 "
         + pt(v.px(0), v.py(0)) + "A" + rr + " " + rr + " 0 0 0 " + pt(v.px(p.R), v.py(-p.R)) + far
         + "\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.6\"/>\n";
}

// The outline a sharp tool leaves, on one side of the axis: at each cut
// the tool stands at XF and leaves WD/2 from the cut before up to it, so
// the outline rises at each XF of the one before and runs level to the
// next: every step, however fine, exactly as the table has it.
//
// The far half is drawn as a near half too: mirrored about the equator
// (frame.flip), its cuts walked from the neck's toward the equator, each
// at its tailstock side, the neck's end its end face.
struct frame {
    const view &v;
    bool flip = false;  // x drawn at R2 - x
    double R2 = 0;
    double px(double x) const { return flip ? v.px(R2 - x) : v.px(x); }
    double py(double y) const { return v.py(y); }
};

std::string sharpoutline(const std::vector<cut> &cs, const frame &f, int side, const char *lead)
{
    const cut &first = cs.front();
    std::string d = lead + pt(f.px(first.XF), f.py(side * first.WD / 2));
    for (std::size_t i = 1; i < cs.size(); ++i)
        d += "V" + num(f.py(side * cs[i].WD / 2)) + "H" + num(f.px(cs[i].XF));
    return d;
}

// The outline a round nose leaves, on one side of the axis. XF and WD/2
// are the tool's imaginary point; its nose's centre is r back along the
// bed and r up, and the nose's arc rounds each inner corner, touching the
// sphere. Over the cut's stretch (XF before, XF] what is left is the
// lower of this cut's floor and arc and the next cut's floor: the floor up
// to the arc, the arc, cut off where it meets the next floor. The last
// arc ends at the stock's surface, where it turns, or at cap (the other
// half's floor).
struct nosejob {
    double r, stockrad;
    double face = 0;  // the end face's XF
    double cap = INFINITY;
    const char *lead = "M";
};

// The lowest the cuts from i on leave at x: each its floor up to its
// nose's centre, then the nose's arc up to its XF; past a floor that
// reaches x, the later cuts' stand higher.
double lowest(const std::vector<cut> &cs, std::size_t i, double rr, double x, double top)
{
    double y = top;
    for (std::size_t k = i; k < cs.size(); ++k) {
        const double cx = cs[k].XF - rr, floor = cs[k].WD / 2;
        if (x <= cx)
            return std::min(y, floor);
        if (x <= cs[k].XF)
            y = std::min(y, floor + rr - std::sqrt(std::max(0.0, rr * rr - (x - cx) * (x - cx))));
    }
    return y;
}

// Where the next cut's XF is nearer this one's than the nose's radius, the
// next floor does not reach this stretch's end: the next nose's arc (and
// those after it) rise there, and the outline follows the lowest of them,
// in lines a fifth of a millimetre long at most on the page.
std::string crowded(const std::vector<cut> &cs, std::size_t i, const nosejob &j, const frame &f, int side,
                    double from)
{
    const cut &c = cs[i];
    const double rr = j.r, cx = c.XF - rr, to = c.XF;
    const int n = static_cast<int>(std::clamp(std::ceil((to - from) * f.v.s / 0.2), 1.0, 64.0));
    std::string d;
    for (int k = 1; k <= n; ++k) {
        const double x = k == n ? to : from + (to - from) * k / n;
        const double own = c.WD / 2 + rr - std::sqrt(std::max(0.0, rr * rr - (x - cx) * (x - cx)));
        const double y = std::min(own, lowest(cs, i + 1, rr, x, std::min(j.stockrad, j.cap)));
        d += "L" + pt(f.px(x), f.py(side * y));
    }
    return d;
}

std::string noseoutline(const std::vector<cut> &cs, const nosejob &j, const frame &f, int side)
{
    const double rr = j.r;
    const std::string ar = num(rr * f.v.s);
    const char *sweep = (side > 0) != f.flip ? " 0 0 0 " : " 0 0 1 ";
    auto at = [&](double x, double y) { return pt(f.px(x), f.py(side * y)); };
    std::string d;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const cut &c = cs[i];
        const double cx = c.XF - rr, cy = c.WD / 2 + rr;
        // Nothing is left of the bar's end face: where the first nose's
        // centre stands before it, the outline starts on the face.
        const double x0 = i == 0 ? std::max(cx, j.face) : cs[i - 1].XF;
        const double h = i + 1 < cs.size() ? cs[i + 1].WD / 2
                                           : std::min(std::min(cy, j.stockrad), j.cap);
        const double xa = std::max(cx, x0);
        const double ya = cy - std::sqrt(std::max(0.0, rr * rr - (xa - cx) * (xa - cx)));
        // Where the next floor ends before this stretch does.
        const double reach = i + 1 < cs.size() ? cs[i + 1].XF - rr : INFINITY;
        if (ya >= h && reach <= xa) {
            // The next nose's arc already rises where this stretch starts.
            const double y = std::min(ya, lowest(cs, i + 1, rr, xa, std::min(j.stockrad, j.cap)));
            d += i == 0 ? j.lead + at(xa, y) : "V" + num(f.py(side * y));
            d += crowded(cs, i, j, f, side, xa);
            continue;
        }
        if (ya >= h) {
            // The next floor lies below all of this cut's stretch.
            d += i == 0 ? j.lead + at(xa, h) : "V" + num(f.py(side * h));
            if (reach < c.XF)
                d += "H" + num(f.px(reach)) + crowded(cs, i, j, f, side, reach);
            else
                d += "H" + num(f.px(c.XF));
            continue;
        }
        d += i == 0 ? j.lead + at(xa, ya) : "V" + num(f.py(side * ya)) + "H" + num(f.px(xa));
        if (h < cy) {
            const double xb = cx + std::sqrt(std::max(0.0, rr * rr - (h - cy) * (h - cy)));
            d += "A" + ar + " " + ar + sweep + at(xb, h);
            if (reach < c.XF)
                d += "H" + num(f.px(std::max(xb, reach))) + crowded(cs, i, j, f, side, std::max(xb, reach));
            else
                d += "H" + num(f.px(c.XF));
        } else {
            d += "A" + ar + " " + ar + sweep + at(c.XF, cy);
        }
    }
    return d;
}

// The whole ball's outline: the near half to the equator, then from the
// shoulder at the neck's end down to the neck and over the far half back
// to the equator. Where the halves meet at the equator (not with thin
// stock, where the bar stands between them) each half's last arc is cut
// off at the other's floor.
std::string wholeoutline(const report &r, const part &p, const view &v, int side)
{
    const std::size_t from = static_cast<std::size_t>(r.farfrom);
    const double W = toolback(r), rr = r.nose;
    const std::vector<cut> near(r.cuts.begin(), r.cuts.begin() + static_cast<long>(from));
    std::vector<cut> far(r.cuts.rbegin(), r.cuts.rend() - static_cast<long>(from));
    for (cut &c : far)
        c.XF = 2 * p.R - c.XF + W;
    const cut &neck = r.cuts.back();
    const bool meet = r.cuts[from].XF - W <= near.back().XF;
    const frame straight{v}, mirror{v, true, 2 * p.R};
    const double S = std::min(std::fabs(r.stkdia) / 2, p.S);
    std::string d;
    if (rr > 0)
        d = noseoutline(near, {rr, S, 0, meet ? r.cuts[from].WD / 2 : INFINITY}, straight, side);
    else
        d = sharpoutline(near, straight, side, "M");
    // The shoulder: the tool's chuck-side corner at the neck's end.
    d += "M" + pt(v.px(neck.XF), v.py(side * S)) + "V" + num(v.py(side * (neck.WD / 2 + rr)));
    if (rr > 0) {
        d += "A" + num(rr * v.s) + " " + num(rr * v.s) + (side > 0 ? " 0 0 1 " : " 0 0 0 ")
             + pt(v.px(neck.XF - rr), v.py(side * neck.WD / 2));
        d += noseoutline(far, {rr, S, 2 * p.R - neck.XF, meet ? near.back().WD / 2 : INFINITY, "L"},
                         mirror, side);
    } else {
        d += sharpoutline(far, mirror, side, "L");
    }
    return d;
}

void steps(std::string &s, const report &r, const part &p, const view &v)
{
    if (r.cuts.empty())
        return;
    const cut &first = r.cuts.front(), &last = r.cuts.back();
    s += "<g id=\"steps\" fill=\"none\" stroke=\"#c00000\" stroke-width=\"0.45\" "
         "stroke-linejoin=\"miter\" data-first=\"" + pt(v.px(first.XF), v.py(first.WD / 2))
         + "\" data-last=\"" + pt(v.px(last.XF), v.py(last.WD / 2)) + "\">\n";
    // The side below the axis is the one above, mirrored: the largest
    // table's outline is written once.
    std::string d;
    if (p.whole)
        d = wholeoutline(r, p, v, 1);
    else if (r.nose > 0)
        d = noseoutline(r.cuts, {r.nose, std::fabs(r.stkdia) / 2}, frame{v}, 1);
    else
        d = sharpoutline(r.cuts, frame{v}, 1, "M");
    s += "<path id=\"outline\" d=\"" + d + "\"/>\n";
    s += "<use href=\"#outline\" transform=\"matrix(1 0 0 -1 0 " + num(2 * v.y0) + ")\"/>\n";
    s += "</g>\n";
}

// ---- the dimensions -------------------------------------------------------

// A dimension line from (x1, y1) to (x2, y2), straight across or down, with
// an arrowhead at each end pointing out to what it measures.
std::string dimline(double x1, double y1, double x2, double y2)
{
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (!(len > 0))
        return {};
    const double ux = (x2 - x1) / len, uy = (y2 - y1) / len, a = 1.6, w = 0.5;
    std::string d = "<path d=\"M" + pt(x1, y1) + "L" + pt(x2, y2) + "\" fill=\"none\"/>\n";
    for (int end = 0; end < 2; ++end) {
        const double x = end ? x2 : x1, y = end ? y2 : y1, sx = end ? -ux : ux, sy = end ? -uy : uy;
        d += "<path class=\"arrow\" d=\"M" + pt(x, y) + "L" + pt(x + a * sx - w * sy, y + a * sy + w * sx)
             + "L" + pt(x + a * sx + w * sy, y + a * sy - w * sx) + "L" + pt(x, y) + "\" fill=\"#000\" stroke=\"none\"/>\n";
    }
    return d;
}

// The whole ball's: the neck's diameter, across the neck just short of
// its end, its text on the bar past the shoulder below the axis; and the
// part-off line across the neck, its XF beside its foot below the part,
// on the equator's dimension's line (or under it, past that text's end
// at xtext).
void neckdims(std::string &s, const report &r, const part &p, const view &v, double y, double xtext)
{
    const cut &neck = r.cuts.back(), &last = r.cuts[r.cuts.size() - 2];
    const double half = neck.WD / 2, end = v.px(neck.XF);
    const double partoff = r.partoff > 0 ? r.partoff : std::min(2 * p.R, neck.XF);
    const double start = v.px(last.XF - toolback(r) + r.nose), off = v.px(partoff);
    // Short of the shoulder's corner, past the part-off line if there is
    // room, never before the neck starts.
    double x = v.px(neck.XF - r.nose) - 1.5;
    if (std::fabs(x - off) < 1)
        x = off > start + 1.5 ? off - 1 : off + 1;
    x = std::max(x, std::min(start + 0.5, (start + end) / 2));
    s += "<g id=\"neckdim\">\n" + dimline(x, v.py(half), x, v.py(-half));
    // Past the shoulder, and the sphere where a short neck ends inside it.
    s += "<text x=\"" + num(std::max(end, v.px(2 * p.R)) + 1.5) + "\" y=\"" + num(v.y0 + 1.6 + dimfont * 0.8)
         + "\" stroke=\"none\">neck " + escape(stated(r.neckline)) + "</text>\n</g>\n";
    char text[64];
    std::snprintf(text, sizeof text, "part off at XF %.4f %s", partoff, r.unit.c_str());
    const double ty = off + 1.2 < xtext + 1 ? y + 3.4 + 4 : y + 3.4;
    s += "<g id=\"partoff\" data-xf=\"" + num(partoff) + "\">\n";
    s += "<path class=\"partline\" d=\"M" + pt(off, v.py(half) - 2) + "V" + num(ty - 2.4)
         + "\" fill=\"none\" stroke-dasharray=\"5 1 1 1\" stroke-width=\"0.3\"/>\n";
    s += "<text x=\"" + num(off + 1.2) + "\" y=\"" + num(ty) + "\" stroke=\"none\">" + escape(text)
         + "</text>\n</g>\n";
}

// The sizes the drawing states: the sphere's diameter across its equator,
// the stock's across the bar toward the chuck, and below the part the XF
// at which the tool's point stands at the equator, from the end face.
void dimensions(std::string &s, const report &r, const part &p, const view &v)
{
    const double end = lay.arear - 3;
    s += "<g id=\"dimensions\" font-family=\"sans-serif\" font-size=\"2.6\" stroke=\"#000\" "
         "stroke-width=\"0.18\" fill=\"#000\">\n";
    if (p.R > 0) {
        const double x = v.px(p.R);
        s += "<g id=\"spheredim\">\n" + dimline(x, v.py(p.R), x, v.py(-p.R));
        s += "<text x=\"" + num(x + 1.2) + "\" y=\"" + num(v.y0 - 1.6) + "\" stroke=\"none\">sphere "
             + escape(stated(r.sphereline)) + "</text>\n</g>\n";
    }
    if (p.S > 0) {
        // The whole ball's stands on the bar past the neck, by the chuck.
        const double x = p.whole ? end - 3 : v.px(0) + 0.86 * (end - v.px(0));
        s += "<g id=\"stockdim\">\n" + dimline(x, v.py(p.S), x, v.py(-p.S));
        s += "<text x=\"" + num(x - 1.2) + "\" y=\"" + num(lay.narrow ? v.y0 + 3.6 : v.y0 - 1.6)
             + "\" text-anchor=\"end\" stroke=\"none\">stock "
             + escape(stated(r.stockline)) + "</text>\n</g>\n";
    }
    if (p.R > 0) {
        // With a nose the tool's imaginary point stands r beyond the
        // equator: XF there is R + r, as the table's last row has it.
        const double xf = p.R + r.nose, x1 = v.px(0), x2 = v.px(xf);
        const double y = v.py(-p.ymax) + 5;
        char text[64];
        std::snprintf(text, sizeof text, "equator at XF %.4f %s", xf, r.unit.c_str());
        s += "<g id=\"equatordim\" data-xf=\"" + num(xf) + "\">\n";
        s += "<path class=\"extension\" d=\"M" + pt(x1, v.py(-p.S) + 1) + "V" + num(y + 1) + "M"
             + pt(x2, v.py(-p.R) + 1) + "V" + num(y + 1) + "\" fill=\"none\"/>\n";
        s += dimline(x1, y, x2, y);
        s += "<text x=\"" + num((x1 + x2) / 2) + "\" y=\"" + num(y + 3.4)
             + "\" text-anchor=\"middle\" stroke=\"none\">" + escape(text) + "</text>\n</g>\n";
        if (p.whole)
            neckdims(s, r, p, v, y, textwide(text, dimfont) / 2 + (x1 + x2) / 2);
    }
    s += "</g>\n";
}

// ---- the cut numbers ----------------------------------------------------

// Where the numbers stand: left of the end face (x = xt, boxes to its
// left) and above the part (y = yt, boxes above it), meeting at a corner.
struct track {
    double xt, yt;
    double ylow;  // no box below this on the left: the axis is there
};


track tracks(const part &p, const view &v)
{
    // Above everything of the part: the sphere, the bar and its break
    // marks, and a nose's arcs.
    return {v.px(0) - trackgap, v.py(p.ymax) - 1.5 - trackgap, v.y0 - 1.0};
}

// The ray from the sphere's centre C through the corner P, to the track.
void anchor(label &l, const track &t, double cxp, double cyp)
{
    const double dx = l.cx - cxp, dy = l.cy - cyp;
    double best = INFINITY;
    if (dx < 0)
        best = std::min(best, (t.xt - cxp) / dx);
    if (dy < 0)
        best = std::min(best, (t.yt - cyp) / dy);
    if (!std::isfinite(best) || best <= 0) {
        l.ax = t.xt;
        l.ay = std::min(l.cy, t.ylow);
    } else {
        l.ax = cxp + best * dx;
        l.ay = cyp + best * dy;
    }
    if (l.ax <= t.xt + 1e-9 && l.ay > t.yt) {
        // On the end face's side: the box to the left, above the axis.
        l.ax = t.xt;
        l.ay = std::min(l.ay, t.ylow - l.h / 2);
        l.bx = l.ax - l.w;
        l.by = l.ay - l.h / 2;
    } else {
        // Above the part: the box over the track, inside the view.
        l.ay = t.yt;
        l.ax = std::clamp(l.ax, t.xt, lay.arear - l.w / 2);
        l.bx = l.ax - l.w / 2;
        l.by = l.ay - l.h;
    }
}

// The far half's numbers, above the part from the equator's to short of
// the neck's end, evenly by their corners' angles about the centre (a ray
// to the track would run off the page near the neck): in order, so no two
// leaders cross. Each leader goes to the step's corner, which the tool's
// tailstock side makes; the neck's row's is the shoulder's foot.
void farlabels(std::vector<label> &all, const report &r, const part &p, const view &v, const track &t)
{
    const std::size_t from = static_cast<std::size_t>(r.farfrom), n = all.size();
    const double W = toolback(r);
    auto angle = [&](std::size_t i) {
        const cut &c = r.cuts[i];
        const double x = i + 1 < n ? c.XF - W : c.XF;
        return std::atan2(std::fabs(c.WD) / 2, x - p.R);
    };
    double wide = 0;
    for (std::size_t i = from - 1; i < n; ++i)
        wide = std::max(wide, all[i].w);
    // From past the near half's last number, or its mirror image about the
    // centre where thin stock ends that half short of the equator.
    const double x0 = std::max(all[from - 1].ax + wide + boxgap, 2 * v.px(p.R) - all[from - 1].ax);
    const double x1 = std::max(x0, v.px(r.cuts.back().XF) - 2);
    const double a0 = angle(from), span = a0 - angle(n - 1);
    for (std::size_t i = from; i < n; ++i) {
        label &l = all[i];
        const cut &c = r.cuts[i];
        l.cx = v.px(i + 1 < n ? c.XF - W : c.XF);
        const double f = span > 0 ? (a0 - angle(i)) / span : 0;
        l.ax = std::min(x0 + f * (x1 - x0), lay.arear - l.w / 2);
        l.ay = t.yt;
        l.bx = l.ax - l.w / 2;
        l.by = l.ay - l.h;
    }
}

int labels(std::string &s, const report &r, const part &p, const view &v)
{
    if (r.cuts.empty())
        return 1;
    const track t = tracks(p, v);
    const double cxp = v.px(p.R > 0 ? p.R : 0), cyp = v.py(0);
    std::vector<label> all;
    all.reserve(r.cuts.size());
    for (const cut &c : r.cuts) {
        label l{};
        l.n = c.N;
        l.cx = v.px(c.XF);
        l.cy = v.py(std::fabs(c.WD) / 2);
        l.w = 0.6 * lay.fontsize * static_cast<double>(std::to_string(c.N).size()) + 0.4;
        l.h = lay.fontsize * 0.8;
        anchor(l, t, cxp, cyp);
        all.push_back(l);
    }
    if (p.whole)
        farlabels(all, r, p, v, t);
    int k = 1;
    const std::vector<std::size_t> kept = thin(all, k);
    s += "<g id=\"numbers\" font-family=\"sans-serif\" font-size=\"" + num(lay.fontsize)
         + "\" fill=\"#000\" data-every=\"" + std::to_string(k) + "\">\n";
    for (std::size_t i : kept) {
        const label &l = all[i];
        const std::string n = std::to_string(l.n);
        s += "<path class=\"leader\" data-cut=\"" + n + "\" d=\"M" + pt(l.cx, l.cy) + "L"
             + pt(l.ax, l.ay) + "\" stroke=\"#555\" stroke-width=\"0.15\" fill=\"none\"/>\n";
        // The text's box: its baseline a fifth of the size above the box's
        // foot, so descent and ascent stay inside.
        s += "<text class=\"cut\" data-cut=\"" + n + "\" x=\"" + num(l.bx + 0.2) + "\" y=\""
             + num(l.by + l.h - 0.1) + "\">" + n + "</text>\n";
    }
    s += "</g>\n";
    return k;
}

// ---- the scale, the inset and the legend ---------------------------------

// A length of a power of ten of the unit, at most 40 mm on the page.
double barlength(const view &v)
{
    return std::pow(10.0, std::floor(std::log10(40 / v.s)));
}

void scalebar(std::string &s, const view &v, const report &r, double ratio)
{
    const double len = barlength(v), w = len * v.s;
    const double x = lay.scalex, y = lay.scaley;
    char text[48];
    std::snprintf(text, sizeof text, "%g %s", len, r.unit.c_str());
    s += "<g id=\"scale\" font-family=\"sans-serif\" font-size=\"3.2\">\n";
    s += "<path id=\"scalebar\" data-length=\"" + num(w) + "\" d=\"M" + pt(x, y) + "H" + num(x + w)
         + "\" stroke=\"#1040c0\" stroke-width=\"1.2\" fill=\"none\"/>\n";
    s += "<text x=\"" + num(x + w + 2) + "\" y=\"" + num(y + 1) + "\">" + text + "</text>\n";
    s += "<text id=\"ratio\" x=\"" + num(x) + "\" y=\"" + num(y + 7) + "\">Scale "
         + ratiotext(ratio) + "</text>\n";
    s += "</g>\n";
}

constexpr double eighthturn = 0.78539816339744830962;  // 45 degrees, in radians

// The step whose corner is nearest 45 degrees from the pole.
std::size_t middlestep(const report &r, const part &p)
{
    std::size_t best = 0;
    double bestd = INFINITY;
    for (std::size_t i = 0; i < r.cuts.size(); ++i) {
        const double a = std::atan2(r.cuts[i].WD / 2, p.R - r.cuts[i].XF);
        const double d = std::fabs(a - eighthturn);
        if (d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return best;
}

// The typical step on the page: the median of the larger of each step's
// run and rise.
double pagestep(const report &r, const view &v)
{
    std::vector<double> d;
    for (std::size_t i = 1; i < r.cuts.size(); ++i)
        d.push_back(std::max(std::fabs(r.cuts[i].XF - r.cuts[i - 1].XF),
                             std::fabs(r.cuts[i].WD - r.cuts[i - 1].WD) / 2)
                    * v.s);
    if (d.empty())
        return INFINITY;
    std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() / 2), d.end());
    return d[d.size() / 2];
}

// A few steps around 45 degrees from the pole, magnified, with the sphere
// through their corners and a scale of their own; a frame marks where
// they are on the part.
void inset(std::string &s, const report &r, const part &p, const view &v)
{
    if (r.cuts.size() < 3 || p.R <= 0 || pagestep(r, v) >= insetstep)
        return;
    const std::size_t mid = middlestep(r, p);
    const std::size_t a = mid >= 3 ? mid - 3 : 0;
    // The whole ball's shown on the near half.
    const std::size_t upto = wholeball(r) ? static_cast<std::size_t>(r.farfrom) : r.cuts.size();
    const std::size_t b = std::min(upto - 1, a + 5);
    double x1 = r.cuts[a].XF, x2 = r.cuts[b].XF;
    double y1 = r.cuts[a].WD / 2, y2 = r.cuts[b].WD / 2;
    if (x2 - x1 <= 0 || y2 - y1 <= 0)
        return;
    const double bw = 44, bh = 18, bx = lay.insetx, by = lay.insety;
    // Its scale from the same series as the main view's.
    const double sc = niceratio(std::min(bw / (x2 - x1), bh / (y2 - y1)) * 0.9 / p.unitmm) * p.unitmm;
    const double ox = bx + (bw - (x2 - x1) * sc) / 2, oy = by + bh - (bh - (y2 - y1) * sc) / 2;
    auto ix = [&](double x) { return ox + (x - x1) * sc; };
    auto iy = [&](double y) { return oy - (y - y1) * sc; };
    s += "<g id=\"inset\" data-first=\"" + std::to_string(r.cuts[a].N) + "\" data-last=\""
         + std::to_string(r.cuts[b].N) + "\">\n";
    s += "<clipPath id=\"insetclip\"><rect x=\"" + num(bx) + "\" y=\"" + num(by) + "\" width=\""
         + num(bw) + "\" height=\"" + num(bh) + "\"/></clipPath>\n";
    s += "<rect x=\"" + num(bx) + "\" y=\"" + num(by) + "\" width=\"" + num(bw) + "\" height=\""
         + num(bh) + "\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"0.3\"/>\n";
    s += "<g clip-path=\"url(#insetclip)\" fill=\"none\">\n";
    // The sphere's arc over the window, as a polyline fine enough.
    std::string arc;
    for (int i = 0; i <= 64; ++i) {
        const double x = x1 - (x2 - x1) * 0.1 + (x2 - x1) * 1.2 * i / 64;
        const double y2s = p.R * p.R - (x - p.R) * (x - p.R);
        if (y2s < 0)
            continue;
        arc += (arc.empty() ? "M" : "L") + pt(ix(x), iy(std::sqrt(y2s)));
    }
    s += "<path d=\"" + arc + "\" stroke=\"#000\" stroke-width=\"0.4\"/>\n";
    std::string d;
    if (r.nose > 0) {
        // The nose's arcs as the main view draws them, from the cut before
        // the window's to the one after it, in the inset's own frame.
        const std::size_t from = a > 0 ? a - 1 : 0, to = std::min(upto, b + 2);
        const std::vector<cut> near(r.cuts.begin() + static_cast<long>(from),
                                    r.cuts.begin() + static_cast<long>(to));
        const view iv{sc, ox - x1 * sc, oy + y1 * sc};
        d = noseoutline(near, {r.nose, std::fabs(r.stkdia) / 2}, frame{iv}, 1);
    } else {
        d = "M" + pt(ix(r.cuts[a].XF), iy(r.cuts[a].WD / 2));
        for (std::size_t i = a + 1; i <= b; ++i)
            d += "V" + num(iy(r.cuts[i].WD / 2)) + "H" + num(ix(r.cuts[i].XF));
    }
    s += "<path d=\"" + d + "\" stroke=\"#c00000\" stroke-width=\"0.45\"/>\n</g>\n";
    s += "<text x=\"" + num(bx) + "\" y=\"" + num(by + bh + 3.2) + "\" font-family=\"sans-serif\" "
         "font-size=\"2.6\">Cuts " + std::to_string(r.cuts[a].N) + " to "
         + std::to_string(r.cuts[b].N) + ", scale " + ratiotext(sc / p.unitmm) + "</text>\n";
    s += "</g>\n";
    // Where they are on the part.
    s += "<rect id=\"insetmark\" x=\"" + num(v.px(x1)) + "\" y=\"" + num(v.py(y2)) + "\" width=\""
         + num(std::max((x2 - x1) * v.s, 0.4)) + "\" height=\"" + num(std::max((y2 - y1) * v.s, 0.4))
         + "\" fill=\"none\" stroke=\"#1040c0\" stroke-width=\"0.2\"/>\n";
}

std::string ordinal(int n)
{
    const int tens = n % 100, ones = n % 10;
    const char *end = tens >= 11 && tens <= 13 ? "th" : ones == 1 ? "st" : ones == 2 ? "nd"
                                                   : ones == 3 ? "rd" : "th";
    return std::to_string(n) + end;
}

void legend(std::string &s, const part &p, int every)
{
    double x = lay.legendx, y = lay.legendy;
    s += "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"2.8\" stroke-width=\"0.35\">\n";
    struct item {
        const char *style;
        std::string what;
    } items[] = {
        {"stroke=\"#000\" stroke-dasharray=\"4 2\"",
         p.broken ? "bar, drawn broken (it is wider)" : "bar, on to the chuck"},
        {"stroke=\"#000\" stroke-width=\"0.6\"",
         p.whole ? "sphere, the whole ball" : "sphere, pole to equator"},
        {"stroke=\"#c00000\" stroke-width=\"0.45\"",
         every > 1 ? "steps; every " + ordinal(every) + " numbered, and the last"
                   : "steps the cuts leave, numbered N"},
        {"stroke=\"#000\" stroke-width=\"0.3\" stroke-dasharray=\"5 1 1 1\"",
         "part off here, in the neck"},
    };
    for (auto &it : items) {
        if (&it == &items[3] && !p.whole)
            break;
        s += "<path d=\"M" + pt(x, y) + "H" + num(x + 8) + "\" fill=\"none\" " + it.style + "/>\n";
        s += "<text x=\"" + num(x + 10) + "\" y=\"" + num(y + 1) + "\">" + escape(it.what)
             + "</text>\n";
        y += 4.2;
    }
    s += "</g>\n";
}

// A line of the title on its own: "Nose radius ...".
std::string capital(std::string t)
{
    if (!t.empty() && t[0] >= 'a' && t[0] <= 'z')
        t[0] = static_cast<char>(t[0] - 'a' + 'A');
    return t;
}

std::string note(const char *id, const std::string &text, double y)
{
    return "<text id=\"" + std::string(id) + "\" class=\"note\" x=\"" + num((lay.areal + lay.arear) / 2) + "\" y=\"" + num(y)
           + "\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"4\">" + text
           + "</text>\n";
}

}  // namespace

std::string drawsvg(const report &r, const drawopts &o, std::string &error)
{
    unfinite = false;
    lay = o.screen ? screenlayout : printlayout;
    const part p = measure(r);
    const double fit = fitscale(p);
    double ratio;
    if (o.ratio > 0) {
        if (o.ratio * p.unitmm > fit * (1 + 1e-9)) {
            char b[160];
            const double most = fit / p.unitmm;
            std::snprintf(b, sizeof b, "at %s the drawing does not fit the page; the largest scale "
                          "that fits is %s", ratiotext(o.ratio).c_str(), ratiotext(most).c_str());
            error = b;
            return {};
        }
        ratio = o.ratio;
    } else {
        ratio = niceratio(fit / p.unitmm);
    }
    const view v = place(p, ratio * p.unitmm);

    std::string s;
    s.reserve(64 * 1024);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(lay.width) + "mm\" height=\""
         + num(lay.height) + "mm\" viewBox=\"0 0 " + num(lay.width) + " " + num(lay.height) + "\">\n";
    // Printed from a browser: landscape, on the sheet A4 and Letter both
    // hold, the drawing inside its margins at its own size.
    if (o.sheet) {
        char page[160];
        std::snprintf(page, sizeof page, "<style>@page { size: %smm %smm; margin: %smm %smm; }</style>\n",
                      num(printwidth).c_str(), num(printheight).c_str(),
                      num((printheight - pageheight) / 2).c_str(),
                      num((printwidth - pagewidth) / 2).c_str());
        s += page;
    }
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    std::vector<std::string> title = {escape(r.sphereline), escape(r.stockline)};
    // The nose as the report states it, to its places.
    if (!r.noseline.empty())
        title.push_back(escape(r.noseline));
    title.push_back(escape(r.incrementline));
    // The whole ball's neck and the tool's width: on a line of their own,
    // the title's last on the screen.
    std::string more;
    if (p.whole) {
        more = escape(r.neckline);
        if (!r.widthline.empty())
            more += ", " + escape(r.widthline);
        if (lay.titlegap != 0)
            title.push_back(more);
    }
    // On the screen the lines close up where there are more than the
    // room above the view was made for.
    const double gap = lay.titlegap == 0 || title.size() <= 4
                           ? lay.titlegap
                           : (lay.areat - 4 - lay.titley) / static_cast<double>(title.size() - 1);
    s += "<text id=\"title\" x=\"" + num(lay.areal) + "\" y=\"" + num(lay.titley)
         + "\" font-family=\"sans-serif\" font-size=\"3.6\">";
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (lay.titlegap == 0)
            s += (i ? ", " : "") + title[i];
        else
            s += "<tspan x=\"" + num(lay.areal) + "\" dy=\"" + num(i ? gap : 0) + "\">"
                 + capital(title[i]) + "</tspan>";
    }
    s += "</text>\n";
    if (p.whole && lay.titlegap == 0)
        s += "<text id=\"subtitle\" x=\"" + num(lay.areal) + "\" y=\"" + num(lay.titley + 4.4)
             + "\" font-family=\"sans-serif\" font-size=\"3.6\">" + more + "</text>\n";
    s += "<path id=\"axis\" d=\"M" + pt(lay.areal, v.y0) + "H" + num(lay.arear)
         + "\" stroke=\"#000\" stroke-width=\"0.2\" stroke-dasharray=\"6 1.5 1 1.5\"/>\n";
    stock(s, p, v);
    sphere(s, p, v);
    steps(s, r, p, v);
    dimensions(s, r, p, v);
    const int every = labels(s, r, p, v);
    if (p.R <= 0)
        s += note("nosphere", "No sphere: the report's sphere diameter is 0 or less.", lay.areab - 2);
    else if (r.cuts.empty())
        s += note("nocuts", "No cuts: the table has no rows.", lay.areab - 2);
    scalebar(s, v, r, ratio);
    inset(s, r, p, v);
    legend(s, p, every);
    s += "</svg>\n";
    if (unfinite) {
        error = "the report's sizes are too large to draw";
        return {};
    }
    return s;
}
