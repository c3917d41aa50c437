// A value that leaves the finite doubles part way through a table: the
// table is refused with that fault, and the rows before it are the rows
// the table kept. Spheres near 1.5e154 in overflow R^2 - d^2 only near the
// equator, so the first rows are sound.
#include <gtest/gtest.h>

#include <cmath>

#include "table/cutmath.h"
#include "table/table.h"

namespace {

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
        tabrows t;
        ASSERT_EQ(maketable(j, r, t), tabfail::fault) << j.sphdia;
        EXPECT_STREQ(t.fault, "overflow");
        EXPECT_EQ(t.n, sound) << j.sphdia << " " << j.nose;
        for (long i = 0; i < t.n; ++i)
            ASSERT_TRUE(std::isfinite(tabrow(i).WD)) << i;
        // A refused table leaves the row as it was.
        EXPECT_EQ(r.x, 0.0);
        EXPECT_EQ(r.N, 0);
    }
}

}  // namespace
