// The lower envelope of the cuts' quadrants and the heights of its corners
// above the sphere.
#include "table/ridge.h"

#include "table/cuts.h"

#include <cmath>
#include <initializer_list>

#include "arith/trig.h"

namespace {

constexpr double inf = INFINITY;

// The most cuts either side of a band taken into its envelope.
constexpr long reach = 48;
constexpr long window = 2 * reach + 2;

// The lower edge of cut c's quadrant at x: flat at y toward the end face
// of the nose's centre, then the nose's arc up to its chuck side, and
// nothing past it.
double edge(const ridgejob &g, const toolat &c, double x)
{
    if (x > c.X)
        return inf;
    const double cx = c.X - g.r;
    if (x <= cx)
        return c.y;
    const double u = x - cx;
    const double under = g.r * g.r - u * u;
    return c.y + g.r - std::sqrt(under > 0 ? under : 0);
}

// Where the quadrant of a, the earlier cut, stops being the lower: the
// least x at which a's edge is at or above b's. A later cut's quadrant
// lies toward the chuck of an earlier one's, so the difference of their
// edges only grows along the bed and they cross once.
double crossing(const ridgejob &g, const toolat &a, const toolat &b)
{
    const double d = b.y - a.y;
    if (!(d > 0))
        return -inf;  // b is as low as a wherever a is
    const double r = g.r;
    const double acx = a.X - r, bcx = b.X - r;
    // Where a's edge rises to b's flat: up its arc, or at its chuck side.
    const double x1 = d < r ? acx + std::sqrt(d * (2 * r - d)) : a.X;
    if (x1 <= bcx)
        return x1;
    // Past b's flat: a's chuck side meets b's arc, or the two arcs cross.
    if (a.y + r <= edge(g, b, a.X))
        return a.X;
    const double ax = bcx - acx, ay = d;  // from a's nose centre to b's
    const double l2 = ax * ax + ay * ay;
    const double h2 = r * r - l2 / 4;
    const double h = std::sqrt(h2 > 0 ? h2 : 0) / std::sqrt(l2);
    return (acx + bcx) / 2 + h * ay;
}

// The lower envelope of cuts c[lo..hi]: the cuts on it in order, each
// from its start along the bed. The usual stack of pieces: a cut that
// crosses below the top before the top's own start hides it.
struct envelope {
    long at[window];
    double start[window];
    long n;
};

void envelopeof(const ridgejob &g, const cutrow *c, long lo, long hi, envelope &e)
{
    e.n = 0;
    for (long j = lo; j <= hi; ++j) {
        double x = -inf;
        while (e.n > 0) {
            x = crossing(g, c[e.at[e.n - 1]].at, c[j].at);
            if (x > e.start[e.n - 1])
                break;
            --e.n;
            x = -inf;
        }
        e.at[e.n] = j;
        e.start[e.n] = x;
        ++e.n;
    }
}

// The contact's direction from the sphere's centre, toward the pole and
// away from the axis: the nose's centre's, or the sharp point's.
struct dir {
    double u, v;
};

dir contactof(const ridgejob &g, const toolat &c)
{
    return {g.R - (c.X - g.r), c.y + g.r};
}

// Whether p lies past the direction a, going from the pole round.
bool past(dir a, dir p)
{
    return a.u * p.v - a.v * p.u > 0;
}

// The corners of the material the envelope leaves on the bar: where one
// cut's edge gives way to the next, where the edge rises through the
// stock's surface, and the end face; each given to f with its place and
// its height above the sphere.
template <typename F>
void corners(const ridgejob &g, const cutrow *c, const envelope &e, F f)
{
    auto at = [&](double x, double y) {
        if (!(x >= 0))
            return;
        if (y > g.s)
            y = g.s;
        const double u = g.R - x;
        f(dir{u, y}, std::sqrt(u * u + y * y) - g.R);
    };
    for (long i = 0; i < e.n; ++i) {
        const toolat &p = c[e.at[i]].at;
        const double from = e.start[i];
        const double to = i + 1 < e.n ? e.start[i + 1] : p.X;
        if (i > 0)
            at(from, edge(g, p, from));
        if (from <= 0 && 0 <= to)
            at(0, edge(g, p, 0));
        // The nose's arc rising through the stock's surface within the
        // piece. (A flat above it, or a chuck side rising through it, is
        // a corner already; the last cut's chuck side has the uncut bar
        // past it, which no band holds.)
        const double d = g.s - p.y;
        if (d > 0 && d < g.r) {
            const double xs = p.X - g.r + std::sqrt(d * (2 * g.r - d));
            if (xs >= from && xs <= to)
                at(xs, g.s);
        }
    }
}

// A ray's halving as it went, for the next band's along the same ray:
// the cuts it was worked out with, each place tried, and what stopped the
// material there (inmaterial, outside: the stock's surface or the end
// face, or the cut whose edge it is past).
constexpr int maxhalvings = 200;
constexpr long inmaterial = -2, outside = -1;

struct halving {
    long lo, hi;
    int n;
    double mid[maxhalvings];
    long past[maxhalvings];
};

// What stops the material at (x, y) among cuts c[from..to], the latest of
// them first: inmaterial when none does.
long pastcut(const ridgejob &g, const cutrow *c, long from, long to, double x, double y)
{
    for (long j = to; j >= from; --j) {
        if (y >= edge(g, c[j].at, x))
            return j;
    }
    return inmaterial;
}

// The height of the material along the ray from the sphere's centre in
// the direction a, up to where it meets the lowest edge of cuts
// c[lo..hi], the stock's surface or the end face. Along such a ray the
// material, once left, is not met again (the quadrants open toward the
// pole and away from the axis), so the place is found by halving; the
// halving is kept in rec. Given the halving of the band before along the
// same ray, its places are tried again against the cuts it did not have,
// and its steps kept while they go the same way, which they do while the
// cut that stopped each is still among these cuts: the places and the
// height are those of halving afresh.
double rayheight(const ridgejob &g, const cutrow *c, long lo, long hi, dir a, const halving *before,
                 halving &rec)
{
    const double len = std::sqrt(a.u * a.u + a.v * a.v);
    const double du = a.u / len, dv = a.v / len;
    rec.lo = lo;
    rec.hi = hi;
    double in = 0, out = 2 * (g.R + g.s + g.r);
    int i = 0;
    for (bool same = before != nullptr; same && i < before->n; ++i) {
        const double mid = before->mid[i];
        const double x = g.R - mid * du, y = mid * dv;
        long p = before->past[i];
        if (p == inmaterial) {
            // Unless a cut it did not have stops it (those past the ones
            // it had, then those short of them), and the halving goes
            // the other way from here on.
            p = pastcut(g, c, before->hi + 1 > lo ? before->hi + 1 : lo, hi, x, y);
            if (p == inmaterial)
                p = pastcut(g, c, lo, before->lo - 1 < hi ? before->lo - 1 : hi, x, y);
            same = p == inmaterial;
        } else if (p != outside && (p < lo || p > hi)) {
            break;
        }
        rec.mid[i] = mid;
        rec.past[i] = p;
        (p == inmaterial ? in : out) = mid;
    }
    for (; i < maxhalvings && out - in > (g.R + g.s) * 0x1p-50; ++i) {
        const double mid = (in + out) / 2;
        const double x = g.R - mid * du, y = mid * dv;
        const long p = x < 0 || y >= g.s ? outside : pastcut(g, c, lo, hi, x, y);
        rec.mid[i] = mid;
        rec.past[i] = p;
        (p == inmaterial ? in : out) = mid;
    }
    rec.n = i;
    return in - g.R;
}

// The ridge of band k as bandridge gives it, its rays' halvings kept in
// from and to; before, if given, the halving of band k - 1's along the
// ray this band starts on.
double ridgeof(const ridgejob &g, const cutrow *c, long n, long k, const halving *before, halving &from,
               halving &to)
{
    // The cuts that can reach the band: before it, those whose quadrant
    // ends within a nose's width of the cut before's; after it, those
    // whose flat is within a nose's radius above it.
    long lo = k - 1, hi = k;
    while (lo > 0 && k - lo < reach && c[lo - 1].at.X > c[k - 1].at.X - 2 * g.r)
        --lo;
    while (hi + 1 < n && hi - k < reach && c[hi + 1].at.y < c[k].at.y + g.r)
        ++hi;
    envelope e;
    envelopeof(g, c, lo, hi, e);
    const dir start = contactof(g, c[k - 1].at), end = contactof(g, c[k].at);
    // Its corners, and its ends: where the written places leave their
    // contacts off the sphere, the ends stand too.
    double most = 0;
    corners(g, c, e, [&](dir p, double h) {
        if (past(start, p) && !past(end, p) && h > most)
            most = h;
    });
    for (const double h : {rayheight(g, c, lo, hi, start, before, from),
                           rayheight(g, c, lo, hi, end, nullptr, to)}) {
        if (h > most)
            most = h;
    }
    return most;
}

}  // namespace

double bandridge(const ridgejob &g, const cutrow *c, long n, long k)
{
    halving from, to;
    return ridgeof(g, c, n, k, nullptr, from, to);
}

void bandridges(const ridgejob &g, cutrow *c, long n)
{
    // Each band's end is the next one's start: its halving is kept for it.
    halving rays[3];
    for (long k = 1; k < n; ++k)
        c[k].ridge = ridgeof(g, c, n, k, k > 1 ? &rays[(k - 1) % 3] : nullptr, rays[(k + 1) % 3], rays[k % 3]);
}

void poleleft(const ridgejob &g, const cutrow *c, long n, double &across, double &high)
{
    long hi = 0;
    while (hi + 1 < n && hi < reach && c[hi + 1].at.y < c[0].at.y + g.r)
        ++hi;
    envelope e;
    envelopeof(g, c, 0, hi, e);
    // The end face stands up to the lowest edge over it.
    double face = g.s;
    for (long i = 0; i <= hi; ++i) {
        const double y = edge(g, c[i].at, 0);
        if (y < face)
            face = y;
    }
    across = 2 * face;
    high = 0;
    const dir to = contactof(g, c[0].at);
    corners(g, c, e, [&](dir p, double h) {
        if (!past(to, p) && h > high)
            high = h;
    });
    halving rec;
    if (const double h = rayheight(g, c, 0, hi, to, nullptr, rec); h > high)
        high = h;
}

double angledeg(double v, double u)
{
    constexpr double pi = 3.141592653589793, degrees = 57.29577951308232;
    if (!(v > 0))
        return u >= 0 ? 0 : 180;
    if (u < 0)
        return 180 - angledeg(v, -u);
    if (v > u)
        return 90 - angledeg(u, v);
    // 0 <= v <= u: within a thousandth of a radian, then Newton's steps
    // on sin(a) u - cos(a) v, each doubling the digits.
    const double t = v / u;
    double a = t * (pi / 4 + 0.273 * (1 - t));
    for (int i = 0; i < 4; ++i) {
        const double s = crsin(a), co = crcos(a);
        a -= (s * u - co * v) / (co * u + s * v);
    }
    return a * degrees;
}
