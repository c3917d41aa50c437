// The machinist's table as a value: two side by side, each its own; its
// lengths as text; its refusals; its ridges worked out band after band
// the same as each band alone. The geometry itself is checked at 50
// digits against the program's output (tests/tab/cuts_test.py).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "table/cuts.h"
#include "tests/table/testjob.h"

namespace {

cutrow store[2][maxcutrows];

TEST(Cuts, TwoTablesSideBySide)
{
    const jobvals near = testjob(1, 1.25, 0, false, 5), fine = testjob(30, 32, 0.4, true, 0.5);
    cuttable a{store[0]}, b{store[1]};
    ASSERT_EQ(makecuts(near, cutopts{}, a), cutfail::none);
    const cuttable before = a;
    cutopts deep;
    deep.maxdepth = 2;
    deep.places = 4;
    ASSERT_EQ(makecuts(fine, deep, b), cutfail::none);
    // The second table leaves the first as it was.
    ASSERT_EQ(a.n, before.n);
    EXPECT_EQ(a.n, 19);
    EXPECT_EQ(a.rows[a.n - 1].XF, 500);
    EXPECT_EQ(a.rows[a.n - 1].angle, 90);
    EXPECT_GT(b.n, b.cuts);
    EXPECT_EQ(b.places, 4);
    EXPECT_EQ(b.maxdepth, 20000);
    // And made again, the first is the same to the bit.
    cuttable c{store[1]};
    ASSERT_EQ(makecuts(near, cutopts{}, c), cutfail::none);
    ASSERT_EQ(c.n, a.n);
    EXPECT_EQ(std::memcmp(a.rows, c.rows, sizeof(cutrow) * static_cast<std::size_t>(a.n)), 0);
}

TEST(Cuts, LengthsAsText)
{
    struct tick {
        long long t;
        int places;
        bool sign;
        const char *text;
    };
    const tick cases[] = {
        {0, 3, true, "+0.000"},  {0, 3, false, "0.000"},     {-12, 3, true, "-0.012"},
        {1234, 3, false, "1.234"}, {5, 5, false, "0.00005"}, {-123456789, 4, false, "-12345.6789"},
        {4503599627370496, 3, true, "+4503599627370.496"},
    };
    for (const tick &c : cases) {
        char out[tickchars + 1];
        tickstext(c.t, c.places, c.sign, out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(Cuts, Refusals)
{
    struct refused {
        jobvals j;
        double finish, maxdepth;
        cutfail want;
    };
    const refused cases[] = {
        {testjob(1, 1, 0, true, 0), 0, 0, cutfail::increment},
        {testjob(1, 1, 0, true, 1e-9), 0, 0, cutfail::toomany},
        {testjob(1.7e308, 1.7e308, 0, true, 1e307), 0, 0, cutfail::toolarge},
        {testjob(1, 0.02, 0.05, false, 5), 0, 0, cutfail::nocut},
        {testjob(1, 1, 0, false, 5), 0.00001, 0, cutfail::finishfine},
        {testjob(1, 1, 0, false, 5), 0, 0.0004, cutfail::depthfine},
        {testjob(1, 1, 0, false, NAN), 0, 0, cutfail::fault},
    };
    for (const refused &c : cases) {
        cuttable t{store[0]};
        cutopts o;
        o.finish = c.finish;
        o.maxdepth = c.maxdepth;
        EXPECT_EQ(makecuts(c.j, o, t), c.want) << c.j.sphdia << " " << c.finish;
    }
    // Too many names the smallest step that fits, which does.
    cuttable t{store[0]};
    jobvals j = testjob(30, 30, 0, true, 1e-6);
    ASSERT_EQ(makecuts(j, cutopts{}, t), cutfail::toomany);
    ASSERT_GT(t.fits, 0);
    j.xinc = t.fits;
    EXPECT_EQ(makecuts(j, cutopts{}, t), cutfail::none);
    j.xinc -= 1e-4;
    EXPECT_EQ(makecuts(j, cutopts{}, t), cutfail::toomany);
}

// The table's ridges reuse each band's end for the next band's start:
// every band's ridge must be the very bits of that band worked out alone,
// with sharp tools and noses whose bands reach over many cuts, thin stock
// and coarse steps.
TEST(Cuts, RidgesBandAfterBandAreEachBandAlone)
{
    const jobvals jobs[] = {
        testjob(1, 1.25, 0, true, 0.001),  testjob(1, 1.25, 0.03, true, 0.0005),
        testjob(2, 2, 0.1, true, 0.03),    testjob(30, 32, 0.4, false, 0.05),
        testjob(20, 16, 1.5, false, 0.02), testjob(1, 0.8, 0.02, false, 4),
        testjob(10, 10, 0.5, true, 0.003),  testjob(63.998046875, 63.998046875, 0, true, 0.0009765625),
    };
    for (const jobvals &j : jobs) {
        cuttable t{store[0]};
        ASSERT_EQ(makecuts(j, cutopts{}, t), cutfail::none);
        const ridgejob g{j.sphrad, j.nose, j.stkrad};
        long differ = 0;
        for (long k = 1; k < t.cuts; ++k) {
            const double alone = bandridge(g, t.rows, t.cuts, k);
            differ += std::bit_cast<std::uint64_t>(alone) != std::bit_cast<std::uint64_t>(t.rows[k].ridge);
        }
        EXPECT_EQ(differ, 0) << j.sphdia << " " << j.nose << " " << t.cuts << " cuts";
    }
}

}  // namespace
