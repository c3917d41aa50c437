// The prompted entry, driven through standard input in a child process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/fmt.h"
#include "tests/child.h"
#include "valueio/valueio.h"

namespace {

// The prompt, then "|" and the stored value as the C library shows it.
template <typename T>
std::string entry(const std::string &input, const char *spec, double def, T start,
                  const char *units = "in", const char *label = "Value")
{
    return inchild(input, [&] {
        T v = start;
        vin(label, &v, spec, def, units);
        std::fflush(stdout);
        if constexpr (std::is_floating_point_v<T>)
            std::printf("|%a", static_cast<double>(v));
        else if constexpr (std::is_signed_v<T>)
            std::printf("|%ld", static_cast<long>(v));
        else
            std::printf("|%lu", static_cast<unsigned long>(v));
    }).out;
}

TEST(Entry, Doubles)
{
    struct {
        const char *input;
        double def;
        const char *out;
    } cases[] = {
        {"\n", 1.0, "Value [1 in] ? |0x1p+0"},
        {"2.5\n", 1.0, "Value [1 in] ? |0x1.4p+1"},
        {"1.5x\n", 1.0, "Value [1 in] ? |0x1.8p+0"},       // the scan stops at x
        {"1,234.5\n", 1.0, "Value [1 in] ? |0x1p+0"},      // and at the comma
        {"  2\n", 1.0, "Value [1 in] ? |0x1p+1"},
        {"abc\n", 0.02, "Value [0.02 in] ? |0x1.47ae147ae147bp-6"},
        {"", 5.0, "Value [5 in] ? |0x1.4p+2"},             // end of input is Enter
        {"\n", 1e-10, "Value [0 in] ? |0x1.b7cdfd9d7bdbbp-34"},  // shown 0, stored itself
        {"\n", 1234567.25, "Value [1,234,567.25 in] ? |0x1.2d6874p+20"},
        {"1e400\n", 1.0, "Value [1 in] ? |inf"},
        {"-0.5\r\n", 1.0, "Value [1 in] ? |-0x1p-1"},
        {"1234567890123456789012345678901234567890\n", 3.0, "Value [3 in] ? |0x1.8p+1"},  // 40: too long
        {"123456789012345678901234567890123456789\n", 3.0,
         "Value [3 in] ? |0x1.7383a6958058p+126"},  // 39 characters are read
    };
    for (const auto &c : cases)
        EXPECT_EQ(entry(c.input, "lf", c.def, 7.0), c.out) << c.input;
}

TEST(Entry, OverlongAnswerIsConsumedWholly)
{
    std::string out = inchild(std::string(100, '9') + "\n4\n", [] {
        double a = 0, b = 0;
        vin("A", &a, "lf", 1.0, "");
        vin("B", &b, "lf", 2.0, "");
        std::printf("|%g %g", a, b);
    }).out;
    EXPECT_EQ(out, "A [1] ? B [2] ? |1 4");
}

TEST(Entry, IntegersAndTheirRanges)
{
    EXPECT_EQ(entry("2.7\n", "d", 9.0, 0), "Value [9 in] ? |2");
    EXPECT_EQ(entry("abc\n", "d", 2.9, 0), "Value [2 in] ? |2");  // truncated as shown
    EXPECT_EQ(entry("\n", "d", -2.9, 0), "Value [-2 in] ? |-2");
    EXPECT_EQ(entry("\n", "d", 1e10, 0), "Value [1,410,065,408 in] ? |1410065408");
    EXPECT_EQ(entry("\n", "d", std::nan(""), 5), "Value [0 in] ? |0");
    EXPECT_EQ(entry("\n", "u", -1.0, 0u), "Value [4,294,967,295 in] ? |4294967295");
    EXPECT_EQ(entry("99999999999\n", "d", 1.0, 0), "Value [1 in] ? |1");  // out of range
    EXPECT_EQ(entry("-2147483648\n", "d", 1.0, 0), "Value [1 in] ? |-2147483648");
    EXPECT_EQ(entry("\n", "hd", 300.0, short{0}), "Value [300 in] ? |300");  // 16 bits
    EXPECT_EQ(entry("32768\n", "hd", 1.0, short{0}), "Value [1 in] ? |1");
    EXPECT_EQ(entry("-32768\n", "hd", 1.0, short{0}), "Value [1 in] ? |-32768");
    EXPECT_EQ(entry("-1\n", "hu", 1.0, static_cast<unsigned short>(0)), "Value [1 in] ? |65535");
    EXPECT_EQ(entry("40000\n", "hu", 1.0, static_cast<unsigned short>(0)), "Value [1 in] ? |40000");
    EXPECT_EQ(entry(" \t 12\n", "d", 1.0, 0), "Value [1 in] ? |12");  // blanks before it
    EXPECT_EQ(entry("70000\n", "hu", 1.0, static_cast<unsigned short>(0)), "Value [1 in] ? |1");
    EXPECT_EQ(entry("-70000\n", "hu", 1.0, static_cast<unsigned short>(0)), "Value [1 in] ? |1");
    EXPECT_EQ(entry("-1\n", "lu", 1.0, 0UL), "Value [1 in] ? |18446744073709551615");
    EXPECT_EQ(entry("+12\n", "ld", 1.0, 0L), "Value [1 in] ? |12");
    EXPECT_EQ(entry("\n", "f", 0.1, 0.0f), "Value [0.1 in] ? |0x1.99999ap-4");
}

TEST(Entry, CharactersAndStrings)
{
    EXPECT_EQ(entry(" x\n", "c", 65.0, 'q'), "Value [A in] ? |32");  // a blank is a char
    EXPECT_EQ(entry("\n", "c", 66.0, 'q'), "Value [B in] ? |66");

    auto text = [](const std::string &input, const char *start) {
        return inchild(input, [start] {
            char s[40];
            std::strcpy(s, start);
            vin("Name", s, "s", 0, "ignored");
            std::printf("|%s|", s);
        }).out;
    };
    EXPECT_EQ(text("new\n", "old"), "Name [old] ? |new|");
    EXPECT_EQ(text("\n", "old"), "Name [old] ? |old|");
    EXPECT_EQ(text(" \n", "old"), "Name [old] ? | |");  // a blank is not empty
    EXPECT_EQ(text("", "old"), "Name [old] ? |old|");
    EXPECT_EQ(text(std::string(39, 'a') + "\n", ""), "Name [] ? |" + std::string(39, 'a') + "|");
    EXPECT_EQ(text(std::string(40, 'a') + "\n", "old"), "Name [old] ? |old|");
}

// Each store writes the value's own width and no further: a short is 16
// bits, a char one byte, a string at most 40 bytes.
TEST(Entry, StoresStayInsideTheDestination)
{
    struct {
        const char *spec;
        const char *input;
        std::size_t width;
    } cases[] = {
        {"hd", "-2\n", sizeof(short)}, {"hu", "\n", sizeof(short)}, {"c", "z\n", 1},
        {"c", "\n", 1}, {"f", "1.5\n", sizeof(float)}, {"d", "\n", sizeof(int)},
        {"s", "123456789012345678901234567890123456789\n", 40},
        {"s", "1234567890123456789012345678901234567890123\n", 40},
    };
    for (const auto &c : cases) {
        std::string out = inchild(c.input, [&] {
            unsigned char dest[64];
            std::memset(dest, 0x5a, sizeof dest);
            dest[0] = '\0';  // an empty text for a string
            vin("", static_cast<void *>(dest), c.spec, 300.0, "");  // unchecked: raw bytes
            std::size_t past = 0;
            while (past < sizeof dest && dest[sizeof dest - 1 - past] == 0x5a)
                ++past;
            std::printf("|%zu", sizeof dest - past);
        }).out;
        std::size_t used = std::stoul(out.substr(out.rfind('|') + 1));
        EXPECT_LE(used, c.width) << c.spec << " " << c.input;
    }
}

TEST(Entry, PromptShapesAndErrors)
{
    EXPECT_EQ(entry("\n", "lf", 1.0, 0.0, ""), "Value [1] ? |0x1p+0");
    EXPECT_EQ(entry("\n", "lf", 1.0, 0.0, "in", ""), " [1 in] ? |0x1p+0");
    std::string units(60, 'u');
    EXPECT_EQ(entry("\n", "lf", 1.0, 0.0, units.c_str()), "Value [1 " + units + "] ? |0x1p+0");
    // An invalid specification reads nothing: the line is still there.
    std::string out = inchild("5\n", [] {
        double v = 7;
        vin("Value", &v, "x", 1.0, "in");
        char rest[8];
        std::printf("|%g|%s", v, std::fgets(rest, sizeof rest, stdin) ? rest : "");
    }).out;
    EXPECT_EQ(out, "Value [cf ERROR\nVIN ERROR\n|7|5\n");
    // A default that cannot be shown is an invalid specification too.
    EXPECT_EQ(entry("5\n", "%.300lf", 1e200, 7.0), "Value [VIN ERROR\n|0x1.cp+2");
    // Literal text never supplies the conversion's letter.
    EXPECT_EQ(entry("\n", "kg=%lf", 1234567.0, 0.0), "Value [kg=1,234,567.000000 in] ? |0x1.2d687p+20");
    EXPECT_EQ(entry("2.5\n", "kg=%lf", 1.0, 0.0), "Value [kg=1.000000 in] ? |0x1.4p+1");
}

// A specification that names another type than the destination's is
// refused before anything is read or stored.
TEST(Entry, TypeCheckedDestinations)
{
    struct guarded {
        unsigned char before[16];
        double d;
        unsigned char after[16];
    };
    std::string out = inchild("a long answer that would overrun a double\n", [] {
        guarded g;
        std::memset(&g, 0x5a, sizeof g);
        vin("Rate", &g.d, "lf in/s", 1.0, "");
        const auto *bytes = reinterpret_cast<const unsigned char *>(&g);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < sizeof g; ++i)
            changed += bytes[i] != 0x5a;
        char rest[8];
        std::printf("|%zu|%s", changed, std::fgets(rest, sizeof rest, stdin) ? rest : "");
    }).out;
    EXPECT_EQ(out, "Rate [VIN ERROR\n|0|a long ");
    EXPECT_EQ(entry("5\n", "lf", 1.0, 7), "Value [VIN ERROR\n|7");     // an int is not a double
    EXPECT_EQ(entry("5\n", "d", 1.0, 7L), "Value [VIN ERROR\n|7");     // nor a long an int
    EXPECT_EQ(entry("5\n", "hd", 1.0, 7), "Value [VIN ERROR\n|7");
}

// Every pointer type is checked or refused when compiled; none falls back
// to the unchecked form without a void * asking for it.
template <typename T>
constexpr bool entrytakes = requires(T *p) { vin("", p, "lf", 0.0, ""); };
template <typename T>
constexpr bool displaytakes = requires(const T *p) { vpr("", p, "lf"); };

static_assert(entrytakes<double> && entrytakes<float> && entrytakes<int> && entrytakes<char>
              && entrytakes<unsigned long> && entrytakes<short> && entrytakes<void>);
static_assert(!entrytakes<long double> && !entrytakes<long long>
              && !entrytakes<unsigned char> && !entrytakes<unsigned long long>
              && !entrytakes<const double> && !entrytakes<bool> && !entrytakes<char *>);
static_assert(displaytakes<double> && displaytakes<signed char> && displaytakes<void>);
static_assert(!displaytakes<long double> && !displaytakes<long long>
              && !displaytakes<unsigned char> && !displaytakes<wchar_t>);

}  // namespace
