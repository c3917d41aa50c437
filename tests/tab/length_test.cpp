// Lengths as machinists write them, each reading against its decimal, and
// the job's texts refused with the message that names them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    // Not lengths: a decimal comma, words, units unknown or doubled, a
    // fraction that is not one, the C library's other forms.
    {"1,25", unit::in, no}, {"", unit::in, no}, {" ", unit::in, no}, {"abc", unit::in, no},
    {"30cm", unit::in, no}, {"1inin", unit::in, no}, {"1 mm in", unit::in, no},
    {"5/0", unit::in, no}, {"5/", unit::in, no}, {"/8", unit::in, no}, {"1/2/3", unit::in, no},
    {"1.5/2", unit::in, no}, {"1 1/", unit::in, no}, {"1-", unit::in, no}, {".", unit::in, no},
    {"inf", unit::in, no}, {"nan", unit::in, no}, {"0x10", unit::in, no},
    {"1e", unit::in, no}, {"--1", unit::in, no}, {"1 2", unit::in, no},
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
     "--sphere: '-1' is not a finite number greater than 0"},
    {{"0", nullptr, nullptr, nullptr, nullptr, nullptr},
     "--sphere: '0' is not a finite number greater than 0"},
    {{"1e999", nullptr, nullptr, nullptr, nullptr, nullptr},
     "--sphere: '1e999' is not a finite number greater than 0"},
    {{"1", "0mm", nullptr, nullptr, nullptr, nullptr},
     "--stock: '0mm' is not a finite number greater than 0"},
    {{"1", nullptr, "5", "0.02", nullptr, nullptr}, "give --angle or --xstep, not both"},
    {{"1", nullptr, "0", nullptr, nullptr, nullptr},
     "--angle: '0' is not a finite number greater than 0"},
    {{"1", nullptr, "90", nullptr, nullptr, nullptr}, nullptr},
    {{"1", nullptr, "90.000001", nullptr, nullptr, nullptr},
     "--angle: '90.000001' is more than 90 degrees"},
    {{"1", nullptr, "5in", nullptr, nullptr, nullptr},
     "--angle: '5in' is not an angle in degrees"},
    {{"1", nullptr, nullptr, "-0.02", nullptr, nullptr},
     "--xstep: '-0.02' is not a finite number greater than 0"},
    {{"1", nullptr, nullptr, nullptr, "0", nullptr}, nullptr},
    {{"1", nullptr, nullptr, nullptr, "0.4999", nullptr}, nullptr},
    {{"1", nullptr, nullptr, nullptr, "0.5", nullptr},
     "--nose: '0.5' is not 0 or more and less than the sphere's radius (0.5000 in)"},
    {{"1", nullptr, nullptr, nullptr, "-0.01", nullptr},
     "--nose: '-0.01' is not 0 or more and less than the sphere's radius (0.5000 in)"},
    {{"1", nullptr, nullptr, nullptr, "r", nullptr}, "--nose: 'r' is not a length"},
    {{"1", nullptr, nullptr, nullptr, nullptr, "cm"}, "--units: 'cm' is not a unit (write in or mm)"},
    {{"1", nullptr, nullptr, nullptr, nullptr, "MM"}, "--units: 'MM' is not a unit (write in or mm)"},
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
