// The value display: fewest decimals, engineering form, separators,
// rejections and bounds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#ifndef _WIN32
#include "tests/child.h"
#endif
#include "tests/valueio/capture.h"
#include "valueio/valueio.h"

namespace {

using value = std::variant<double, float, int, long, unsigned long, short, unsigned short, char,
                           const char *>;

struct shown {
    std::string out;
    int result;
};

shown display(const char *label, const value &v, const char *spec)
{
    int r = 0;
    std::string out = captured([&] {
        std::visit([&](const auto &x) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, const char *>)
                r = vpr(label, x, spec);
            else
                r = vpr(label, &x, spec);
        }, v);
    });
    return {out, r};
}

struct vprcase {
    value v;
    const char *spec;
    const char *out;
};

const vprcase cases[] = {
    // fewest decimals and grouping
    {1.0, "lf", "1"},
    {0.02, "lf", "0.02"},
    {5.0, "lf", "5"},
    {1234567.25, "lf", "1,234,567.25"},
    {-1234.0, "lf", "-1,234"},
    {-98765.4321, "lf", "-98,765.4321"},
    {123456789.0, "lf", "123,456,789"},
    {1e-10, "lf", "0"},
    {0.0625, "lf", "0.0625"},
    {2.5, "lf\n", "2.5\n"},  // the newline is the tail
    {2.5, "\nlf", "2.5\n"},  // one before the letter is added at the end
    {2.5f, "f", "2.5"},
    {0.1f, "f", "0.1"},
    {2.5, "10.3lf", "2.5"},  // nothing before the letter carries over
    {2.5, "*lf", "2.5"},
    // engineering form
    {12500.0, "le", "12.5 E3"},
    {45000.0, "le", "45 E3"},
    {2000000.0, "le", "2 E6"},
    {3.0, "le", "3 E0"},
    {-0.00042, "le", "-420 E-6"},
    {12345.678, "le", "12.345678 E3"},
    {999.99999999999, "le", "1,000 E0"},  // the mantissa shown at 0 decimals is 1000
#ifndef _WIN32  // there pow(10, -3) is not the nearest double to 0.001: 1 E3
    {999.9999999999999, "le", "1,000 E0"},  // log10 rounds up to 3: the mantissa starts below 1
#endif
    {1.5e-7, "lE", "150 E-9"},
    {1234567.0, "lg", "1,234,567"},
    {1234000.0, "lg", "1.234 E6"},
    {0.00001, "lg", "10 E-6"},
    {12500.0f, "e", "12.5 E3"},
    {12500.0, "%le", "12.5 E3"},
    {12500.0, "%le\n", "12.5 E3\n"},
    {12500.0, "10.3le", "12.5 E3"},
    {0.0, "le", "0 E0"},       // no logarithm of zero
    {-0.0, "le", "0 E0"},
    {5e-324, "le", "4.940656458 E-324"},  // below the normal doubles
    {1e300, "le", "1 E300"},
    {HUGE_VAL, "le", "inf"},   // no exponent text, no engineering form
    {std::nan(""), "lf", "nan"},
    // specifications with "%"
    {12345.5f, "%10.3f", " 12,345.500"},  // the separator widens the field
    {2.5, "%lf", "2.500000"},
    {2.5, "%8.2lf mm", "    2.50 mm"},
    {1234.5, "x%lf%%", "x1,234.500000%"},  // literal text is never grouped
    {1234.0, "%.0lf 1000", "1,234 1000"},
    {123.0, "1%.0lf", "1123"},         // no separator between a literal digit and the number
    {12345.0, "1%.0lf", "112,345"},
    {1.5, "%-8.1lf|", "1.5     |"},
    // literal text never supplies the conversion's letter or its tail
    {2.5, "Temp=%lf", "Temp=2.500000"},
    {1234.0, "Speed %lf", "Speed 1,234.000000"},
    {12500.0, "e=%le\n", "12.5 E3\n"},  // engineering form: no literal before it
    // "%%" before the conversion is a literal percent sign, not its start
    {12.5, "%%%5.2lf", "%12.50"},
    {1234.5, "100%% %.1lf", "100% 1,234.5"},
    {42, "%%%d", "%42"},
    {12.5, "%%lf", "vpr ERROR\n"},  // no conversion left once "%%" is taken
    // integers
    {1234, "5d", " 1,234"},
    {-32768, "d", "-32,768"},
    {123, "d", "123"},
    {-123, "d", "-123"},
    {-1234567L, "ld", "-1,234,567"},
    {4000000000UL, "lu", "4,000,000,000"},
    {1234, "%+d", "+1,234"},
    {1234, "%08d", "00,001,234"},  // zero padding is digits, grouped as they stand
    {static_cast<short>(-300), "hd", "-300"},  // 16 bits, not 8
    {static_cast<unsigned short>(65535), "hu", "65535"},
    {1234, "i", "1,234"},
    {1234L, "hf", "1,234"},  // code 6 reads a long
    {1234L, "Ld", "1,234"},
    // never grouped
    {"12345", "s", "12345"},
    {"12345", "%-7s|", "12345  |"},
    {'7', "c", "7"},
    {static_cast<short>(12345), "hd", "12345"},
    {static_cast<unsigned short>(12345), "hu", "12345"},
};

TEST(Display, Table)
{
    for (const vprcase &c : cases)
        EXPECT_EQ(display("", c.v, c.spec).out, c.out) << c.spec;
}

TEST(Display, LabelAndResult)
{
    shown s = display("Speed", 1234.5, "lf");
    EXPECT_EQ(s.out, "Speed = 1,234.5");
    EXPECT_EQ(s.result, 7);  // the label part is not counted
    s = display("", 2.5, "\nlf");
    EXPECT_EQ(s.result, 4);
}

TEST(Display, Rejections)
{
    struct {
        value v;
        const char *spec;
        const char *out;
    } rejected[] = {
        {1.0, "123", "cf ERROR\nvpr ERROR\n"},
        {1.0, "h", "cf ERROR\nvpr ERROR\n"},
        {1, "%d%d", "vpr ERROR\n"},          // a second conversion
        {1, "%*d", "vpr ERROR\n"},           // a width it would have to pass
        {1e200, "%.300lf", "vpr ERROR\n"},   // would not fit: never shown cut
        {1, "%600d", "vpr ERROR\n"},
        {1.0, "%lf followed by more literal text than any working format could ever be asked to hold", "vpr ERROR\n"},
        {1.0, "%%lf", "vpr ERROR\n"},        // no conversion at all
        {1.0, "lf in/s", "vpr ERROR\n"},     // code 1, a text: not a double's
        {1.0, "%ld feet", "vpr ERROR\n"},    // a double's code, a long's conversion
        {1, "lf", "vpr ERROR\n"},            // an int is not a double
    };
    for (const auto &c : rejected) {
        shown s = display("Label", c.v, c.spec);
        EXPECT_EQ(s.out, c.out) << c.spec;
        EXPECT_EQ(s.result, 0) << c.spec;
    }
}

TEST(Display, WorkingFormatAndValueTextAtTheirLimits)
{
    // The working format holds 63 characters, the value text 511.
    std::string tail(61, 'x');
    EXPECT_EQ(display("", 1, ("%d" + tail).c_str()).out, "1" + tail);
    EXPECT_EQ(display("", 1, ("%d" + tail + "x").c_str()).out, "vpr ERROR\n");
    EXPECT_EQ(display("", 1, "%511d").out, std::string(510, ' ') + "1");
    EXPECT_EQ(display("", 1, "%512d").out, "vpr ERROR\n");
}

#ifndef _WIN32
TEST(Display, FailedWriteGivesANegativeResult)
{
    // The child tells the result by its exit status: its output is gone.
    childrun r = inchild("", [] {
        if (!std::freopen("/dev/full", "w", stdout))
            _exit(2);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        double v = 1234.5;
        _exit(vpr("Speed", &v, "lf") < 0 ? 3 : 4);
    });
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 3);
}
#endif

TEST(Display, LongestValuesFit)
{
    std::string big = display("", 1e308, "lf").out;
    EXPECT_EQ(big.size(), 309u + 102u);
    EXPECT_EQ(big.substr(0, 8), "100,000,");
    std::string most = display("", -std::numeric_limits<double>::max(), "lf\n").out;
    EXPECT_EQ(most.size(), 1u + 309 + 102 + 1 + 10 + 1);
    EXPECT_EQ(most.substr(0, 10), "-179,769,3");
    EXPECT_EQ(display("", LONG_MIN, "ld").out,
              LONG_MAX > INT_MAX ? "-9,223,372,036,854,775,808" : "-2,147,483,648");
    EXPECT_EQ(display("", std::numeric_limits<float>::max(), "e").out, "340.28235 E36");
}

}  // namespace
