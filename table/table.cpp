// The table engine's pass: every row of a job worked out and checked, and
// what each row shows kept for the writers.
#include "table/table.h"

#include <cmath>
#include <initializer_list>
#include <iterator>

#include "arith/trig.h"
#include "table/cutmath.h"
#include "runtime/fmt.h"
#include "runtime/fperr.h"
#include "runtime/sysio.h"

namespace {

// The pass over a table: it works out every row, keeps what each shows
// and watches every quantity for a floating-point error, stopping once the
// table is too long.
struct walk {
    rowvals &r;
    tabrows &t;
    double pXF, pYF;  // the last row's XF and YF
    bool toolong;     // more positions than a table takes
    double unseen;    // a pass that does not stop at a fault: 0 while
                      // every value was finite, NaN once one was not
};

template <bool Nosed>
void cut(rowvals &r, const cutjob &c, bool xs)
{
    if (xs)
        xcutwith<ext, Nosed>(r, c);
    else
        anglecutwith<ext, Nosed>(r, c, crsin, crcos);
}

// 0 when every value of vs is finite, NaN otherwise: v - v is 0 for every
// finite v and NaN for the others, and a NaN stays in a sum.
template <typename... V>
double spread(V... vs)
{
    return ((vs - vs) + ...);
}

// The first value of vs that is not finite, as its fault; null when all
// are: one test for them all, and the values taken one by one only when
// it fails.
template <typename... V>
const char *faultamong(V... vs)
{
    if (spread(vs...) == 0)
        return nullptr;
    for (double v : {vs...}) {
        if (const char *f = fpfault(v))
            return f;
    }
    return nullptr;
}

// False when the pass has seen enough: a value left the finite doubles,
// or the table is too long. The values are watched in one order, x, y,
// angle, XF, DX, YF, DY, WD, and the first that is not finite names the
// fault; a step watches every value the first time and then only those
// it changed, the others known finite.
inline bool watched(walk &w, const char *fault)
{
    if (fault) {
        w.t.fault = fault;
        return false;
    }
    return w.t.n <= maxcuts;
}

inline bool watchall(walk &w)
{
    const rowvals &r = w.r;
    return watched(w, faultamong(r.x, r.y, r.angle, r.XF, r.DX, r.YF, r.DY, r.WD));
}

// After a cut: what it works out. The constant-X cut takes x as it is,
// and XF is x.
inline bool watchcut(walk &w, bool xs)
{
    const rowvals &r = w.r;
    return watched(w, xs ? faultamong(r.y, r.YF, r.WD) : faultamong(r.x, r.y, r.XF, r.YF, r.WD));
}

// After a step: the position, and the increments of the row put.
inline bool watchstep(walk &w, bool xs)
{
    const rowvals &r = w.r;
    return watched(w, faultamong(xs ? r.x : r.angle, r.DX, r.DY));
}

// Steps common to both tables once a row's values are computed: the
// increments from the previous row, and the row itself.
[[gnu::always_inline]] inline void putrow(walk &w)
{
    rowvals &r = w.r;
    if (r.N != 0) {
        r.DX = differenceof<ext>(r.XF, w.pXF);
        r.DY = differenceof<ext>(r.YF, w.pYF);
    } else {
        w.t.DX0 = r.DX;
        w.t.DY0 = r.DY;
    }
    if (w.t.n < keptrows)
        w.t.kept[w.t.n] = {r.XF, r.YF, r.WD};
    ++w.t.n;
    w.pXF = r.XF;
    w.pYF = r.YF;
}

// The same watch without a test a step: the values' spread summed, and
// only the table's length looked at. A pass that sums is looked at once
// it is over; if a value was not finite, it is made again watching every
// step, which stops where the fault is and names it.
inline bool summed(walk &w, double spread)
{
    w.unseen += spread;
    return w.t.n <= maxcuts;
}

// Both tables step a position from 0 by repeated addition of the
// increment, never as N times it, so the rounding accumulates as it always
// has: the X position up to the equator (the sphere's radius, and r past
// it for the imaginary point of a nose of radius r), the angle up to 90.
// Watching, the pass stops at a fault; otherwise it sums (see summed).
template <bool Nosed, bool Watching>
void table(walk &w, const jobvals &j)
{
    rowvals &r = w.r;
    const bool xs = j.xstep != 0;
    const cutjob c = cutjobof<ext>(j);
    double &pos = xs ? r.x : r.angle;
    const double last = xs ? c.R : 90.0;
    const double inc = xs ? j.xinc : j.anginc;
    pos = 0.0;
    r.N = 0;
    r.DY = 0.0;
    // The constant-X table leaves DX as it stands.
    if (!xs)
        r.DX = 0.0;
    for (long steps = 0; !(pos > last); ++steps) {
        // Only a nose's left-out rows make a position that is no row.
        if (steps == maxsteps) {
            w.toolong = true;
            return;
        }
        cut<Nosed>(r, c, xs);
        if constexpr (Watching) {
            if (!(steps == 0 ? watchall(w) : watchcut(w, xs)))
                return;
        } else {
            // The values watchall and watchcut take, spelt out again: taken
            // through one helper for both, the pass measured a third slower.
            const double after = steps == 0 ? spread(r.x, r.y, r.angle, r.XF, r.DX, r.YF, r.DY, r.WD)
                                 : xs       ? spread(r.y, r.YF, r.WD)
                                            : spread(r.x, r.y, r.XF, r.YF, r.WD);
            if (!summed(w, after))
                return;
        }
        if (!(Nosed && r.y < 0)) {
            if (!(r.YF >= 0))
                return;
            putrow(w);
            ++r.N;
        }
        pos = sumof<ext>(pos, inc);
        if constexpr (Watching) {
            if (!watchstep(w, xs))
                return;
        } else if (!summed(w, spread(pos, r.DX, r.DY))) {
            return;
        }
    }
}

// The pass over j's table from the row r; false when it summed and a
// value was not finite.
template <bool Watching>
bool pass(const jobvals &j, rowvals &r, tabrows &t, bool &toolong)
{
    walk w{r, t, 0, 0, false, 0};
    if (j.nose != 0)
        table<true, Watching>(w, j);
    else
        table<false, Watching>(w, j);
    toolong = w.toolong;
    return w.unseen == 0;
}

const char *badanswer(const jobvals &j, double inc)
{
    for (double v : {j.sphdia, j.stkdia, inc, j.sphrad, j.stkrad, j.nose}) {
        if (std::isnan(v))
            return "invalid operation (an answer is not a number)";
        if (std::isinf(v))
            return "overflow (an answer is too large)";
    }
    return nullptr;
}

}  // namespace

namespace {

// The rows the table will keep, as near as the positions tell, from 0 to
// keptrows: never undefined, whatever the job (a negative sphere, an
// increment of almost nothing, a NaN).
long expectedrows(const jobvals &j, double inc)
{
    const double positions = (j.xstep ? (j.sphrad + j.nose) : 90.0) / inc + 2;
    if (!(positions > 0))
        return 0;
    return positions < static_cast<double>(keptrows) ? static_cast<long>(positions) : keptrows;
}

// The table of j from the row r, into t: its fault, or whether it is too
// long. r takes the pass's last values.
tabfail tablepass(const jobvals &j, rowvals &r, tabrows &t)
{
    shown *const kept = t.kept;
    t = tabrows{};
    t.kept = kept;
    const rowvals start = r;
    bool toolong = false;
    if (!pass<false>(j, r, t, toolong)) {
        // A value left the finite doubles: again, stopping where it did.
        t = tabrows{};
        t.kept = kept;
        r = start;
        pass<true>(j, r, t, toolong);
    }
    if (t.fault)
        return tabfail::fault;
    if (t.n > maxcuts || toolong)
        return tabfail::toomany;
    return tabfail::none;
}

// Whether j with the increment inc makes a table that is not too long.
bool fitswith(jobvals j, double inc, tabrows &scratch)
{
    (j.xstep ? j.xinc : j.anginc) = inc;
    rowvals r{};
    return tablepass(j, r, scratch) == tabfail::none;
}

// The smallest increment, as the header writes it (four decimals, rounded
// up), whose table is not too long; 0 when none is found. Found by halving
// between the refused increment and the whole distance to the equator.
double smallestfit(const jobvals &j, double inc, tabrows &scratch)
{
    const double whole = j.xstep ? j.sphrad + j.nose : 90.0;
    if (!(whole > inc) || !fitswith(j, whole, scratch))
        return 0;
    double lo = inc, hi = whole;  // lo refused, hi fits
    for (int i = 0; i < 200 && lo < hi * (1 - 0x1p-40); ++i) {
        const double mid = lo > 0 ? std::sqrt(lo) * std::sqrt(hi) : hi / 2;
        const double m = mid > lo && mid < hi ? mid : (lo + hi) / 2;
        if (!(m > lo && m < hi))
            break;
        (fitswith(j, m, scratch) ? hi : lo) = m;
    }
    // As the header writes it, if that fits too.
    if (!(hi < 1e12))
        return hi;
    const double units = hi * 1e4;
    auto up = static_cast<long long>(units);
    if (static_cast<double>(up) < units)
        ++up;
    const double written = static_cast<double>(up) / 1e4;
    return fitswith(j, written, scratch) ? written : hi;
}

}  // namespace

tabfail maketable(const jobvals &j, rowvals &r, tabrows &t)
{
    shown *const kept = t.kept;
    t = tabrows{};
    t.kept = kept;
    const double inc = j.xstep ? j.xinc : j.anginc;
    if ((t.fault = badanswer(j, inc)))
        return tabfail::fault;
    if (!(inc > 0))
        return tabfail::increment;
    // The rows the table will keep are asked for at once: a page written
    // for the first time costs more than asking for many together does. A
    // small table's few pages are not worth the call.
    if (const auto bytes = static_cast<std::size_t>(expectedrows(j, inc)) * sizeof kept[0];
        bytes > 64 * 1024)
        sysprefault(kept, bytes);
    // The row takes the pass's last values only once the job is accepted.
    rowvals scratch = r;
    const tabfail f = tablepass(j, scratch, t);
    if (f == tabfail::toomany) {
        tabrows trial = t;
        t.fits = smallestfit(j, inc, trial);
    }
    if (f != tabfail::none)
        return f;
    // A nosed table whose every position is below the axis has nothing to
    // cut; sphturn's sharp tool keeps even an empty table.
    if (t.n == 0 && j.nose != 0)
        return tabfail::norows;
    r = scratch;
    return tabfail::none;
}

const char *tabreason(tabfail f, const tabrows &t, const jobvals &j, const char *unit, char *buf,
                      std::size_t n)
{
    switch (f) {
    case tabfail::none: rtsnprintf(buf, n, "%s", ""); break;
    case tabfail::fault: rtsnprintf(buf, n, "floating-point error: %s", t.fault); break;
    case tabfail::increment: rtsnprintf(buf, n, "%s", increment_message); break;
    case tabfail::norows: rtsnprintf(buf, n, "%s", norows_message); break;
    case tabfail::toomany:
        if (t.fits > 0)
            rtsnprintf(buf, n, "%s (the smallest that fits: %.4lf %s)", toomany_message, t.fits,
                       j.xstep ? unit : "deg");
        else
            rtsnprintf(buf, n, "%s", toomany_message);
        break;
    }
    return buf;
}

void xcut(rowvals &r)
{
    xcutwith<ext>(r, job);
}

void anglecut(rowvals &r)
{
    anglecutwith<ext>(r, job, crsin, crcos);
}
