// The key prompt over the stand-in platform in its raw state: the codes of
// the keys, the prompt as it stands, the suspend key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "tests/child.h"
#include "tests/console/fakeplatform.h"

namespace {

// The key getkey returns for the input, and what it wrote.
std::string key(const std::string &input, const char *prompt = "? ")
{
    return inchild(input, [prompt] {
        fakeraw = true;
        int k = getkey(prompt);
        std::fflush(stdout);
        std::printf("|%d|%d", k, suspends);
    }).out;
}

TEST(Key, CodesOnATerminal)
{
    struct {
        std::string input;
        int code;
    } cases[] = {
        {"A", 'a'}, {"Z", 'z'}, {"X", 'x'}, {"x", 'x'},
        {"@", '@'}, {"[", '['},  // just before A and just after Z
        {"7", '7'}, {"\r", 13}, {"\x1b", 27},
        {"\x1b[A", 0}, {"\x1b[15~", 0}, {"\x1b[1;5A", 0}, {"\x1bOP", 0},
        {"\x80", -128}, {"\xe9", -23}, {"\xff", -1},
        {"\xc3\xa9", -61},  // a UTF-8 character: its lead byte
        {"", 13},           // end of input is Enter
    };
    for (const auto &c : cases)
        EXPECT_EQ(key(c.input), "? \n|" + std::to_string(c.code) + "|0") << c.input;
}

TEST(Key, PromptAsItStandsAndTheSuspendKey)
{
    EXPECT_EQ(key("y", "100% sure? "), "100% sure? \n|121|0");
    // Ctrl-Z suspends, then the question is asked again for the key.
    EXPECT_EQ(key("\x1ax", "? "), "? ? \n|120|1");
}

}  // namespace
