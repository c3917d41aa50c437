// A value that leaves the finite doubles part way through a table: the
// table is refused with that fault, and the rows before it are the rows
// the table kept. Spheres near 1.5e154 in overflow R^2 - d^2 only near the
// equator, so the first rows are sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "table/cutmath.h"
#include "table/table.h"

namespace {

shown store[keptrows];

jobvals xjob(double sph, double nose, double inc)
{
    jobvals j{};
    j.sphdia = j.stkdia = sph;
    j.sphrad = j.stkrad = sph * 0.5;
    j.xstep = 1;
    j.xinc = inc;
    j.nose = nose;
    return j;
}

bool finite(const rowvals &r)
{
    return std::isfinite(r.y) && std::isfinite(r.YF) && std::isfinite(r.WD);
}

TEST(Table, AFaultPartWayStopsAtItsRow)
{
    for (const jobvals &j : {xjob(3e154, 0, 1e153), xjob(3e154, 1e152, 1e153), xjob(2.8e154, 0, 3e151)}) {
        // The rows as the cut makes them, up to the first that is not
        // finite; a nose's rows below the axis are none.
        long sound = 0, at = 0;
        rowvals c{};
        for (double x = 0;; x = sumof<ext>(x, j.xinc), ++at) {
            c.x = x;
            xcutwith<ext>(c, j);
            if (!finite(c))
                break;
            if (c.y >= 0)
                ++sound;
        }
        ASSERT_GT(sound, 3) << j.sphdia;
        rowvals r{};
        tabrows t{store};
        ASSERT_EQ(maketable(j, r, t), tabfail::fault) << j.sphdia;
        EXPECT_STREQ(t.fault, "overflow");
        EXPECT_EQ(t.n, sound) << j.sphdia << " " << j.nose;
        for (long i = 0; i < t.n; ++i)
            ASSERT_TRUE(std::isfinite(t.kept[i].WD)) << i;
        // A refused table leaves the row as it was.
        EXPECT_EQ(r.x, 0.0);
        EXPECT_EQ(r.N, 0);
    }
}

// The row estimate of jobs the dialogue takes (a negative sphere, an
// increment of almost nothing, 0 or a NaN) is never undefined (the
// sanitizer build checks every conversion): such a table is made with no
// row, as sphturn writes it, or refused.
TEST(Table, OddJobsMakeNoRowsOrAreRefused)
{
    struct oddjob {
        double sph, inc;
        bool xs;
        tabfail want;
    };
    const oddjob cases[] = {
        {-1, 1e-320, true, tabfail::none}, {-1, 0.02, true, tabfail::none},
        {-1, 5, false, tabfail::none},     {-1e308, 1e-300, true, tabfail::none},
        {1, 1e-320, true, tabfail::toomany}, {-1, 0, true, tabfail::increment},
        {-1, NAN, true, tabfail::fault},
    };
    for (const oddjob &c : cases) {
        jobvals j = xjob(c.sph, 0, c.inc);
        j.xstep = c.xs ? 1 : 0;
        j.anginc = c.inc;
        rowvals r{};
        tabrows t{store};
        EXPECT_EQ(maketable(j, r, t), c.want) << c.sph << " " << c.inc;
        if (c.want == tabfail::none) {
            EXPECT_EQ(t.n, 0);
        }
    }
}

// A nosed constant-X table whose every position is below the axis has no
// row to cut: refused, not written empty.
TEST(Table, ANosedTableWithNoRowsIsRefused)
{
    for (double inc : {1.0, 0.7}) {
        jobvals j = xjob(1, 0.1, inc);
        rowvals r{};
        tabrows t{store};
        EXPECT_EQ(maketable(j, r, t), tabfail::norows) << inc;
    }
    jobvals j = xjob(1, 0.1, 0.5);
    rowvals r{};
    tabrows t{store};
    EXPECT_EQ(maketable(j, r, t), tabfail::none);
    EXPECT_EQ(t.n, 1);
}

// Too many cuts names the smallest increment that fits, as the header
// writes it: it fits, and one unit of its last place less does not.
TEST(Table, TooManyCutsNamesTheSmallestIncrementThatFits)
{
    for (bool xs : {true, false}) {
        jobvals j = xjob(30, xs ? 0.03 : 0, 1e-7);
        j.xstep = xs ? 1 : 0;
        j.anginc = 1e-7;
        rowvals r{};
        tabrows t{store};
        ASSERT_EQ(maketable(j, r, t), tabfail::toomany);
        const double fits = t.fits;
        ASSERT_GT(fits, 0);
        char msg[160];
        tabreason(tabfail::toomany, t, j, "in", msg, sizeof msg);
        char want[160];
        std::snprintf(want, sizeof want, "TOO MANY CUTS: USE A LARGER INCREMENT (the smallest that fits: %.4f %s)",
                      fits, xs ? "in" : "deg");
        EXPECT_STREQ(msg, want);
        (xs ? j.xinc : j.anginc) = fits;
        EXPECT_EQ(maketable(j, r, t), tabfail::none) << fits;
        (xs ? j.xinc : j.anginc) = fits - 1e-4;
        EXPECT_EQ(maketable(j, r, t), tabfail::toomany) << fits;
    }
}

}  // namespace
