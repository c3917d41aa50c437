// The far half of the whole ball, down to the neck: worked out as the
// mirror of a near half cut from the equator toward the pole, so every
// formula of the near half serves it.
#include <cmath>

#include "table/cutgeom.h"

namespace {

// A near half's cut, mirrored about the equator into the far half: the
// tool's tailstock side (W back from XF) where its chuck side was.
exact mirrored(const shape &g, const exact &e)
{
    return {2 * g.R - e.X + g.W, e.y, 180 - e.angle};
}

// The near half's place of a far cut as written, for the ridges.
toolat mirrorat(const shape &g, const cutrow &c)
{
    return {2 * g.R - (static_cast<double>(c.XF) / g.scale - g.W), c.at.y};
}

// The near half's cut whose tool stands at the neck's radius.
exact neckcut(const shape &g)
{
    const double v = g.n + g.r;  // the nose's centre from the axis
    const double u = std::sqrt(g.Rn * g.Rn - v * v);
    return {g.R - u + g.r, g.n, angledeg(v, u)};
}

// The far cut, as the near half's mirror counts it: the k-th step from the
// equator toward the pole.
exact stepback(const shape &g, double inc, long k)
{
    const double back = static_cast<double>(k) * inc;
    return g.xs ? xcut(g, g.Rn - back) : anglecut(g, 90 - back);
}

// The mirrored cuts of the far half written so far, from the one farthest
// from the equator, into the room past the table: the last `count` of them
// after cand (a cut not yet in the table; null for none).
long mirrorinto(const shape &g, const cuttable &t, const cutrow *cand, long count, cutrow *room)
{
    long n = 0;
    if (cand) {
        room[n] = *cand;
        room[n].at = mirrorat(g, *cand);
        ++n;
    }
    for (long i = t.cuts - 1; i >= t.farfrom && n < count; --i, ++n) {
        room[n] = t.rows[i];
        room[n].at = mirrorat(g, t.rows[i]);
    }
    return n;
}

bool putfar(const shape &g, cuttable &t, const exact &near)
{
    return put(g, t, mirrored(g, near), cuthalf::far);
}

// The finish's far steps: from each cut the longest along the bed whose
// ridge, in the mirror, is at most h; the neck's cut once within reach.
cutfail finishedfar(const shape &g, double h, const exact &last, cuttable &t)
{
    const ridgejob rg{g.R, g.r, g.s};
    constexpr long window = 8;
    cutrow *room = t.rows + maxcutrows - window - 1;
    auto holds = [&](const exact &near) {
        const cutrow c = written(g, mirrored(g, near), t.cuts, cuthalf::far);
        const long n = mirrorinto(g, t, &c, window, room);
        return bandridge(rg, room, n, 1) <= h;
    };
    const std::int64_t end = ticksof(last.X, g.scale);  // in the mirror
    for (;;) {
        if (t.cuts >= maxcutrows - window - 1)
            return cutfail::toomany;
        if (holds(last))
            return putfar(g, t, last) ? cutfail::none : cutfail::toomany;
        // In the mirror the far half runs toward the pole.
        const toolat at = mirrorat(g, t.rows[t.cuts - 1]);
        const std::int64_t from = ticksof(at.X, g.scale);
        const std::int64_t lo = farthest(from, end, [&](std::int64_t tick) {
            return holds(xcut(g, static_cast<double>(tick) / g.scale));
        });
        if (lo == from)
            return cutfail::finishfine;
        if (!putfar(g, t, xcut(g, static_cast<double>(lo) / g.scale)))
            return cutfail::toomany;
    }
}

// The far half's constant steps, counted from the equator; with thin stock
// those before the far side's meeting with the bar are none.
cutfail steppedfar(const shape &g, double inc, const exact &first, const exact &last, cuttable &t)
{
    const double from = g.xs ? first.X : first.angle, to = g.xs ? last.X : last.angle;
    const double whole = g.xs ? g.Rn : 90.0;
    if (!((whole - to) / inc < static_cast<double>(maxcutrows)))
        return cutfail::toomany;
    for (long k = 1;; ++k) {
        const exact e = stepback(g, inc, k);
        const double pos = g.xs ? e.X : e.angle;
        if (!(pos > to + (whole - to) * 0x1p-30))
            break;
        if (pos >= from)
            continue;
        if (!putfar(g, t, e))
            return cutfail::toomany;
    }
    return putfar(g, t, last) ? cutfail::none : cutfail::toomany;
}

}  // namespace

cutfail farhalf(const shape &g, const cutopts &o, double inc, cuttable &t)
{
    t.farfrom = t.cuts;
    // The first far cut is the mirror of the near half's last: at the
    // equator, or where a thinner stock meets the sphere again.
    const exact first = lastcut(g), last = neckcut(g);
    if (!putfar(g, t, first))
        return cutfail::toomany;
    const cutfail f = o.finish > 0 ? finishedfar(g, o.finish, last, t) : steppedfar(g, inc, first, last, t);
    if (f != cutfail::none)
        return f;
    // The neck's row, where the neck ends toward the chuck: its length past
    // the far half's last contact.
    const exact end = mirrored(g, last);
    const double cx = end.X - g.W + g.r;  // the tailstock corner's centre
    const double contact = g.R + (cx - g.R) * g.R / g.Rn;
    const double wide = g.W > 0 ? g.W : 0;
    t.necklength = o.necklength > 0 ? o.necklength : (g.R / 2 > wide ? g.R / 2 : wide);
    if (t.cuts == maxcutrows)
        return cutfail::toomany;
    t.neckrow = t.cuts;
    t.rows[t.cuts] = written(g, {contact + t.necklength, g.n, end.angle}, t.cuts, cuthalf::neck);
    ++t.cuts;
    // Parted off with the blade's ball side (a square-ended tool's
    // tailstock face, W back from XF) at the far pole, or with the blade
    // at the neck's end if that is nearer: the ball keeps the neck's stub
    // over its cap.
    const double neckend = static_cast<double>(t.rows[t.neckrow].XF) / g.scale;
    const double blade = o.width;
    const double face = 2 * g.R < neckend - blade ? 2 * g.R : neckend - blade;
    t.partoff = face + blade;
    const double u = face - g.R;
    t.stubwidth = 2 * g.n;
    t.stubheight = std::sqrt(u * u + g.n * g.n) - g.R;
    return cutfail::none;
}

void farridges(const shape &g, cuttable &t)
{
    const ridgejob rg{g.R, g.r, g.s};
    const long far = t.neckrow - t.farfrom;
    cutrow *room = t.rows + t.cuts;
    // The far cuts mirrored, from the neck's side to the equator's.
    for (long i = 0; i < far; ++i) {
        room[i] = t.rows[t.neckrow - 1 - i];
        room[i].at = mirrorat(g, room[i]);
    }
    for (long f = 1; f < far; ++f) {
        cutrow &c = t.rows[t.farfrom + f];
        c.ridge = bandridge(rg, room, far, far - f);
        if (c.ridge > t.ridge) {
            t.ridge = c.ridge;
            t.ridgecut = c.N;
        }
    }
}
