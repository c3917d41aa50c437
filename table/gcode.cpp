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

// v to the program's places, with no "-0" for a value that rounds to
// zero: written to buf, of size n.
const char *num(const prog &p, double v, char *buf, std::size_t n)
{
    rtsnprintf(buf, n, "%.*f", p.places, v);
    bool zero = true;
    for (const char *c = buf; *c; ++c)
        zero &= *c == '-' || *c == '0' || *c == '.';
    if (zero && buf[0] == '-')
        rtsnprintf(buf, n, "%.*f", p.places, 0.0);
    return buf;
}

struct word {
    char text[wordsize];
};

word len(const prog &p, double v)
{
    word w;
    num(p, v, w.text, sizeof w.text);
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

void comments(const prog &p, const roughing &rough)
{
    const jobvals &j = p.j;
    const gcodeopts &o = p.o;
    const char *u = p.unit;
    rtfprintf(p.f, "(sphtab: a ball turned on a CNC lathe, in LinuxCNC's dialect)\n");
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
    rtfprintf(p.f, "(touch-off: Z0 on the bar's end face, X0 on the axis, with that point)\n");
    rtfprintf(p.f, "(options: --units %s --sphere %s --stock %s", u, len(p, j.sphdia).text,
              len(p, j.stkdia).text);
    if (rough.finish > 0)
        rtfprintf(p.f, " --finish %s", len(p, rough.finish).text);
    else if (j.xstep)
        rtfprintf(p.f, " --xstep %s", len(p, j.xinc).text);
    else
        rtfprintf(p.f, " --angle %.4f", j.anginc);
    rtfprintf(p.f, " --nose %s)\n", len(p, j.nose).text);
    rtfprintf(p.f, "(options: --allowance %s", len(p, o.allowance).text);
    if (o.maxdepth > 0)
        rtfprintf(p.f, " --max-depth %s", len(p, o.maxdepth).text);
    else
        rtfprintf(p.f, " --max-depth none");
    rtfprintf(p.f, " --feed %s --finish-feed %s %s/rev)\n", len(p, o.feed).text,
              len(p, o.finishfeed).text, u);
    if (o.css > 0)
        rtfprintf(p.f, "(options: --css %g %s/min --max-rpm %g)\n", o.css,
                  o.metric ? "m" : "ft", o.maxrpm);
    else
        rtfprintf(p.f, "(options: --rpm %g)\n", o.rpm);
    rtfprintf(p.f, "(options: %s)\n",
              o.radiusmode ? "--radius-mode, X words are radii, G8" : "X words are diameters, G7");
    if (o.comp)
        rtfprintf(p.f, "(options: --comp, the sphere's own arc under G42, tool 1 set below)\n");
    else
        rtfprintf(p.f, "(options: the finishing path is already compensated for the nose)\n");
    rtfprintf(p.f, "(roughing: %ld passes for %ld cuts, leaving %s %s along the normal)\n",
              rough.n, rough.cuts, len(p, o.allowance).text, u);
    rtfprintf(p.f, "(and ridges of at most %s %s above that)\n", len(p, rough.ridge).text, u);
    rtfprintf(p.f, "(finishing: one arc from the pole to %s%s)\n",
              j.stkrad < j.sphrad ? "where the sphere meets the bar" : "the equator",
              j.nose > 0 && !o.comp ? ", from the pip the centreline cut leaves" : "");
    rtfprintf(p.f, "(part off: not done here; the far half is not turned,)\n");
    rtfprintf(p.f, "(the equator is at Z%s and the far pole at Z%s)\n", zword(p, j.sphrad).text,
              zword(p, j.sphdia).text);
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

// Each pass: down to its radius in the air off the end face, fed along
// toward the chuck to its XF, and fed out up the face it leaves, whose
// corner a nose rounds and the way out squares; then back off the end.
void roughpasses(const prog &p, const roughing &rough)
{
    rtfprintf(p.f, "(roughing)\n");
    const word out = xword(p, p.j.stkrad + p.clear);
    const word off = len(p, p.clear);
    for (long i = 0; i < rough.n; ++i) {
        const roughpass &s = rough.pass[i];
        rtfprintf(p.f, "G0 X%s\n", xword(p, s.y).text);
        if (i == 0)
            rtfprintf(p.f, "G1 Z%s F%s\n", zword(p, s.XF).text, len(p, p.o.feed).text);
        else
            rtfprintf(p.f, "G1 Z%s\n", zword(p, s.XF).text);
        rtfprintf(p.f, "G1 X%s\n", out.text);
        rtfprintf(p.f, "G0 Z%s\n", off.text);
    }
}

// Where the finishing ends: the angle from the pole of the sphere's
// point where it meets the bar, the equator unless the bar is thinner.
// Beyond it the ball keeps the bar's diameter.
double lastangle(const jobvals &j)
{
    return j.stkrad < j.sphrad ? std::asin(j.stkrad / j.sphrad) : std::acos(-1.0) / 2;
}

// The imaginary point runs the arc of radius R + r about the point r
// toward the chuck and r below the sphere's centre, from where it is on
// the axis (the nose then tangent near the pole, leaving a pip) to where
// the nose touches the sphere's last point; I stays a radius under G7.
void compensated(const prog &p)
{
    const double R = p.j.sphrad, r = p.j.nose;
    const double rc = R + r;
    const double XFs = rc - std::sqrt(rc * rc - r * r);
    const double t = lastangle(p.j);
    rtfprintf(p.f, "G0 X%s\n", xword(p, 0).text);
    rtfprintf(p.f, "G1 Z%s F%s\n", zword(p, XFs).text, len(p, p.o.finishfeed).text);
    rtfprintf(p.f, "G3 X%s Z%s I%s K%s\n", xword(p, rc * std::sin(t) - r).text,
              zword(p, rc - rc * std::cos(t)).text, len(p, -r).text, len(p, XFs - rc).text);
}

// The sphere's own arc, which the control offsets by the nose: entering
// along the end face, up to the pole, so the corner there is the arc's
// tangent (entering along the axis makes a corner the nose cannot turn).
// From the arc's end it runs on along the tangent by the nose's radius:
// the corner with the way out is one the nose cannot reach into, and this
// way the nose has touched the sphere's last point when it gets there.
void controlcompensated(const prog &p)
{
    const double R = p.j.sphrad, r = p.j.nose;
    const double t = lastangle(p.j);
    const double s = std::sin(t), c = std::cos(t);
    rtfprintf(p.f, "G0 X%s\n", xword(p, -2 * r).text);
    rtfprintf(p.f, "G42 G1 Z%s F%s\n", zword(p, 0).text, len(p, p.o.finishfeed).text);
    rtfprintf(p.f, "G1 X%s\n", xword(p, 0).text);
    rtfprintf(p.f, "G3 X%s Z%s I%s K%s\n", xword(p, R * s).text, zword(p, R - R * c).text,
              len(p, 0).text, len(p, -R).text);
    if (r > 0)
        rtfprintf(p.f, "G1 X%s Z%s\n", xword(p, R * s + r * c).text,
                  zword(p, R - R * c + r * s).text);
}

void finish(const prog &p)
{
    rtfprintf(p.f, "(finishing)\n");
    if (p.o.comp)
        controlcompensated(p);
    else
        compensated(p);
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
    comments(p, rough);
    setup(p);
    roughpasses(p, rough);
    finish(p);
    return rtflush(f) == 0;
}
