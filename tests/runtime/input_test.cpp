// The input reader: line ends, overlong lines, end of input, peeking.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/input.h"
#include "tests/child.h"

namespace {

// Reads lines until the end and shows each as [text] or its code.
std::string lines(const std::string &input, std::size_t size)
{
    return inchild(input, [size] {
        char buf[64];
        for (int i = 0; i < 8; ++i) {
            int n = rdline(buf, size);
            if (n == rdeof) {
                std::printf("<eof>");
                return;
            }
            if (n == rdlong)
                std::printf("<long>");
            else
                std::printf("[%s]", buf);
        }
    }).out;
}

TEST(Reader, Lines)
{
    struct {
        const char *input;
        std::size_t size;
        const char *shown;
    } cases[] = {
        {"abc\n", 40, "[abc]<eof>"},
        {"a\r\nb\n", 40, "[a][b]<eof>"},      // CR LF is one line end
        {"a\rb\n", 40, "[a][b]<eof>"},        // a lone CR ends a line too
        {"2\r3\rx\r0.1\r", 40, "[2][3][x][0.1]<eof>"},
        {"a\r\r\nb", 40, "[a][][b]<eof>"},     // CR, then CR LF
        {"\n\n", 40, "[][]<eof>"},
        {"last", 40, "[last]<eof>"},          // a last line without its end
        {"", 40, "<eof>"},
        {"abcd\nx\n", 5, "[abcd][x]<eof>"},   // exactly size - 1 fits
        {"abcde\nx\n", 5, "<long>[x]<eof>"},  // the rest of the long line goes
        {"abcd\r\nx\n", 5, "[abcd][x]<eof>"}, // its CR does not count
    };
    for (const auto &c : cases)
        EXPECT_EQ(lines(c.input, c.size), c.shown) << c.input;
}

TEST(Reader, BytesPeeksAndLinesShareOneBuffer)
{
    std::string out = inchild("xy\r\nrest\n", [] {
        int a = rdpeekat(1);
        int b = rdbyte();
        int c = rdpeek();
        char line[16];
        rdline(line, sizeof line);
        std::printf("%c%c%c[%s]", a, b, c, line);
        rdline(line, sizeof line);
        std::printf("[%s]%d%d", line, rdbyte(), rdpeekat(3));
    }).out;
    EXPECT_EQ(out, "yxy[y][rest]-1-1");
}

}  // namespace
