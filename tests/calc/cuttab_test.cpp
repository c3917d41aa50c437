// The cut table: the report to the byte for the worked examples, the
// shape of the table for the further cases, and the bits of the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calc.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test runs in a scratch folder of its own, with the program-wide
// values as at program start.
class Report : public ::testing::Test {
protected:
    void SetUp() override
    {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("cuttab." + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::current_path(dir);
        job = jobvals{};
        row = rowvals{};
    }
    void TearDown() override
    {
        fs::current_path(old);
        fs::remove_all(dir);
    }

    // Runs a job and returns the report's lines, CR LF checked and cut.
    std::vector<std::string> run(double sph, double stk, bool xs, double inc)
    {
        job.sphdia = sph;
        job.stkdia = stk;
        job.xstep = xs ? 1 : 0;
        (xs ? job.xinc : job.anginc) = inc;
        job.sphrad = sph * 0.5;
        job.stkrad = stk * 0.5;
        cuttab();
        std::string text = slurp(reportname);
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "a line without CR LF";
            if (end == std::string::npos)
                break;
            std::string line = text.substr(at, end - at);
            EXPECT_EQ(line.find('\n'), std::string::npos);
            lines.push_back(line);
            at = end + 2;
        }
        return lines;
    }

    fs::path old, dir;
};

constexpr std::size_t headerlines = 14;

TEST_F(Report, WorkedExamplesToTheByte)
{
    run(1.0, 1.0, true, 0.02);
    EXPECT_EQ(slurp(reportname), slurp(SPHTURN_TESTDATA "/xstep-default.out"));
    row = rowvals{};
    run(1.0, 1.0, false, 5.0);
    EXPECT_EQ(slurp(reportname), slurp(SPHTURN_TESTDATA "/angle-default.out"));
}

struct tablecase {
    const char *what;
    double sph, stk;
    bool xs;
    double inc;
    std::size_t rows;
    std::vector<std::pair<std::size_t, const char *>> shown;  // row index, its line
};

const tablecase tables[] = {
    {"angle not dividing 90: last row at 84 degrees", 1, 1, false, 7, 13,
     {{12, " 12    0.448   +0.060    0.003   -0.010    0.995"}}},
    {"exact X step reaches the equator; halves away from zero", 1, 1, true, 0.0625, 9,
     {{1, "  1    0.063   +0.063    0.258   -0.242    0.484"},
      {5, "  5    0.313   +0.063    0.036   -0.030    0.927"},
      {8, "  8    0.500   +0.063    0.000   -0.004    1.000"}}},
    {"thin stock ends on depth, X", 1, 0.8, true, 0.02, 11,
     {{10, " 10    0.200   +0.020    0.000   -0.016    0.800"}}},
    {"thin stock ends on depth, angle", 1, 0.8, false, 5, 11,
     {{10, " 10    0.179   +0.032    0.017   -0.029    0.766"}}},
    {"thick stock: all 25 positions", 1, 2, true, 0.02, 25,
     {{0, "  0    0.000   +0.000    1.000   +0.000    0.000"},
      {24, " 24    0.480   +0.020    0.500   -0.001    0.999"}}},
    {"negative stock, angle: no rows", 1, -1, false, 5, 0, {}},
    {"negative stock, X: no rows", 1, -1, true, 0.02, 0, {}},
    {"negative sphere, X: the pole is past R", -1, 1, true, 0.02, 0, {}},
    {"a huge sphere in thin stock ends on depth early", 6000000, 2, true, 0.00000003, 6, {}},
    {"N past 999 widens its column", 1, 1, true, 0.00048828125, 1025,
     {{1000, "1000    0.488   +0.000    0.000   -0.000    1.000"}}},
    {"exactly 32768 rows are written", 63.998046875, 63.998046875, true, 0.0009765625, 32768,
     {{32767, "32767   31.999   +0.001    0.000   -0.000   63.998"}}},
};

TEST_F(Report, FurtherCases)
{
    for (const tablecase &c : tables) {
        row = rowvals{};
        std::vector<std::string> lines = run(c.sph, c.stk, c.xs, c.inc);
        ASSERT_GE(lines.size(), headerlines) << c.what;
        EXPECT_EQ(lines.size() - headerlines, c.rows) << c.what;
        for (auto [n, text] : c.shown) {
            ASSERT_LT(headerlines + n, lines.size()) << c.what;
            EXPECT_EQ(lines[headerlines + n], text) << c.what;
        }
    }
}

TEST_F(Report, LineEndOnTheLastByteOfABuffer)
{
    // This job's report has a CR on the last byte of its twelfth 64 KiB
    // buffer and the LF on the first of the thirteenth: every line whole,
    // every row there, in order.
    std::vector<std::string> lines = run(60, 100, true, 0.001);
    const std::string text = slurp(reportname);
    ASSERT_GT(text.size(), 786432u);
    EXPECT_EQ(text.substr(786431, 2), "\r\n");
    ASSERT_EQ(lines.size(), headerlines + 30000);  // 30000 steps of 0.001 pass 30
    for (std::size_t n = 0; n < 30000; ++n) {
        const std::string &l = lines[headerlines + n];
        ASSERT_EQ(std::stoul(l), n);
        ASSERT_EQ(l.size(), std::max<std::size_t>(3, std::to_string(n).size()) + 45) << n;
    }
}

TEST_F(Report, HeaderNamesTheModeAndRoundsHalvesUp)
{
    std::vector<std::string> l = run(1.00005, 0.03125, true, 0.0625);
    EXPECT_EQ(l[1], "Sphere diameter = 1.0001 in");
    EXPECT_EQ(l[2], "Stock diameter = 0.0313 in");
    EXPECT_EQ(l[3], "X increment = 0.0625 in");
    EXPECT_EQ(l[4], "");
}

// The row values to the bit: extended intermediates, rounded where stored.
TEST(Cut, ExtendedIntermediatesToTheBit)
{
    job = jobvals{};
    job.sphdia = job.stkdia = 7.634;
    job.sphrad = job.stkrad = 7.634 * 0.5;
    rowvals r{};
    r.x = 0.0 + 0.013;
    xcut(r);
    // Plain doubles would give 0x1.c04971e8e95bep+1 and 0x1.4250169c09191p-1.
    EXPECT_EQ(r.YF, 0x1.c04971e8e95bap+1);
    EXPECT_EQ(r.WD, 0x1.4250169c091b2p-1);

    // At 90 degrees the sine is exactly 1 and the cosine a tiny negative.
    job.sphrad = job.stkrad = 0.5;
    r = rowvals{};
    r.angle = 90.0;
    anglecut(r);
    EXPECT_EQ(r.YF, 0.0);
    EXPECT_GT(r.XF, 0.5);

    // With a nose, both cuts: R + r, the root less r and the sine's
    // product less r each held extended, as the sharp cut's are. Plain
    // doubles would give YF 0x1.a6ec814107b0ep+1, WD 0x1.069bcded8b38ap+0,
    // and YF 0x1.08924bf1e403cp+0.
    job = jobvals{};
    job.sphdia = job.stkdia = 7.634;
    job.sphrad = job.stkrad = 7.634 * 0.5;
    job.nose = 0.4;
    r = rowvals{};
    r.x = 0.1;
    xcut(r);
    EXPECT_EQ(r.YF, 0x1.a6ec814107b0ap+1);
    EXPECT_EQ(r.WD, 0x1.069bcded8b397p+0);
    job.nose = 0.03;
    r = rowvals{};
    r.angle = 47.0;
    anglecut(r);
    EXPECT_EQ(r.XF, 0x1.392d9dedf3ba4p+0);
    EXPECT_EQ(r.YF, 0x1.08924bf1e403ep+0);
    EXPECT_EQ(r.WD, 0x1.644a4ec3787d1p+2);
}

}  // namespace
