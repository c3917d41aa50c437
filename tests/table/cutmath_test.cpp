// The rows of a sweep of jobs, sharp and nosed, worked with the hardware's
// extended format and with the integer one: every value of every row the
// same bits.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>

#include "table/cutmath.h"

namespace {

bool samebits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool samerow(const rowvals &a, const rowvals &b)
{
    return samebits(a.x, b.x) && samebits(a.y, b.y) && samebits(a.XF, b.XF)
           && samebits(a.YF, b.YF) && samebits(a.WD, b.WD) && samebits(a.DX, b.DX)
           && samebits(a.DY, b.DY) && samebits(a.angle, b.angle);
}

// Walks a table of the job with E, as the report's table steps it, up to
// limit rows; calls row(N, values) for each.
template <typename E, typename F>
void walk(const jobvals &j, long limit, F row)
{
    rowvals r{};
    double &pos = j.xstep ? r.x : r.angle;
    const double last = j.xstep ? j.sphrad + j.nose : 90.0, inc = j.xstep ? j.xinc : j.anginc;
    double pXF = 0, pYF = 0;
    auto sine = [](double t) { return std::sin(t); };
    auto cosine = [](double t) { return std::cos(t); };
    for (long n = 0; n < limit && !(pos > last); ++n) {
        if (j.xstep)
            xcutwith<E>(r, j);
        else
            anglecutwith<E>(r, j, sine, cosine);
        if (n != 0) {
            r.DX = differenceof<E>(r.XF, pXF);
            r.DY = differenceof<E>(r.YF, pYF);
        }
        row(n, r);
        pXF = r.XF;
        pYF = r.YF;
        pos = sumof<E>(pos, inc);
    }
}

TEST(CutMath, IntegerExtendedGivesTheHardwaresRows)
{
    if (LDBL_MANT_DIG != 64)
        GTEST_SKIP() << "long double is not the 80-bit format here";
    const double spheres[] = {1, 7.634, 63.998046875, 1998.8, 4e6, 1.2e7, 1e12, 0.001};
    const double stocks[] = {1, 0.8, 2, 14, 28};
    const double xsteps[] = {0.02, 0.0305, 0.0625, 1e-8, 3e-8, 0.001};
    const double angles[] = {5, 7, 0.5, 2.5, 0.01, 13};
    // Nose radii as parts of the sphere's radius: the nosed cut's sums and
    // differences with r are where the two formats could part.
    const double noses[] = {0, 0.03, 0.4};
    long rows = 0, differ = 0;
    for (double sph : spheres)
        for (double stk : stocks)
            for (int mode = 0; mode < 2; ++mode)
                for (double inc : mode ? xsteps : angles)
                    for (double nose : noses) {
                        jobvals j{};
                        j.nose = sph * 0.5 * nose;
                        j.sphdia = sph;
                        j.stkdia = stk * (sph > 100 ? 1 : sph);
                        j.sphrad = j.sphdia * 0.5;
                        j.stkrad = j.stkdia * 0.5;
                        j.xstep = static_cast<std::int16_t>(mode);
                        (mode ? j.xinc : j.anginc) = inc;
                        std::vector<rowvals> hard;
                        walk<long double>(j, 4000, [&](long, const rowvals &r) { hard.push_back(r); });
                        walk<xfloat>(j, 4000, [&](long n, const rowvals &r) {
                            ++rows;
                            if (!samerow(hard[static_cast<std::size_t>(n)], r) && ++differ <= 10)
                                ADD_FAILURE() << "sphere " << sph << " nose " << j.nose << " step " << inc
                                              << " row " << n;
                        });
                    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(rows, 500000);
}

}  // namespace
