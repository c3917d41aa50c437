// The program's text: the comment block, the set-up, the roughing passes,
// the finishing arc and the end. Every position is the tool's point (a
// nose's imaginary point, LinuxCNC's orientation 2), Z = -XF.
#include "table/gcode.h"

#include <cmath>

#include "runtime/fmt.h"
#include "runtime/stream.h"

namespace {

constexpr std::size_t wordsize = 40;  // a word's number: sign, digits, point

// The program as it is written: the file and what every line needs.
struct prog {
    rtfile *f;
    const jobvals &j;
    const gcodeopts &o;
    int places;
    const char *unit;
    double clear;  // off the end face, and above the bar's radius
};

struct word {
    char text[wordsize];
};

// v to the program's places, with no "-0" for a value that rounds to
// zero.
word len(const prog &p, double v)
{
    word w;
    rtsnprintf(w.text, sizeof w.text, "%.*f", p.places, v);
    bool zero = true;
    for (const char *c = w.text; *c; ++c)
        zero &= *c == '-' || *c == '0' || *c == '.';
    if (zero && w.text[0] == '-')
        rtsnprintf(w.text, sizeof w.text, "%.*f", p.places, 0.0);
    return w;
}

// The X word of the radius x: a diameter under G7.
word xword(const prog &p, double x)
{
    return len(p, p.o.radiusmode ? x : 2 * x);
}

word zword(const prog &p, double XF)
{
    return len(p, -XF);
}

// The job, the steps, the tool and the touch-off.
void describe(const prog &p, const roughing &rough)
{
    const jobvals &j = p.j;
    const char *u = p.unit;
    rtfprintf(p.f, "(sphtab: a ball turned on a CNC lathe, in LinuxCNC's dialect)\n");
    if (rough.neck > 0)
        rtfprintf(p.f, "(job: a sphere of %s %s from bar of %s %s, the whole ball to a neck of %s %s)\n",
                  len(p, j.sphdia).text, u, len(p, j.stkdia).text, u, len(p, rough.neck).text, u);
    else
        rtfprintf(p.f, "(job: a sphere of %s %s from bar of %s %s, the near half)\n",
                  len(p, j.sphdia).text, u, len(p, j.stkdia).text, u);
    if (rough.finish > 0)
        rtfprintf(p.f, "(steps: the fewest whose ridges are at most %s %s)\n",
                  len(p, rough.finish).text, u);
    else if (j.xstep)
        rtfprintf(p.f, "(steps: %s %s along the bed)\n", len(p, j.xinc).text, u);
    else
        rtfprintf(p.f, "(steps: %.4f deg at the sphere's centre)\n", j.anginc);
    if (j.nose > 0) {
        rtfprintf(p.f, "(tool: a nose of radius %s %s; the program moves its imaginary point,)\n",
                  len(p, j.nose).text, u);
        rtfprintf(p.f, "(where its chuck-side and axis-side tangents meet: orientation 2)\n");
    } else {
        rtfprintf(p.f, "(tool: a sharp point, which the program moves)\n");
    }
    if (rough.neck > 0)
        rtfprintf(p.f, "(the far half is cut by the tool's tailstock side: it needs clearance there)\n");
    rtfprintf(p.f, "(touch-off: Z0 on the bar's end face, X0 on the axis, with that point)\n");
}

// Every option's value, the defaults too.
void options(const prog &p, const roughing &rough)
{
    const jobvals &j = p.j;
    const gcodeopts &o = p.o;
    const char *u = p.unit;
    rtfprintf(p.f, "(options: --units %s --sphere %s --stock %s", u, len(p, j.sphdia).text,
              len(p, j.stkdia).text);
    if (rough.finish > 0)
        rtfprintf(p.f, " --finish %s", len(p, rough.finish).text);
    else if (j.xstep)
        rtfprintf(p.f, " --xstep %s", len(p, j.xinc).text);
    else
        rtfprintf(p.f, " --angle %.4f", j.anginc);
    rtfprintf(p.f, " --nose %s)\n", len(p, j.nose).text);
    if (rough.neck > 0)
        rtfprintf(p.f, "(options: --neck %s --neck-length %s)\n", len(p, rough.neck).text,
                  len(p, rough.necklength).text);
    rtfprintf(p.f, "(options: --allowance %s", len(p, o.allowance).text);
    rtfprintf(p.f, " --feed %s --finish-feed %s %s/rev)\n", len(p, o.feed).text,
              len(p, o.finishfeed).text, u);
    if (o.css > 0)
        rtfprintf(p.f, "(options: --css %g %s/min --max-rpm %g)\n", o.css,
                  o.metric ? "m" : "ft", o.maxrpm);
    else
        rtfprintf(p.f, "(options: --rpm %g)\n", o.rpm);
    rtfprintf(p.f, "(options: --max-depth %s%s: no roughing pass deeper on the radius)\n",
              len(p, o.maxdepth).text, o.maxdepth == gcodedefaults(o.metric).maxdepth ? " by default" : "");
    rtfprintf(p.f, "(options: %s)\n",
              o.radiusmode ? "--radius-mode, X words are radii, G8" : "X words are diameters, G7");
    if (o.comp)
        rtfprintf(p.f, "(options: --comp, the sphere's own arc under G42, tool 1 set below)\n");
    else
        rtfprintf(p.f, "(options: the finishing path is already compensated for the nose)\n");
}

// What the program does, and where to part off.
void plan(const prog &p, const roughing &rough)
{
    const jobvals &j = p.j;
    const char *u = p.unit;
    rtfprintf(p.f, "(roughing: %ld passes for %ld cuts, leaving %s %s along the normal)\n",
              rough.n, rough.cuts, len(p, p.o.allowance).text, u);
    rtfprintf(p.f, "(and ridges of at most %s %s above that)\n", len(p, rough.ridge).text, u);
    const bool thin = j.stkrad < j.sphrad;
    rtfprintf(p.f, "(finishing: %s from the pole%s to %s)\n",
              thin && rough.neck > 0 ? "two arcs, either side of the bar's band," : "one arc",
              j.nose > 0 && !p.o.comp ? ", from the pip the centreline cut leaves," : "",
              rough.neck > 0 ? "the neck, then along it"
              : thin         ? "where the sphere meets the bar"
                             : "the equator");
    if (rough.neck > 0) {
        rtfprintf(p.f, "(part off: not done here; part off in the neck, the blade's)\n");
        rtfprintf(p.f, "(side toward the ball at Z%s,)\n", zword(p, rough.partoff).text);
        rtfprintf(p.f, "(leaving a stub %s %s across and %s %s high on the ball)\n",
                  len(p, rough.stubwidth).text, u, len(p, rough.stubheight).text, u);
    } else {
        rtfprintf(p.f, "(part off: not done here; the far half is not turned,)\n");
        rtfprintf(p.f, "(the equator is at Z%s and the far pole at Z%s)\n", zword(p, j.sphrad).text,
                  zword(p, j.sphdia).text);
    }
}

void setup(const prog &p)
{
    const gcodeopts &o = p.o;
    rtfprintf(p.f, "G18 %s %s G90 G40 G95\n", o.radiusmode ? "G8" : "G7", o.metric ? "G21" : "G20");
    if (o.comp) {
        rtfprintf(p.f, "(tool 1, its nose radius and orientation written to the tool table)\n");
        rtfprintf(p.f, "T1 M6\n");
        rtfprintf(p.f, "G10 L1 P1 R%s Q2\n", len(p, p.j.nose).text);
    }
    // Out to the clearance above the bar first, then off its end face.
    rtfprintf(p.f, "G0 X%s\n", xword(p, p.j.stkrad + p.clear).text);
    rtfprintf(p.f, "G0 Z%s\n", len(p, p.clear).text);
    if (o.css > 0)
        rtfprintf(p.f, "G96 D%g S%g M3\n", o.maxrpm, o.css);
    else
        rtfprintf(p.f, "G97 S%g M3\n", o.rpm);
}

// The centreline cut: along above the bar to its XF, fed down the face to
// the axis and back off the end. Each other near pass: down to its radius in the air off the end face, fed
// along toward the chuck to its XF, and fed out up the face it leaves,
// whose corner a nose rounds and the way out squares; then back off the
// end. Each far pass: along above the bar to its XF, plunged to its radius
// (the tool's tailstock side against the sphere), fed along toward the
// chuck to the neck's end and out; then back off the end.
void roughpasses(const prog &p, const roughing &rough)
{
    rtfprintf(p.f, "(roughing)\n");
    const word out = xword(p, p.j.stkrad + p.clear);
    const word off = len(p, p.clear);
    char feedword[wordsize + 2];
    rtsnprintf(feedword, sizeof feedword, " F%s", len(p, p.o.feed).text);
    bool far = false;
    for (long i = 0; i < rough.n; ++i) {
        const roughpass &s = rough.pass[i];
        const char *feed = i == 0 ? feedword : "";
        if (!s.far && s.y == 0) {
            // The centreline cut faces the pole's sliver off: fed along X,
            // it is as deep as the sliver is thick, where fed along Z its
            // side would meet the whole face at once.
            rtfprintf(p.f, "G0 Z%s\n", zword(p, s.XF).text);
            rtfprintf(p.f, "G1 X%s%s\n", xword(p, 0).text, feed);
            rtfprintf(p.f, "G1 Z%s\n", off.text);
            rtfprintf(p.f, "G0 X%s\n", out.text);
            continue;
        }
        if (!s.far) {
            rtfprintf(p.f, "G0 X%s\n", xword(p, s.y).text);
            rtfprintf(p.f, "G1 Z%s%s\n", zword(p, s.XF).text, feed);
            rtfprintf(p.f, "G1 X%s\n", out.text);
            rtfprintf(p.f, "G0 Z%s\n", off.text);
            continue;
        }
        far = true;
        rtfprintf(p.f, "G0 Z%s\n", zword(p, s.XF).text);
        rtfprintf(p.f, "G1 X%s%s\n", xword(p, s.y).text, feed);
        if (s.XF < rough.neckend)
            rtfprintf(p.f, "G1 Z%s\n", zword(p, rough.neckend).text);
        rtfprintf(p.f, "G1 X%s\n", out.text);
    }
    if (far)
        rtfprintf(p.f, "G0 Z%s\n", off.text);
}

// Where the sphere is finished: contact angles from the pole, a span to
// the equator or to where a thinner bar meets the sphere, and with a neck
// on to the neck, the bar's band (if any) between two spans.
struct spans {
    double nearend;  // the first span's last angle
    double farfrom;  // with two spans, the second's first angle; else 0
    double last;     // with a neck, the angle the finishing ends on
};

// The angles where the nose of radius r touches the sphere, R, as the
// path ends: with a neck, the nose also touching the neck's surface
// (r = 0: the sphere's own point at the neck's radius).
spans spansof(const prog &p, const roughing &rough, double r)
{
    const double R = p.j.sphrad, s = p.j.stkrad;
    const double pi = std::acos(-1.0);
    spans out{pi / 2, 0, 0};
    const bool thin = s < R;
    if (thin)
        out.nearend = std::asin(s / R);
    if (rough.neck > 0) {
        out.last = pi - std::asin((0.5 * rough.neck + r) / (R + r));
        if (thin)
            out.farfrom = pi - out.nearend;
        else
            out.nearend = out.last;
    }
    return out;
}

// A point of the path, Z and the radius X.
struct at {
    double Z, X;
};

// The arc from the point from to the point to about the centre c, under
// G3; I stays a radius under G7.
void arc(const prog &p, at from, at to, at c)
{
    rtfprintf(p.f, "G3 X%s Z%s I%s K%s\n", xword(p, to.X).text, len(p, to.Z).text,
              len(p, c.X - from.X).text, len(p, c.Z - from.Z).text);
}

void line(const prog &p, at to)
{
    rtfprintf(p.f, "G1 X%s Z%s\n", xword(p, to.X).text, len(p, to.Z).text);
}

// Out to the clearance above the bar, along it at the top to Z, and
// down to X: between a thinner bar's two spans.
void hop(const prog &p, at to)
{
    rtfprintf(p.f, "G1 X%s\n", xword(p, p.j.stkrad + p.clear).text);
    rtfprintf(p.f, "G0 Z%s\n", len(p, to.Z).text);
    rtfprintf(p.f, "G1 X%s\n", xword(p, to.X).text);
}

// The imaginary point runs the arc of radius R + r about the point r
// toward the chuck and r below the sphere's centre, from where it is on
// the axis (the nose then tangent near the pole, leaving a pip); the nose
// touches the sphere at the angle t when the point is at imaginary(t).
void compensated(const prog &p, const roughing &rough)
{
    const double R = p.j.sphrad, r = p.j.nose;
    const double rc = R + r;
    const at c{-rc, -r};
    auto imaginary = [&](double t) { return at{-R + rc * std::cos(t) - r, rc * std::sin(t) - r}; };
    const spans sp = spansof(p, rough, r);
    const at start{-(rc - std::sqrt(rc * rc - r * r)), 0};
    rtfprintf(p.f, "G0 X%s\n", xword(p, 0).text);
    rtfprintf(p.f, "G1 Z%s F%s\n", len(p, start.Z).text, len(p, p.o.finishfeed).text);
    arc(p, start, imaginary(sp.nearend), c);
    if (sp.farfrom > 0) {
        hop(p, imaginary(sp.farfrom));
        arc(p, imaginary(sp.farfrom), imaginary(sp.last), c);
    }
}

// The sphere's own arc, which the control offsets by the nose: entering
// along the end face, up to the pole, so the corner there is the arc's
// tangent (entering along the axis makes a corner the nose cannot turn).
// Where a span ends in the air it runs on along the tangent by the nose's
// radius, and a span after the bar's band starts the same way: the corner
// with the way out, or in, is one the nose cannot reach into, and so the
// nose has touched the span's end when it gets there.
void controlcompensated(const prog &p, const roughing &rough)
{
    const double R = p.j.sphrad, r = p.j.nose;
    const at c{-R, 0};
    auto point = [&](double t) { return at{-R + R * std::cos(t), R * std::sin(t)}; };
    auto along = [&](double t, double d) {
        return at{-R + R * std::cos(t) - d * std::sin(t), R * std::sin(t) + d * std::cos(t)};
    };
    const spans sp = spansof(p, rough, 0);
    rtfprintf(p.f, "G0 X%s\n", xword(p, -2 * r).text);
    rtfprintf(p.f, "G42 G1 Z%s F%s\n", len(p, 0).text, len(p, p.o.finishfeed).text);
    rtfprintf(p.f, "G1 X%s\n", xword(p, 0).text);
    arc(p, {0, 0}, point(sp.nearend), c);
    if (rough.neck > 0 && sp.farfrom == 0)
        return;
    if (r > 0)
        line(p, along(sp.nearend, r));
    if (sp.farfrom > 0) {
        hop(p, along(sp.farfrom, -r));
        if (r > 0)
            line(p, point(sp.farfrom));
        arc(p, point(sp.farfrom), point(sp.last), c);
    }
}

void finish(const prog &p, const roughing &rough)
{
    rtfprintf(p.f, "(finishing)\n");
    if (p.o.comp)
        controlcompensated(p, rough);
    else
        compensated(p, rough);
    if (rough.neck > 0)
        rtfprintf(p.f, "G1 Z%s\n", zword(p, rough.neckend).text);
    rtfprintf(p.f, "G1 X%s\n", xword(p, p.j.stkrad + p.clear).text);
    rtfprintf(p.f, "%sG0 Z%s\n", p.o.comp ? "G40 " : "", len(p, p.clear).text);
    rtfprintf(p.f, "M5\n");
    rtfprintf(p.f, "M2\n");
}

}  // namespace

gcodeopts gcodedefaults(bool metric)
{
    gcodeopts o{};
    o.metric = metric;
    o.feed = metric ? 0.15 : 0.006;
    o.finishfeed = metric ? 0.08 : 0.003;
    o.rpm = 500;
    o.maxrpm = 2000;
    o.allowance = metric ? 0.25 : 0.01;
    // A light lathe's roughing cut on the radius, and within the chip
    // breaker of the small inserts such a lathe carries: a program must not
    // take the whole depth in one pass as a hand-cut table may.
    o.maxdepth = metric ? 1.25 : 0.05;
    return o;
}

int gcodeplaces(const gcodeopts &o)
{
    return o.metric ? 4 : 5;
}

double clearanceof(const gcodeopts &o)
{
    return o.metric ? 2.5 : 0.1;
}

bool writegcode(rtfile *f, const jobvals &j, const gcodeopts &o, const roughing &rough)
{
    const prog p{f, j, o, gcodeplaces(o), o.metric ? "mm" : "in", clearanceof(o)};
    describe(p, rough);
    options(p, rough);
    plan(p, rough);
    setup(p);
    roughpasses(p, rough);
    finish(p, rough);
    return rtflush(f) == 0;
}
