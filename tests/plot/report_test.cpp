// sphplot's reader on the machinist's tables the engine writes: every
// cut's row read back as written (a pass not drawn, so not read), and the
// whole ball's neck, width and first far cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "plot/report.h"
#include "runtime/stream.h"
#include "table/cuts.h"
#include "tests/table/testjob.h"

namespace {

// Every case lends this one array to its cuttable, so a table's rows hold only until the next
// makecuts.
cutrow rows[maxcutrows];

// Fills t as well as returning the text, so the caller can compare the two. The report goes
// through a real file, closed before it is read back so that buffered output has reached it.
std::string reportof(const jobvals &j, const cutopts &o, cuttable &t)
{
    const std::string name = testing::TempDir() + "report_test.out";
    EXPECT_EQ(makecuts(j, o, t), cutfail::none);
    rtfile *f = rtreplace(name.c_str());
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(writecutreport(f, j, o, "in", t));
    EXPECT_EQ(rtclose(f), 0);
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(name.c_str());
    return text.str();
}

TEST(Report, ReadsTheMachinistsTables)
{
    struct job {
        jobvals j;
        int places;
        double maxdepth, neck, width;
    };
    const job cases[] = {
        {testjob(1, 1.25, 0, false, 5), 3, 0, 0, 0},
        {testjob(1, 1.5, 0.02, true, 0.03), 5, 0.1, 0, 0},
        {testjob(1, 0.6, 0, false, 10), 4, 0, 0, 0},
        {testjob(1, 1.25, 0.02, false, 10), 4, 0.05, 0.25, 0.1},
        {testjob(30, 32, 0.4, true, 0.5), 3, 1, 8, 0},
    };
    for (const job &c : cases) {
        cutopts o;
        o.places = c.places;
        o.maxdepth = c.maxdepth;
        o.neck = c.neck;
        o.width = c.width;
        cuttable t{rows};
        const std::string text = reportof(c.j, o, t);
        report r;
        std::string error;
        ASSERT_TRUE(readreport(text, r, error)) << error << "\n" << text;
        EXPECT_EQ(r.nose, c.j.nose);
        EXPECT_EQ(r.neck, c.neck);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.farfrom, c.neck > 0 ? t.farfrom : -1);
        // Table positions are whole counts of the last decimal place: with 3 places the scale is
        // 1000, and a count of 1250 stands for 1.25.
        double scale = 1;
        for (int i = 0; i < c.places; ++i)
            scale *= 10;
        // Where it is parted off, as the summary writes it.
        EXPECT_NEAR(r.partoff, c.neck > 0 ? t.partoff : 0, 0.5 / scale);
        EXPECT_EQ(r.neckline.empty(), c.neck == 0);
        EXPECT_EQ(r.widthline.empty(), c.width == 0);
        // Fatal on a mismatch, since the loop below indexes r.cuts by k without a bounds check.
        ASSERT_EQ(static_cast<long>(r.cuts.size()), t.cuts);
        long k = 0;
        for (long i = 0; i < t.n; ++i) {
            const cutrow &row = t.rows[i];
            // Only a cut's last pass is compared: pass 2 of 3 is skipped, pass 3 is not. k
            // therefore advances separately from i.
            if (row.pass < row.passes)
                continue;
            EXPECT_EQ(r.cuts[k].N, row.N);
            // Exact equality can be asked because dividing two whole numbers rounds once, to the
            // double nearest the written decimal.
            EXPECT_EQ(r.cuts[k].XF, static_cast<double>(row.XF) / scale);
            EXPECT_EQ(r.cuts[k].WD, static_cast<double>(row.WD) / scale);
            ++k;
        }
    }
}

}  // namespace
