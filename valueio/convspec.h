// A conversion specification taken apart once, for the display and the
// entry alike.
#pragma once

#include <cstddef>

struct convspec {
    bool percent;         // a complete format: it holds a '%'
    const char *pre;      // literal text before the '%'
    std::size_t prelen;
    const char *opts;     // flags, width and precision
    std::size_t optlen;
    bool star;            // a '*' stands for the width or the precision
    const char *letter;   // a real's float letter; null for other codes
    const char *post;     // what follows the conversion: literal text, a newline
};

// Takes spec of code apart. With a '%' the conversion is the first '%'
// that is not half of a "%%", and its own letter is a real's float letter:
// literal text around it never supplies one. Without a '%' a real's letter
// is the first float letter of the text, and what follows it is the tail.
// False when a '%' starts no conversion, or a real's conversion ends in
// another letter than a float letter.
bool takeapart(const char *spec, signed char code, convspec &p);
