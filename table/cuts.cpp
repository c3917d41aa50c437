// A machinist's table worked out: its cuts' places, the ridges they leave,
// the passes of the deep ones, and the increments of what is written.
#include "table/cuts.h"

#include <cmath>
#include <initializer_list>

#include "arith/trig.h"
#include "table/cutgeom.h"
#include "runtime/fmt.h"

namespace {

// The constant step's cuts after the first: the k-th at k times the step,
// short of the last cut, then the last. A nose's positions before its
// centreline cut are none.
cutfail stepped(const shape &g, double inc, cuttable &t)
{
    const exact last = lastcut(g);
    const double end = g.xs ? last.X : last.angle;
    if (!(end / inc < static_cast<double>(maxcutrows)))
        return cutfail::toomany;
    const double before = end * (1 - 0x1p-30);
    for (long k = 1;; ++k) {
        const double pos = static_cast<double>(k) * inc;
        if (!(pos < before))
            break;
        const exact e = g.xs ? xcut(g, pos) : anglecut(g, pos);
        if (!(e.y > 0))
            continue;
        if (!put(g, t, e))
            return cutfail::toomany;
    }
    return put(g, t, last) ? cutfail::none : cutfail::toomany;
}

ridgejob ridgeof(const shape &g)
{
    return {g.R, g.r, g.s};
}

// The finish's cuts after the first: from each cut the longest step along
// the bed, in the last place written, whose ridge is at most h; the last
// cut as soon as it is within reach. The candidate is tried in the row
// after the table's last.
cutfail finished(const shape &g, double h, cuttable &t)
{
    const ridgejob rg = ridgeof(g);
    const exact last = lastcut(g);
    const std::int64_t end = ticksof(last.X, g.scale);
    auto holds = [&](const exact &e) {
        t.rows[t.cuts] = written(g, e, t.cuts);
        return bandridge(rg, t.rows, t.cuts + 1, t.cuts) <= h;
    };
    for (;;) {
        if (t.cuts == maxcutrows)
            return cutfail::toomany;
        if (holds(last))
            return put(g, t, last) ? cutfail::none : cutfail::toomany;
        const std::int64_t from = t.rows[t.cuts - 1].XF;
        const std::int64_t lo = farthest(from, end, [&](std::int64_t tick) {
            return holds(xcut(g, static_cast<double>(tick) / g.scale));
        });
        if (lo == from)
            return cutfail::finishfine;
        if (!put(g, t, xcut(g, static_cast<double>(lo) / g.scale)))
            return cutfail::toomany;
    }
}

// The depth cut k takes below what the cuts before it left, in the last
// place. In the near half: from the stock's surface down to its quadrant's
// lowest edge past the cut before's XF. In the far half, whose cuts each
// run on to the neck: the first from the stock's surface, each other from
// the cut before's depth. The neck's row takes nothing more.
std::int64_t depthof(const shape &g, const cuttable &t, long k)
{
    const cutrow &row = t.rows[k];
    std::int64_t depth = 0;
    if (row.side == cuthalf::far) {
        depth = k == t.farfrom ? row.YF : row.YF - t.rows[k - 1].YF;
    } else if (row.side == cuthalf::near) {
        const toolat &c = row.at, &p = t.rows[k - 1].at;
        const double cx = c.X - g.r;
        double lift = 0;
        if (p.X > cx) {
            const double u = p.X - cx;
            const double under = g.r * g.r - u * u;
            lift = g.r - std::sqrt(under > 0 ? under : 0);
        }
        depth = row.YF - static_cast<std::int64_t>(lift * g.scale);
    }
    return depth > 0 ? depth : 0;
}

// The passes cut k needs: the fewest that each take at most the depth.
long passesof(const shape &g, const cuttable &t, long k)
{
    if (t.maxdepth <= 0 || k == 0)
        return 1;
    const std::int64_t d = depthof(g, t, k);
    return d <= t.maxdepth ? 1 : static_cast<long>((d + t.maxdepth - 1) / t.maxdepth);
}

// The rows of the cuts and their passes.
long rowsof(const shape &g, const cuttable &t)
{
    long rows = 0;
    for (long k = 0; k < t.cuts && rows <= maxcutrows; ++k)
        rows += passesof(g, t, k);
    return rows;
}

// Each deep cut's passes put before it, at its XF: the first ones each the
// depth, the cut itself what is left. The rows hold them all (rowsof).
void splitpasses(const shape &g, cuttable &t)
{
    long rows = rowsof(g, t);
    t.n = rows;
    for (long k = t.cuts - 1; k >= 0; --k) {
        const cutrow c = t.rows[k];
        const long n = passesof(g, t, k);
        const std::int64_t top = c.YF - (n > 1 ? depthof(g, t, k) : 0);
        rows -= n;
        for (long i = 1; i < n; ++i) {
            cutrow p = c;
            p.pass = static_cast<int>(i);
            p.YF = top + static_cast<std::int64_t>(i) * t.maxdepth;
            p.at.y = g.s - static_cast<double>(p.YF) / g.scale;
            t.rows[rows + i - 1] = p;
        }
        t.rows[rows + n - 1] = c;
        t.rows[rows + n - 1].pass = t.rows[rows + n - 1].passes = static_cast<int>(n);
        for (long i = 0; i < n; ++i)
            t.rows[rows + i].passes = static_cast<int>(n);
    }
}

// The increments of the lengths written, from the touch-off for the first
// row, and the work diameters from the depths.
void increments(const jobvals &j, const shape &g, cuttable &t)
{
    std::int64_t px = 0, py = 0;
    for (long i = 0; i < t.n; ++i) {
        cutrow &c = t.rows[i];
        c.DX = c.XF - px;
        c.DY = c.YF - py;
        px = c.XF;
        py = c.YF;
        c.WD = ticksof(j.stkdia - 2 * static_cast<double>(c.YF) / g.scale, g.scale);
    }
}

void ridges(const shape &g, cuttable &t)
{
    const ridgejob rg = ridgeof(g);
    const long near = g.n > 0 ? t.farfrom : t.cuts;
    bandridges(rg, t.rows, near);
    for (long k = 1; k < near; ++k) {
        if (t.rows[k].ridge > t.ridge) {
            t.ridge = t.rows[k].ridge;
            t.ridgecut = k;
        }
    }
    if (g.r > 0)
        poleleft(rg, t.rows, near, t.pipwidth, t.pipheight);
    if (g.n > 0)
        farridges(g, t);
}

const char *badanswer(const jobvals &j, const cutopts &o, double inc)
{
    for (double v : {j.sphdia, j.stkdia, inc, j.sphrad, j.stkrad, j.nose, o.finish, o.maxdepth, o.neck,
                     o.necklength, o.width}) {
        if (std::isnan(v))
            return "invalid operation (an answer is not a number)";
        if (std::isinf(v))
            return "overflow (an answer is too large)";
    }
    return nullptr;
}

// The positions of j's cuts into t, and their passes: all but the ridges.
cutfail placecuts(const jobvals &j, const cutopts &o, const shape &g, cuttable &t)
{
    t.cuts = 0;
    const exact first = g.r > 0 ? centreline(g) : exact{0, 0, 0};
    put(g, t, first);
    // A nose's centreline cut that passes over a stock thinner than it
    // takes nothing from it, nor does any cut after it.
    const toolat &c0 = t.rows[0].at;
    const double u = g.r - c0.X;
    if (g.r > 0 && u > 0 && !(c0.y + g.r - std::sqrt(g.r * g.r - (u < g.r ? u * u : g.r * g.r)) < g.s))
        return cutfail::nocut;
    const double inc = j.xstep ? j.xinc : j.anginc;
    cutfail f = o.finish > 0 ? finished(g, o.finish, t) : stepped(g, inc, t);
    if (f == cutfail::none && g.n > 0)
        f = farhalf(g, o, inc, t);
    if (f != cutfail::none)
        return f;
    // The rows, passes and all; and with a neck the room for the far
    // half's mirror.
    const long room = g.n > 0 ? t.neckrow - t.farfrom : 0;
    return rowsof(g, t) + room <= maxcutrows ? cutfail::none : cutfail::toomany;
}

// The smallest increment, as the header writes it (four decimals, rounded
// up), whose table is not too long; 0 if none is found. The positions
// short of the last cut, with the first and the last, fill the table at
// the distance over the rows less one: from there up by the header's last
// place until the table, passes and all, fits.
double smallestfit(const jobvals &j, const cutopts &o, const shape &g, const cuttable &t)
{
    const exact last = lastcut(g);
    const double end = g.xs ? last.X : last.angle;
    const double least = end / static_cast<double>(maxcutrows - 1);
    if (!(least < 1e12))
        return 0;
    const double units = least * 1e4;
    auto up = static_cast<long long>(units);
    if (static_cast<double>(up) < units)
        ++up;
    cuttable trial = t;
    jobvals k = j;
    double &step = k.xstep ? k.xinc : k.anginc;
    for (int i = 0; i < 100; ++i, ++up) {
        step = static_cast<double>(up) / 1e4;
        if (placecuts(k, o, g, trial) == cutfail::none)
            return step;
    }
    return 0;
}

}  // namespace

cutfail makecuts(const jobvals &j, const cutopts &o, cuttable &t)
{
    cutrow *const rows = t.rows;
    t = cuttable{};
    t.rows = rows;
    t.places = o.places < minplaces ? minplaces : o.places > maxplaces ? maxplaces : o.places;
    const double inc = o.finish > 0 ? o.finish : j.xstep ? j.xinc : j.anginc;
    if ((t.fault = badanswer(j, o, inc)))
        return cutfail::fault;
    if (!(inc > 0))
        return cutfail::increment;
    const double width = o.width > 0 ? o.width : 2 * j.nose;
    shape g{j.sphrad, j.nose, j.stkrad, j.sphrad + j.nose, 1000, j.xstep != 0 || o.finish > 0,
            width, o.neck * 0.5};
    for (int i = minplaces; i < t.places; ++i)
        g.scale *= 10;
    if (!(g.R > 0 && g.s > 0 && g.r >= 0 && g.r < g.R))
        return cutfail::nocut;
    // The longest length written: the stock, the equator's XF, or with a
    // neck the neck's end, at most the far pole, the tool and the neck on.
    double widest = j.stkdia > 2 * g.Rn ? j.stkdia : 2 * g.Rn;
    if (const double neckend = 2 * g.R + 2 * g.W + o.necklength + g.R; g.n > 0 && neckend > widest)
        widest = neckend;
    if (!(widest * g.scale < largestticks))
        return cutfail::toolarge;
    if (o.maxdepth > 0) {
        t.maxdepth = static_cast<std::int64_t>(o.maxdepth * g.scale * (1 + 0x1p-40));
        if (t.maxdepth == 0)
            return cutfail::depthfine;
    }
    if (o.finish > 0 && !(o.finish * g.scale * 10 >= 1))
        return cutfail::finishfine;
    if (cutfail f = placecuts(j, o, g, t); f != cutfail::none) {
        if (f == cutfail::toomany && o.finish == 0)
            t.fits = smallestfit(j, o, g, t);
        return f;
    }
    ridges(g, t);
    splitpasses(g, t);
    increments(j, g, t);
    if (g.s < g.R) {
        const double c = std::sqrt(g.R * g.R - g.s * g.s);
        t.thin = true;
        t.thinfrom = g.R - c;
        t.thinto = g.R + c;
    }
    return cutfail::none;
}

void tickstext(std::int64_t ticks, int places, bool sign, char (&out)[tickchars + 1])
{
    const bool negative = ticks < 0;
    std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    char digits[tickchars];
    int n = 0;
    // At least one digit before the point.
    while (n <= places || m != 0) {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    }
    std::size_t o = 0;
    if (negative)
        out[o++] = '-';
    else if (sign)
        out[o++] = '+';
    for (int i = n - 1; i >= 0; --i) {
        out[o++] = digits[i];
        if (i == places)
            out[o++] = '.';
    }
    out[o] = '\0';
}

const char *cutreason(cutfail f, const cuttable &t, const jobvals &j, const cutopts &o,
                      const char *unit, char *buf, std::size_t n)
{
    switch (f) {
    case cutfail::none: rtsnprintf(buf, n, "%s", ""); break;
    case cutfail::fault: rtsnprintf(buf, n, "floating-point error: %s", t.fault); break;
    case cutfail::increment: rtsnprintf(buf, n, "%s", increment_message); break;
    case cutfail::toomany:
        if (o.finish > 0)
            rtsnprintf(buf, n, "TOO MANY CUTS: USE A LARGER FINISH");
        else if (t.fits > 0)
            rtsnprintf(buf, n, "%s (the smallest that fits: %.4lf %s)", toomany_message, t.fits,
                       j.xstep ? unit : "deg");
        else
            rtsnprintf(buf, n, "%s", toomany_message);
        break;
    case cutfail::toolarge:
        rtsnprintf(buf, n, "the sphere or the stock is too large to write to %d places", t.places);
        break;
    case cutfail::nocut:
        rtsnprintf(buf, n, "no cut meets the stock: its diameter (%.4lf %s) is too small for the tool",
                   j.stkdia, unit);
        break;
    case cutfail::finishfine:
        rtsnprintf(buf, n, "a finish of %.*lf %s cannot be held at %d places (give more --places)",
                   t.places + 2, o.finish, unit, t.places);
        break;
    case cutfail::depthfine:
        rtsnprintf(buf, n, "a depth of cut of %.*lf %s is less than the last of %d places (give more --places)",
                   t.places + 2, o.maxdepth, unit, t.places);
        break;
    }
    return buf;
}
