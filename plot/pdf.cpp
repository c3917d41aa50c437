// The drawing's SVG turned into a PDF page. The SVG is the drawing's one
// description, so the two files never show different things: this reads
// the few elements drawsvg writes (groups, paths of M, L, H, V and A,
// circles, rectangles, texts, a mirrored use and a rectangular clip) with
// the presentation attributes it gives them, inherited down the groups,
// and paints the same on a PDF page in millimetres, y down as in SVG.
#include "plot/pdf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plot/svg.h"
#include "plot/textwidth.h"

namespace {

using attrs = std::map<std::string, std::string>;

struct element {
    std::string name;
    attrs own;
    std::string text;  // a text's content, its entities read
    bool closed = false;  // written as <name .../>
};

// ---- reading the SVG ----------------------------------------------------

std::string unescape(const std::string &t)
{
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '&') {
            const std::size_t semi = t.find(';', i);
            const std::string ent = semi == std::string::npos ? "" : t.substr(i + 1, semi - i - 1);
            const char c = ent == "amp" ? '&' : ent == "lt" ? '<' : ent == "gt" ? '>'
                           : ent == "quot" ? '"' : ent == "apos" ? '\'' : 0;
            if (c) {
                out += c;
                i = semi;
                continue;
            }
        }
        out += t[i];
    }
    return out;
}

// The tag that starts at s[at] == '<', its attributes read; at moves past it.
element tag(const std::string &s, std::size_t &at)
{
    element e;
    std::size_t i = at + 1;
    while (i < s.size() && s[i] != ' ' && s[i] != '>' && s[i] != '/' && s[i] != '\n')
        e.name += s[i++];
    for (;;) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n'))
            ++i;
        if (i >= s.size() || s[i] == '>' || s[i] == '/')
            break;
        const std::size_t eq = s.find('=', i);
        const std::size_t q1 = eq == std::string::npos ? eq : s.find('"', eq);
        const std::size_t q2 = q1 == std::string::npos ? q1 : s.find('"', q1 + 1);
        if (q2 == std::string::npos)
            break;
        e.own[s.substr(i, eq - i)] = unescape(s.substr(q1 + 1, q2 - q1 - 1));
        i = q2 + 1;
    }
    e.closed = i < s.size() && s[i] == '/';
    const std::size_t end = s.find('>', i);
    at = end == std::string::npos ? s.size() : end + 1;
    return e;
}

// ---- painting -------------------------------------------------------------

std::string num(double v)
{
    if (!std::isfinite(v))
        v = 0;
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);  // a micrometre on the page
    std::string s = b;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" || s.empty() ? "0" : s;
}

// "#c00000" as the three fractions PDF takes; false for none or what
// is not a colour.
bool colour(const std::string &c, double rgb[3])
{
    if (c.size() != 7 || c[0] != '#')
        return false;
    for (std::size_t k = 0; k < 3; ++k)
        rgb[k] = static_cast<double>(std::strtol(c.substr(1 + 2 * k, 2).c_str(), nullptr, 16)) / 255;
    return true;
}

// A text as a PDF string: its parentheses and backslashes escaped, and
// anything outside printable ASCII as a question mark.
std::string pdfstring(const std::string &t)
{
    std::string out = "(";
    for (char ch : t) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return out + ")";
}

constexpr double pi = 3.14159265358979323846;

struct painter {
    std::string out;      // the content stream
    double x = 0, y = 0;  // the current point

    void moveto(double px, double py)
    {
        out += num(px) + " " + num(py) + " m\n";
        x = px;
        y = py;
    }
    void lineto(double px, double py)
    {
        out += num(px) + " " + num(py) + " l\n";
        x = px;
        y = py;
    }
    void curveto(double x1, double y1, double x2, double y2, double px, double py)
    {
        out += num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + " " + num(px) + " "
               + num(py) + " c\n";
        x = px;
        y = py;
    }

    // The arc of a circle of radius r about (cx, cy) from angle a0 through
    // the sweep da, as cubic Beziers of at most a quarter turn each.
    void arcpieces(double cx, double cy, double r, double a0, double da)
    {
        const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(da) / (pi / 2) - 1e-9)));
        const double step = da / n, k = 4.0 / 3 * std::tan(step / 4);
        for (int i = 0; i < n; ++i) {
            const double t0 = a0 + i * step, t1 = t0 + step;
            const double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
            curveto(cx + r * (c0 - k * s0), cy + r * (s0 + k * c0), cx + r * (c1 + k * s1),
                    cy + r * (s1 - k * c1), cx + r * c1, cy + r * s1);
        }
    }

    // SVG's arc to (px, py) of radius r (the drawing's arcs are circular
    // and unrotated), from its endpoints to its centre as SVG defines it.
    void arcto(double r, bool large, bool sweep, double px, double py)
    {
        const double mx = (x - px) / 2, my = (y - py) / 2;
        const double d2 = mx * mx + my * my;
        if (d2 == 0)
            return;
        if (r * r < d2)
            r = std::sqrt(d2);  // too small a radius is scaled up, as SVG does
        double f = std::sqrt(std::max(0.0, (r * r - d2) / d2));
        if (large == sweep)
            f = -f;
        const double cx = (x + px) / 2 + f * my, cy = (y + py) / 2 - f * mx;
        const double a0 = std::atan2(y - cy, x - cx), a1 = std::atan2(py - cy, px - cx);
        double da = a1 - a0;
        if (sweep && da < 0)
            da += 2 * pi;
        if (!sweep && da > 0)
            da -= 2 * pi;
        arcpieces(cx, cy, r, a0, da);
        x = px;
        y = py;
    }

    // A path's d of absolute M, L, H, V and A.
    void path(const std::string &d)
    {
        const char *p = d.c_str();
        char cmd = 0;
        auto number = [&]() {
            char *end = nullptr;
            const double v = std::strtod(p, &end);
            p = end;
            return v;
        };
        for (;;) {
            while (*p == ' ' || *p == ',' || *p == '\n')
                ++p;
            if (!*p)
                break;
            if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))
                cmd = *p++;
            const char *before = p;
            switch (cmd) {
            case 'M': {
                const double px = number(), py = number();
                moveto(px, py);
                cmd = 'L';  // further pairs are lines
                break;
            }
            case 'L': {
                const double px = number(), py = number();
                lineto(px, py);
                break;
            }
            case 'H':
                lineto(number(), y);
                break;
            case 'V':
                lineto(x, number());
                break;
            case 'A': {
                const double rx = number();
                number();  // ry, the same
                number();  // the rotation, none
                const bool large = number() != 0, sweep = number() != 0;
                const double px = number(), py = number();
                arcto(rx, large, sweep, px, py);
                break;
            }
            default:
                return;
            }
            if (p == before)
                return;  // nothing read: not a path drawsvg writes
        }
    }

    void circle(double cx, double cy, double r)
    {
        moveto(cx + r, cy);
        arcpieces(cx, cy, r, 0, 2 * pi);
        out += "h\n";
    }
};

double attr(const attrs &a, const char *name, double otherwise = 0)
{
    const auto it = a.find(name);
    return it == a.end() ? otherwise : std::strtod(it->second.c_str(), nullptr);
}

std::string get(const attrs &a, const char *name, const char *otherwise = "")
{
    const auto it = a.find(name);
    return it == a.end() ? otherwise : it->second;
}

// What a group gives its children: SVG's inherited presentation attributes.
attrs inherit(const attrs &parent, const attrs &own)
{
    attrs a;
    for (const char *k : {"fill", "stroke", "stroke-width", "stroke-dasharray", "stroke-linejoin",
                          "font-size", "text-anchor"}) {
        const auto it = own.find(k);
        if (it != own.end())
            a[k] = it->second;
        else if (parent.count(k))
            a[k] = parent.at(k);
    }
    return a;
}

// The graphics state for a shape with these attributes, and the operator
// that paints it.
std::string style(const attrs &a, const char *&paint)
{
    std::string s;
    double rgb[3];
    const bool fill = colour(get(a, "fill", "#000000"), rgb);  // black unless said
    if (fill)
        s += num(rgb[0]) + " " + num(rgb[1]) + " " + num(rgb[2]) + " rg\n";
    const bool stroke = colour(get(a, "stroke", "none"), rgb);
    if (stroke) {
        s += num(rgb[0]) + " " + num(rgb[1]) + " " + num(rgb[2]) + " RG\n";
        s += num(attr(a, "stroke-width", 1)) + " w\n";
        s += "[" + get(a, "stroke-dasharray") + "] 0 d\n";
        s += get(a, "stroke-linejoin") == "round" ? "1 j\n" : "0 j\n";
    }
    paint = fill && stroke ? "B" : fill ? "f" : stroke ? "S" : "n";
    return s;
}

// The three-digit colours drawsvg writes, made six-digit.
std::string longcolour(const std::string &c)
{
    if (c.size() == 4 && c[0] == '#')
        return std::string("#") + c[1] + c[1] + c[2] + c[2] + c[3] + c[3];
    return c;
}

// The ids a use draws again.
std::set<std::string> reused(const std::string &svg)
{
    std::set<std::string> ids;
    for (std::size_t at = svg.find("<use href=\"#"); at != std::string::npos;
         at = svg.find("<use href=\"#", at + 1)) {
        const std::size_t from = at + 12, to = svg.find('"', from);
        if (to != std::string::npos)
            ids.insert(svg.substr(from, to - from));
    }
    return ids;
}

struct renderer {
    painter p;
    std::set<std::string> reuse;  // ids drawn again by a use
    std::map<std::string, element> byid;
    std::map<std::string, element> clips;  // a clipPath's rectangle
    // A shape drawn again is written once, as a form both draw: the
    // largest table's outline and its mirror image.
    std::vector<std::string> forms;
    std::map<std::string, std::size_t> formof;
    std::string title;  // the drawing's title: the job, as its header states it

    // The shape's path, or nothing for what is not one.
    static std::string geometry(const element &e)
    {
        painter g;
        if (e.name == "path")
            g.path(get(e.own, "d"));
        else if (e.name == "circle")
            g.circle(attr(e.own, "cx"), attr(e.own, "cy"), attr(e.own, "r"));
        else if (e.name == "rect")
            g.out = num(attr(e.own, "x")) + " " + num(attr(e.own, "y")) + " "
                    + num(attr(e.own, "width")) + " " + num(attr(e.own, "height")) + " re\n";
        return g.out;
    }

    static attrs styled(const element &e, const attrs &ctx)
    {
        attrs a = inherit(ctx, e.own);
        for (const char *k : {"fill", "stroke"})
            if (a.count(k))
                a[k] = longcolour(a[k]);
        return a;
    }

    void shape(const element &e, const attrs &ctx)
    {
        const attrs a = styled(e, ctx);
        if (e.name == "text") {
            const double size = attr(a, "font-size", 16);
            double x = attr(e.own, "x");
            const std::string anchor = get(a, "text-anchor");
            if (anchor == "middle" || anchor == "end")
                x -= textwidth(e.text, size) / (anchor == "end" ? 1 : 2);
            double rgb[3] = {0, 0, 0};
            colour(get(a, "fill", "#000000"), rgb);
            p.out += "BT\n" + num(rgb[0]) + " " + num(rgb[1]) + " " + num(rgb[2]) + " rg\n/F1 "
                     + num(size) + " Tf\n1 0 0 -1 " + num(x) + " " + num(attr(e.own, "y"))
                     + " Tm\n" + pdfstring(e.text) + " Tj\nET\n";
            return;
        }
        if (e.name == "use") {
            const auto it = byid.find(get(e.own, "href").substr(1));
            if (it == byid.end())
                return;
            double m[6] = {1, 0, 0, 1, 0, 0};
            const std::string t = get(e.own, "transform");
            if (t.rfind("matrix(", 0) == 0) {
                const char *q = t.c_str() + 7;
                for (double &v : m) {
                    char *end = nullptr;
                    v = std::strtod(q, &end);
                    q = end;
                }
            }
            p.out += "q\n";
            for (double v : m)
                p.out += num(v) + " ";
            p.out += "cm\n";
            const auto form = formof.find(it->first);
            if (form != formof.end()) {
                const char *paint = "n";
                p.out += style(styled(it->second, ctx), paint) + "/Fm" + std::to_string(form->second)
                         + " Do\n";
            } else {
                element copy = it->second;
                copy.own.erase("id");
                shape(copy, ctx);
            }
            p.out += "Q\n";
            return;
        }
        if (e.name == "rect" && get(e.own, "width") == "100%")
            return;  // the white of the page, which a print leaves white
        const char *paint = "n";
        const std::string st = style(a, paint);
        std::string g = geometry(e);
        if (g.empty())
            return;
        g += paint;
        g += "\n";
        const std::string id = get(e.own, "id");
        if (!id.empty() && reuse.count(id)) {
            formof[id] = forms.size();
            p.out += st + "/Fm" + std::to_string(forms.size()) + " Do\n";
            forms.push_back(g);
        } else {
            p.out += st + g;
        }
    }

    // Every element from at to the end of the group it is in.
    void group(const std::string &s, std::size_t &at, const attrs &ctx)
    {
        while (at < s.size()) {
            const std::size_t lt = s.find('<', at);
            if (lt == std::string::npos) {
                at = s.size();
                return;
            }
            at = lt;
            if (s.compare(at, 2, "<?") == 0 || s.compare(at, 4, "<!--") == 0) {
                const std::size_t end = s.find('>', at);
                at = end == std::string::npos ? s.size() : end + 1;
                continue;
            }
            if (s.compare(at, 2, "</") == 0) {
                const std::size_t end = s.find('>', at);
                at = end == std::string::npos ? s.size() : end + 1;
                return;
            }
            element e = tag(s, at);
            if (e.name == "text" || e.name == "style" || e.name == "title") {
                const std::size_t end = s.find("</" + e.name + ">", at);
                e.text = unescape(s.substr(at, end - at));
                at = end == std::string::npos ? s.size() : end + e.name.size() + 3;
                if (e.name == "text")
                    shape(e, ctx);
                if (get(e.own, "id") == "title")
                    title = e.text;
                continue;
            }
            if (e.name == "clipPath") {
                const std::string id = get(e.own, "id");
                const std::size_t lt2 = s.find('<', at);
                if (lt2 != std::string::npos) {
                    std::size_t in = lt2;
                    clips[id] = tag(s, in);
                }
                const std::size_t end = s.find("</clipPath>", at);
                at = end == std::string::npos ? s.size() : end + 11;
                continue;
            }
            if (e.own.count("id"))
                byid[e.own["id"]] = e;
            if (e.name == "g" || e.name == "svg") {
                const attrs inner = inherit(ctx, e.own);
                const std::string clip = get(e.own, "clip-path");
                const bool clipped = clip.rfind("url(#", 0) == 0;
                p.out += "q\n";
                if (clipped) {
                    const auto it = clips.find(clip.substr(5, clip.size() - 6));
                    if (it != clips.end())
                        p.out += num(attr(it->second.own, "x")) + " " + num(attr(it->second.own, "y"))
                                 + " " + num(attr(it->second.own, "width")) + " "
                                 + num(attr(it->second.own, "height")) + " re W n\n";
                }
                if (!e.closed)
                    group(s, at, inner);
                p.out += "Q\n";
                continue;
            }
            shape(e, ctx);
            if (!e.closed) {
                const std::size_t end = s.find("</" + e.name + ">", at);
                at = end == std::string::npos ? s.size() : end + e.name.size() + 3;
            }
        }
    }
};

// The objects of a one-page PDF around its content stream, with the cross
// reference table of their byte offsets.
std::string document(const std::string &content, const std::vector<std::string> &forms,
                     const std::string &title)
{
    constexpr double pt = 72 / 25.4;  // points in a millimetre
    constexpr std::size_t firstform = 7;  // the objects' number after the six below
    std::string xobjects;
    for (std::size_t i = 0; i < forms.size(); ++i)
        xobjects += " /Fm" + std::to_string(i) + " " + std::to_string(firstform + i) + " 0 R";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(printwidth * pt) + " "
            + num(printheight * pt) + "] /Resources << /Font << /F1 4 0 R >> /XObject <<" + xobjects
            + " >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Title " + pdfstring(title) + " /Creator (sphplot) /Producer (sphplot) >>",
    };
    // A form's coordinates are the page's where it is drawn: millimetres,
    // and its box all the drawing could reach.
    for (const std::string &f : forms)
        objects.push_back("<< /Type /XObject /Subtype /Form /BBox [-1000 -1000 1000 1000] /Length "
                          + std::to_string(f.size()) + " >>\nstream\n" + f + "endstream");
    std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        at.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : at) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1)
           + " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

std::string pdffromsvg(const std::string &svg)
{
    constexpr double pt = 72 / 25.4;
    renderer r;
    r.reuse = reused(svg);
    // Millimetres, y down from the drawing's top left corner, the drawing
    // centred on the sheet.
    r.p.out = num(pt) + " 0 0 " + num(-pt) + " " + num((printwidth - pagewidth) / 2 * pt) + " "
              + num((printheight + pageheight) / 2 * pt) + " cm\n";
    std::size_t at = 0;
    r.group(svg, at, attrs{});
    return document(r.p.out, r.forms, r.title);
}
