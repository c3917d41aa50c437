// Lengths as machinists write them, each reading against its decimal, and
// the job's texts refused with the message that names them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tab/args.h"
#include "tab/length.h"

namespace {

struct reading {
    const char *text;
    unit table;
    double value;  // NaN: not a length
};

const double no = NAN;

const reading readings[] = {
    // Decimals, and the same values as fractions and mixed numbers.
    {"1.25", unit::in, 1.25}, {".625", unit::in, 0.625}, {"2.", unit::in, 2},
    {"5/8", unit::in, 0.625}, {"1-1/4", unit::in, 1.25}, {"1 1/4", unit::in, 1.25},
    {"1  1/4", unit::in, 1.25}, {" 3/16 ", unit::in, 0.1875}, {"-1-1/4", unit::in, -1.25},
    {"+7", unit::in, 7}, {"1e-3", unit::in, 0.001}, {"10/4", unit::in, 2.5},
    // The same double as the decimal's own reading, not a sum of parts.
    {"0.1", unit::in, 0.1}, {"1/3", unit::in, 1.0 / 3},
    // A unit after it, converted at 25.4 mm to the inch.
    {"1in", unit::in, 1}, {"1 in", unit::in, 1}, {"1\"", unit::in, 1},
    {"25.4mm", unit::in, 1}, {"12.7 mm", unit::in, 0.5}, {"1in", unit::mm, 25.4},
    {"5/8\"", unit::mm, 15.875}, {"1-1/4 in", unit::mm, 31.75}, {"3mm", unit::mm, 3},
    // The one double nearest the exact number: a mixed number is not the
    // sum of two rounded parts, nor a unit's figure a product of doubles.
    {"1-2/3", unit::in, 5.0 / 3}, {"1-36/100", unit::in, 1.36}, {"2 1/10", unit::in, 2.1},
    {"3/8in", unit::mm, 9.525}, {"3/8 in", unit::mm, 9.525}, {"0.375in", unit::mm, 9.525},
    {"9.525mm", unit::in, 0.375}, {"1-1/3mm", unit::in, 0.052493438320209973},
    {"1/3mm", unit::mm, 1.0 / 3}, {"0.1in", unit::mm, 2.54},
    // Every digit counts, past the double's own, to the tie and beyond it.
    {"9007199254740993", unit::in, 9007199254740992.0},
    {"9007199254740993.0000000000000000000000000000001", unit::in, 9007199254740994.0},
    {"9007199254740995", unit::in, 9007199254740996.0},
    {"2.4703282292062327e-324", unit::in, 0}, {"2.4703282292062328e-324", unit::in, 4.9e-324},
    {"1.7976931348623158e308", unit::in, 1.7976931348623157e308},
    {"1.7976931348623159e308", unit::in, INFINITY}, {"1e-400", unit::in, 0},
    {"0.000", unit::in, 0}, {"00012.50", unit::in, 12.5},
    // Units in any case, blanks after them.
    {"5MM", unit::in, 5 / 25.4}, {"1IN", unit::mm, 25.4}, {"1 In ", unit::in, 1},
    {"3 mm\t", unit::mm, 3}, {"2.5mM", unit::mm, 2.5},
    // A power of ten, as sphturn's answers take it.
    {"1e0", unit::in, 1}, {"2e-08", unit::in, 2e-08}, {"1.5E+2", unit::in, 150},
    // Not lengths: a decimal comma, words, units unknown or doubled, a
    // fraction that is not one, the C library's other forms, a dash and
    // blanks in a mixed number, a lone sign, near-miss units.
    {"1- 1/4", unit::in, no}, {"1 -1/4", unit::in, no}, {"1 - 1/4", unit::in, no},
    {"-", unit::in, no}, {"+", unit::in, no}, {"- 1", unit::in, no}, {"mm", unit::in, no},
    {"1mmx", unit::in, no}, {"1 m m", unit::in, no}, {"1inch", unit::in, no},
    {"1 deg", unit::in, no}, {"1\"\"", unit::in, no}, {"1e+", unit::in, no},
    {"1,25", unit::in, no}, {"", unit::in, no}, {" ", unit::in, no}, {"abc", unit::in, no},
    {"30cm", unit::in, no}, {"1inin", unit::in, no}, {"1 mm in", unit::in, no},
    {"5/0", unit::in, no}, {"5/", unit::in, no}, {"/8", unit::in, no}, {"1/2/3", unit::in, no},
    {"1.5/2", unit::in, no}, {"1 1/", unit::in, no}, {"1-", unit::in, no}, {".", unit::in, no},
    {"inf", unit::in, no}, {"nan", unit::in, no}, {"0x10", unit::in, no},
    {"1e", unit::in, no}, {"--1", unit::in, no}, {"1 2", unit::in, no},
    {"1\n", unit::in, no}, {"1/3/", unit::in, no}, {"1-1/0", unit::in, no},
};

TEST(Lengths, EachReadingAgainstItsDecimal)
{
    for (const reading &r : readings) {
        double v = -99;
        bool ok = readlength(r.text, r.table, v);
        if (std::isnan(r.value)) {
            EXPECT_FALSE(ok) << "'" << r.text << "' read as " << v;
            EXPECT_EQ(v, -99) << r.text;
        } else {
            EXPECT_TRUE(ok) << r.text;
            EXPECT_EQ(v, r.value) << r.text;
            EXPECT_EQ(std::signbit(v), std::signbit(r.value)) << r.text;
        }
    }
}

// Every k/2^n inch up to 8 in, to 2^-15, written as a fraction, a mixed
// number and a decimal, read in millimetres: the one double nearest its
// exact millimetre decimal (the C library's strtod, correctly rounded, as
// the reference), and that decimal in millimetres read back in inches is
// k/2^n exactly.
TEST(Lengths, EveryBinaryFractionOfAnInchAgainstItsMillimetres)
{
    constexpr int maxn = 15, inches = 8;
    char frac[64], mixed[64], inch[64], mm[64], mmback[64];
    std::uint64_t five = 1;  // 5^n
    for (int n = 0; n <= maxn; five *= 5, ++n) {
        const auto den = static_cast<unsigned long long>(std::uint64_t{1} << n);
        for (unsigned long long k = 1; k <= inches * den; k += n == 0 ? 1 : 2) {
            // k/2^n in = k 254 5^n / 10^(n+1) mm, a decimal of n+1 places.
            const auto places = static_cast<std::size_t>(n) + 1;
            std::string dec = std::to_string(k * 254 * five);
            if (dec.size() < places + 1)
                dec.insert(0, places + 1 - dec.size(), '0');
            dec.insert(dec.size() - places, ".");
            std::snprintf(frac, sizeof frac, "%llu/%llu in", k, den);
            std::snprintf(mixed, sizeof mixed, "%llu-%llu/%llu\"", k / den, k % den, den);
            std::snprintf(inch, sizeof inch, "%.17g in", static_cast<double>(k) / den);
            std::snprintf(mm, sizeof mm, "%s", dec.c_str());
            std::snprintf(mmback, sizeof mmback, "%s mm", dec.c_str());
            const double want = std::strtod(mm, nullptr);
            double v = -1;
            ASSERT_TRUE(readlength(frac, unit::mm, v)) << frac;
            ASSERT_EQ(v, want) << frac << " against " << mm;
            ASSERT_TRUE(readlength(inch, unit::mm, v)) << inch;
            ASSERT_EQ(v, want) << inch << " against " << mm;
            if (k % den != 0 && k > den) {
                ASSERT_TRUE(readlength(mixed, unit::mm, v)) << mixed;
                ASSERT_EQ(v, want) << mixed << " against " << mm;
            }
            ASSERT_TRUE(readlength(mm, unit::mm, v));
            ASSERT_EQ(v, want) << mm;
            ASSERT_TRUE(readlength(mmback, unit::in, v)) << mmback;
            ASSERT_EQ(v, static_cast<double>(k) / den) << mmback;
        }
    }
}

TEST(Lengths, AnglesTakeNoLengthUnit)
{
    double v = 0;
    EXPECT_TRUE(readangle("7.5", v));
    EXPECT_EQ(v, 7.5);
    EXPECT_TRUE(readangle("15/2 deg", v));
    EXPECT_EQ(v, 7.5);
    EXPECT_FALSE(readangle("5in", v));
    EXPECT_FALSE(readangle("5mm", v));
}

struct jobcase {
    tabtexts t;
    const char *refusal;  // null: accepted
};

const tabnames names = {"--sphere", "--stock", "--angle", "--xstep", "--nose", "--units"};

const jobcase jobs[] = {
    {{"1", nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {{nullptr, "1", nullptr, nullptr, nullptr, nullptr}, "--sphere is required"},
    {{"1,25", nullptr, nullptr, nullptr, nullptr, nullptr},
     "--sphere: '1,25' is not a length (write 1.25)"},
    {{"1", "1,2,5", nullptr, nullptr, nullptr, nullptr}, "--stock: '1,2,5' is not a length"},
    {{"-1", nullptr, nullptr, nullptr, nullptr, nullptr},
     "--sphere: '-1' is too small: it must be greater than 0"},
    {{"0", nullptr, nullptr, nullptr, nullptr, nullptr},
     "--sphere: '0' is too small: it must be greater than 0"},
    {{"1e999", nullptr, nullptr, nullptr, nullptr, nullptr},
     "--sphere: '1e999' is too large: it is beyond the largest number"},
    {{"1", "0mm", nullptr, nullptr, nullptr, nullptr},
     "--stock: '0mm' is too small: it must be greater than 0"},
    {{"1", nullptr, "5", "0.02", nullptr, nullptr}, "give --angle or --xstep, not both"},
    {{"1", nullptr, "0", nullptr, nullptr, nullptr},
     "--angle: '0' is too small: it must be greater than 0"},
    {{"1", nullptr, "90", nullptr, nullptr, nullptr}, nullptr},
    {{"1", nullptr, "90.000001", nullptr, nullptr, nullptr},
     "--angle: '90.000001' is too large: the angle step must be 90 degrees or less"},
    {{"1", nullptr, "5in", nullptr, nullptr, nullptr},
     "--angle: '5in' is not an angle in degrees"},
    {{"1", nullptr, nullptr, "-0.02", nullptr, nullptr},
     "--xstep: '-0.02' is too small: it must be greater than 0"},
    {{"1", nullptr, nullptr, nullptr, "0", nullptr}, nullptr},
    {{"1", nullptr, nullptr, nullptr, "0.4999", nullptr}, nullptr},
    {{"1", nullptr, nullptr, nullptr, "0.5", nullptr},
     "--nose: '0.5' is too large: the nose radius must be smaller than the sphere's radius "
     "(0.5 in)"},
    {{"1", nullptr, nullptr, nullptr, "-0.01", nullptr},
     "--nose: '-0.01' is too small: the nose radius must be 0 (a sharp tool) or more"},
    {{"30", nullptr, nullptr, nullptr, "20", "mm"},
     "--nose: '20' is too large: the nose radius must be smaller than the sphere's radius (15 mm)"},
    {{"1/3", nullptr, nullptr, nullptr, "1/4", nullptr},
     "--nose: '1/4' is too large: the nose radius must be smaller than the sphere's radius "
     "(0.1667 in)"},
    {{"1", nullptr, nullptr, nullptr, "r", nullptr}, "--nose: 'r' is not a length"},
    {{"1", nullptr, nullptr, nullptr, nullptr, "cm"}, "--units: 'cm' is not a unit (write in or mm)"},
    {{"1", nullptr, nullptr, nullptr, nullptr, "MM"}, nullptr},
    {{"1", nullptr, nullptr, nullptr, nullptr, "In"}, nullptr},
    {{"1", nullptr, nullptr, nullptr, nullptr, "mm "}, "--units: 'mm ' is not a unit (write in or mm)"},
    {{"1", nullptr, nullptr, nullptr, nullptr, "mmx"}, "--units: 'mmx' is not a unit (write in or mm)"},
    // A control character in a text is shown escaped: one line.
    {{"a\nb", nullptr, nullptr, nullptr, nullptr, nullptr}, "--sphere: 'a\\nb' is not a length"},
    {{"1", nullptr, nullptr, nullptr, nullptr, "\x1b[31m"},
     "--units: '\\x1b[31m' is not a unit (write in or mm)"},
    {{"1", "2\t\r\x7f", nullptr, nullptr, nullptr, nullptr},
     "--stock: '2\\t\\r\\x7f' is not a length"},
    // The comma hint for every length, in the job's unit.
    {{"1", "1,5", nullptr, nullptr, nullptr, nullptr}, "--stock: '1,5' is not a length (write 1.5)"},
    {{"1", nullptr, nullptr, "0,02", nullptr, nullptr},
     "--xstep: '0,02' is not a length (write 0.02)"},
    {{"1", nullptr, nullptr, nullptr, "0,03", nullptr}, "--nose: '0,03' is not a length (write 0.03)"},
    {{"30", nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {{"1,5 mm", nullptr, nullptr, nullptr, nullptr, "mm"},
     "--sphere: '1,5 mm' is not a length (write 1.5 mm)"},
    {{"1", nullptr, "2,5", nullptr, nullptr, nullptr}, "--angle: '2,5' is not an angle in degrees"},
};

TEST(JobTexts, RefusedWithTheirNames)
{
    for (const jobcase &c : jobs) {
        jobvals j;
        unit u;
        char msg[256] = "";
        bool ok = readjob(c.t, names, j, u, msg, sizeof msg);
        if (c.refusal) {
            EXPECT_FALSE(ok) << c.refusal;
            EXPECT_EQ(std::string(msg), c.refusal);
        } else {
            EXPECT_TRUE(ok) << msg;
        }
    }
}

// Comma texts around the hint's buffer (64) and the message's own size:
// the hint while the text fits, never a byte written past either buffer
// (the sanitizers watch the hint's), the message cut and terminated.
TEST(JobTexts, CommaTextsNearTheBuffersSizes)
{
    constexpr std::size_t hintsize = 64;
    for (std::size_t len = hintsize - 3; len <= hintsize + 2; ++len) {
        const std::string text = "1," + std::string(len - 2, '5');
        for (int which = 0; which < 4; ++which) {
            tabtexts t{"1", nullptr, nullptr, nullptr, nullptr, nullptr};
            const char **field[] = {&t.sphere, &t.stock, &t.xstep, &t.nose};
            *field[which] = text.c_str();
            if (which == 0)
                t.stock = "2";
            jobvals j;
            unit u;
            char msg[512];
            ASSERT_FALSE(readjob(t, names, j, u, msg, sizeof msg));
            const bool hinted = std::string(msg).find("(write 1.5") != std::string::npos;
            EXPECT_EQ(hinted, len < hintsize) << len << " " << msg;
            for (std::size_t size : {std::size_t{1}, std::size_t{20}, len, len + 12, len + 40}) {
                std::vector<char> small(size + 8, '#');
                EXPECT_FALSE(readjob(t, names, j, u, small.data(), size));
                EXPECT_EQ(std::string(small.data()), std::string(msg).substr(0, size - 1)) << size;
                for (std::size_t k = size; k < small.size(); ++k)
                    ASSERT_EQ(small[k], '#') << "past the message's buffer at " << k;
            }
        }
    }
}

TEST(JobTexts, TheDialoguesValuesAndDefaults)
{
    jobvals j;
    unit u;
    char msg[256];
    ASSERT_TRUE(readjob({"25.4", nullptr, nullptr, "1/2", "0.75", "mm"}, names, j, u, msg, sizeof msg));
    EXPECT_EQ(u, unit::mm);
    EXPECT_EQ(j.sphdia, 25.4);
    EXPECT_EQ(j.stkdia, 25.4);  // the sphere's, as the dialogue's default
    EXPECT_EQ(j.sphrad, 12.7);
    EXPECT_EQ(j.xstep, 1);
    EXPECT_EQ(j.xinc, 0.5);
    EXPECT_EQ(j.anginc, 0);
    EXPECT_EQ(j.nose, 0.75);
    ASSERT_TRUE(readjob({"2", "3", nullptr, nullptr, nullptr, nullptr}, names, j, u, msg, sizeof msg));
    EXPECT_EQ(u, unit::in);
    EXPECT_EQ(j.xstep, 0);
    EXPECT_EQ(j.anginc, 5);
    EXPECT_EQ(j.stkrad, 1.5);
    EXPECT_EQ(j.nose, 0);
}

}  // namespace
