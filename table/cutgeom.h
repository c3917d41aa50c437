// The shape of a machinist's table's job and its cuts before and as they
// are written, for the engine's own files.
#pragma once

#include <cmath>
#include <cstdint>

#include "arith/trig.h"
#include "table/cuts.h"
#include "table/ridge.h"

// The job's shape, and the places written.
struct shape {
    double R, r, s, Rn;  // sphere, nose, stock radii; R + r
    double scale;        // 10^places
    bool xs;             // constant X steps (or a finish, which steps in X)
    double W;            // from the tailstock side of the tool to XF: its
                         // width, 2r for a round nose alone, 0 for a point
    double n;            // the neck's radius; 0 for no neck
};

// The largest count of the last place a length may take: a double holds
// every count up to it exactly.
constexpr double largestticks = 0x1p52;

constexpr double degree = 0.017453292519943295;  // pi / 180

inline std::int64_t ticksof(double v, double scale)
{
    const double t = v * scale;
    return static_cast<std::int64_t>(t < 0 ? t - 0.5 : t + 0.5);
}

// A cut where it touches the sphere, before its lengths are rounded: the
// tool's point at X, y from the axis, and its contact's angle.
struct exact {
    double X, y, angle;
};

// The cut whose imaginary point is at X along the bed: its nose's centre is
// R + r from the sphere's, r back along the bed and r up from the point.
inline exact xcut(const shape &g, double X)
{
    const double dx = X - g.Rn;
    const double under = g.Rn * g.Rn - dx * dx;
    const double yc = std::sqrt(under > 0 ? under : 0);
    return {X, yc - g.r, angledeg(yc, -dx)};
}

// The cut whose contact is at deg from the pole.
inline exact anglecut(const shape &g, double deg)
{
    const double t = deg * degree;
    return {g.R - g.Rn * crcos(t) + g.r, g.Rn * crsin(t) - g.r, deg};
}

// The centreline cut: the point on the axis, the nose touching the sphere.
inline exact centreline(const shape &g)
{
    const double u = std::sqrt(g.R * (g.R + 2 * g.r));  // from the centre to the nose's, along the bed
    return {g.r * g.r / (g.Rn + u), 0, angledeg(g.r, u)};
}

// The last cut: at the equator, or where a thinner stock meets the sphere.
inline exact lastcut(const shape &g)
{
    if (g.s >= g.R)
        return {g.Rn, g.R, 90};
    const double c = std::sqrt(g.R * g.R - g.s * g.s);  // R cos, R sin is s
    return {g.R - g.Rn * c / g.R + g.r, g.Rn * g.s / g.R - g.r, angledeg(g.s, c)};
}

// The cut written: its lengths rounded once to the places.
inline cutrow written(const shape &g, const exact &e, long N, cuthalf side = cuthalf::near)
{
    cutrow c{};
    c.N = N;
    c.side = side;
    c.pass = c.passes = 1;
    c.XF = ticksof(e.X, g.scale);
    c.YF = ticksof(g.s - e.y, g.scale);
    c.angle = e.angle;
    c.at = {static_cast<double>(c.XF) / g.scale, g.s - static_cast<double>(c.YF) / g.scale};
    return c;
}

// Adds the cut e to t, unless it writes as the cut before it in the same
// half does; false when the table is full.
inline bool put(const shape &g, cuttable &t, const exact &e, cuthalf side = cuthalf::near)
{
    cutrow c = written(g, e, t.cuts, side);
    if (t.cuts > 0) {
        const cutrow &p = t.rows[t.cuts - 1];
        if (p.XF == c.XF && p.YF == c.YF && p.side == side)
            return true;
    }
    if (t.cuts == maxcutrows)
        return false;
    t.rows[t.cuts++] = c;
    return true;
}

// The farthest place from lo toward hi, in the last place's ticks, whose
// cut holds(tick) says holds, lo holding and hi not: halving the stretch
// between them, from its lower end, in either direction.
template <typename Holds>
std::int64_t farthest(std::int64_t lo, std::int64_t hi, Holds holds)
{
    while (lo - hi > 1 || hi - lo > 1) {
        const std::int64_t low = lo < hi ? lo : hi, mid = low + ((lo < hi ? hi : lo) - low) / 2;
        (holds(mid) ? lo : hi) = mid;
    }
    return lo;
}

// The far half's cuts after the near half's, each the mirror of a near
// half's cut about the equator: the tool's tailstock side where the chuck
// side was, so XF is W further toward the chuck; then the neck's row.
// With a finish the steps are chosen as the near half's are. Uses the rows
// past the table's end as room for its mirror.
cutfail farhalf(const shape &g, const cutopts &o, double inc, cuttable &t);

// The far half's ridges, from its mirror.
void farridges(const shape &g, cuttable &t);
