// Classification of specifications, and the fewest decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/valueio/capture.h"
#include "valueio/valueio.h"

namespace {

TEST(Classification, Codes)
{
    struct {
        const char *spec;
        signed char code;
    } cases[] = {
        {"c", 0}, {"%c", 0}, {"lc", 0}, {"cs", 0},
        {"%.2lf sec", 0},  // the c of a unit makes it a char
        {"s", 1}, {"%-10s", 1}, {"ls", 1},
        {"l", 1}, {"L", 1}, {"lx", 1},  // l alone adds 2 to -1: no error line
        {"hd", 2}, {"hi", 2}, {"hu", 3},
        {"d", 4}, {"i", 4}, {"%5d", 4}, {"hld", 4},
        {"u", 5}, {"du", 5}, {"ud", 5}, {"hlu", 5},
        {"ld", 6}, {"li", 6}, {"Ld", 6}, {"hf", 6}, {"he", 6},
        {"lu", 7}, {"Lu", 7},
        {"%6.2f", 8}, {"f", 8}, {"E", 8}, {"G", 8}, {"F", 8}, {"fd", 8}, {"uf", 8}, {"hlf", 8},
        {"lf", 9}, {"le", 9}, {"Lf", 9}, {"%8.3lg", 9}, {"lf\n", 9},
        {"D", -1}, {"I", -1}, {"U", -1}, {"H", -1},  // upper case of these is not a letter here
        {"C", -1}, {"S", -1},
        {"x", -1}, {"X", -1}, {"o", -1}, {"", -1}, {"hl", -1}, {"123", -1},
        {"h", -3}, {"hx", -3},
    };
    for (const auto &c : cases) {
        signed char code = 99;
        std::string out = captured([&] { code = cf(c.spec); });
        EXPECT_EQ(code, c.code) << c.spec;
        EXPECT_EQ(out, c.code < 0 ? "cf ERROR\n" : "") << c.spec;
    }
}

TEST(FewestDecimals, DoublesAndFloats)
{
    struct {
        double value;
        bool single;
        const char *spec;
        int dec;
    } cases[] = {
        {1.0, false, "lf", 0},
        {5.0, false, "lf", 0},
        {0.02, false, "lf", 2},
        {0.1, true, "f", 1},  // read back as a float, 0.1 is the same float
        {2.5, true, "f", 1},
        {123456.789, false, "lf", 3},
        {1.0 / 3, false, "lf", 9},
        {1.0 / 3, true, "f", 8},
        {1e-10, false, "lf", 0},
        {-1e-10, false, "lf", 0},
        {0.0, false, "lf", 0},
        {1234.5, false, "le", 4},
        {0.5, false, "lg", 0},  // precision 0 of g is one significant digit
        {1.2345678901234e20, false, "le", 10},
        {0.0625, false, "lf", 4},
        {1.5, false, "%8.3LF", 1},  // the specification's own letter
        {1e308, false, "lf", 0},    // far longer than 80 characters in %f
        {-std::numeric_limits<double>::max(), false, "lf", 10},  // 16 digits do not read back
        {HUGE_VAL, false, "lf", 0},
        {std::nan(""), false, "lf", 0},
    };
    for (const auto &c : cases) {
        float f = static_cast<float>(c.value);
        const void *p = c.single ? static_cast<const void *>(&f) : &c.value;
        EXPECT_EQ(ndec(p, c.spec), c.dec) << c.value << " " << c.spec;
    }
}

}  // namespace
