// A round-nosed tool: every row's nose circle touches the sphere, worked
// from the unrounded values the engine keeps; rows near the pole are left
// out; a zero radius is the sharp tool's table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "table/table.h"
#include "tests/table/testjob.h"

namespace {

// Room for two tables side by side.
shown store[2][keptrows];

TEST(Nose, EveryRowsCircleTouchesTheSphere)
{
    long checked = 0;
    for (double sph : {0.1, 1.0, 2.75, 30.0, 800.0}) {
        for (double part : {0.001, 0.03, 0.25, 0.9}) {
            for (bool xs : {false, true}) {
                for (double step : {0.5, 3.0, 7.0}) {
                    const double R = sph * 0.5, nose = R * part;
                    jobvals j = testjob(sph, sph * 1.5, nose, xs, xs ? step * sph / 90 : step);
                    rowvals r{};
                    tabrows t{store[0]};
                    ASSERT_EQ(maketable(j, r, t), tabfail::none);
                    ASSERT_GT(t.n, 0);
                    const long double Rn = static_cast<long double>(R) + nose;
                    for (long i = 0; i < t.n; ++i) {
                        const shown &s = t.kept[i];
                        const long double y = s.WD * 0.5L;  // WD is 2y, exactly
                        EXPECT_GE(y, 0) << sph << " " << nose << " row " << i;
                        EXPECT_DOUBLE_EQ(s.YF, j.stkrad - static_cast<double>(y));
                        // The nose's centre is r back along the bed and r up
                        // from the imaginary point.
                        const long double cx = s.XF - nose - static_cast<long double>(R);
                        const long double cy = y + nose;
                        const long double d = std::sqrt(cx * cx + cy * cy);
                        EXPECT_LE(std::fabs(d - Rn), 8 * std::ldexp(1.0L, std::ilogb(Rn) - 52))
                            << "sphere " << sph << " nose " << nose << (xs ? " X " : " angle ")
                            << step << " row " << i;
                        ++checked;
                    }
                    // The last row is at the equator or short of it, where
                    // the imaginary point is r past the sphere's radius (at
                    // 90 degrees the cosine is a tiny negative, so a hair more: the
                    // factor to radians is 11 units in the last place high).
                    EXPECT_LE(t.kept[t.n - 1].XF, (R + nose) * (1 + 0x1p-46));
                }
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

TEST(Nose, RowsNearThePoleAreLeftOut)
{
    // A 1 in ball, a 0.03 in nose, 0.02 in steps: at XF 0 the point would
    // be 0.03 below the axis; the first row written is at 0.02, N 0, with
    // increments of 0.
    jobvals j = testjob(1, 1, 0.03, true, 0.02);
    rowvals r{};
    tabrows t{store[0]};
    ASSERT_EQ(maketable(j, r, t), tabfail::none);
    EXPECT_EQ(t.kept[0].XF, 0.02);
    EXPECT_EQ(t.DX0, 0);
    EXPECT_EQ(t.DY0, 0);
    // XF runs up to R + r = 0.53: 26 positions past the pole's.
    EXPECT_EQ(t.n, 26);
    EXPECT_NEAR(t.kept[t.n - 1].XF, 0.52, 1e-12);

    // Angles: sin(theta) (R + r) < r for theta below asin(r / (R + r)).
    j = testjob(1, 1, 0.25, false, 5);
    ASSERT_EQ(maketable(j, r, t), tabfail::none);
    EXPECT_EQ(t.n, 19 - 4);  // 0 to 15 degrees left out: sin 20 > 1/3
    EXPECT_NEAR(t.kept[t.n - 1].WD, 1.0, 1e-15);
}

TEST(Nose, ZeroIsTheSharpToolToTheBit)
{
    for (bool xs : {false, true}) {
        jobvals j = testjob(12.75, 13, 0, xs, xs ? 0.001 : 0.25);
        rowvals r{};
        tabrows sharp{store[0]};
        ASSERT_EQ(maketable(j, r, sharp), tabfail::none);
        j.nose = -0.0;
        r = rowvals{};
        // The second table beside the first, each in its own rows.
        tabrows again{store[1]};
        ASSERT_EQ(maketable(j, r, again), tabfail::none);
        ASSERT_EQ(again.n, sharp.n);
        for (long i = 0; i < sharp.n; ++i) {
            EXPECT_EQ(std::memcmp(&sharp.kept[i], &again.kept[i], sizeof(shown)), 0) << i;
        }
    }
}

TEST(Nose, TinyStepsBoundedByTheStepCount)
{
    // A step too small to move the position at all: every position is the
    // pole's, left out, and the table is refused rather than endless.
    jobvals j = testjob(1, 1, 0.1, true, 1e-300);
    rowvals r{};
    tabrows t{store[0]};
    EXPECT_EQ(maketable(j, r, t), tabfail::toomany);
    j = testjob(1, 1, 0.1, false, 1e-300);
    EXPECT_EQ(maketable(j, r, t), tabfail::toomany);
}

}  // namespace
