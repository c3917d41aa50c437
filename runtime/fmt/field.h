// A conversion's text laid out to its width: blanks before or after, or
// zeros after the sign, and the sign or blank itself; a field made where
// it goes when the sink has room, on the stack otherwise.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>

#include "runtime/fmt/compile.h"
#include "runtime/fmt/sink.h"

namespace fmtcore {

// Pads a field of body characters to the width: blanks on the left, blanks
// on the right for '-', or zeros between the prefix and the rest.
struct field {
    std::size_t before;  // blanks before the prefix
    std::size_t zeros;   // zeros after it
    std::size_t after;   // blanks after the body
};

// False, with the sink marked as overflowing, when the field would take
// the text past INT_MAX; nothing of it is then written.
inline bool layout(sink &out, const spec &s, std::size_t body, bool zeropad, field &f)
{
    f = field{};
    std::size_t w = static_cast<std::size_t>(s.width);
    std::size_t total = body > w ? body : w;
    const std::size_t len = length(out);
    if (len > INT_MAX || total > INT_MAX - len) {
        out.past = std::size_t{INT_MAX} + 1 + out.crs;  // a length past INT_MAX
        return false;
    }
    if (body >= w)
        return true;
    if (s.minus)
        f.after = w - body;
    else if (zeropad)
        f.zeros = w - body;
    else
        f.before = w - body;
    return true;
}

// A field: blanks, a prefix, zeros, a body of n characters that body(o)
// writes from o on, blanks. It is made where it goes when the space is
// there, else on the stack and copied once: small copies are what cost.
// Only an enormous width takes it piece by piece.
template <typename Body>
void putfield(sink &s, const field &f, char prefix, std::size_t zeros, std::size_t n, Body body)
{
    constexpr std::size_t stacksize = 64;
    const std::size_t plen = prefix ? 1 : 0;
    const std::size_t total = f.before + plen + zeros + n + f.after;
    char stack[stacksize];
    char *out = total <= room(s) ? s.at : total <= sizeof stack ? stack : nullptr;
    if (!out) {
        char text[stacksize];
        if (n > sizeof text)
            return;  // no body here is that long
        body(text);
        pad(s, ' ', f.before);
        put(s, &prefix, plen);
        pad(s, '0', zeros);
        put(s, text, n);
        pad(s, ' ', f.after);
        return;
    }
    char *o = out;
    // The blanks of a right-aligned field, most often a few: sixteen at a
    // stroke where there is room for them, rather than a call that counts.
    // Never into a caller's buffer, whose bytes past the text are its own.
    constexpr char blanks[] = "                ";
    constexpr std::size_t nblanks = sizeof blanks - 1;
    const std::size_t space = out == stack ? sizeof stack : s.f ? room(s) : 0;
    if (f.before <= nblanks && space >= nblanks) {
        std::memcpy(o, blanks, nblanks);
        o += f.before;
    } else {
        for (std::size_t k = 0; k < f.before; ++k)
            *o++ = ' ';
    }
    if (prefix)
        *o++ = prefix;
    for (std::size_t k = 0; k < zeros; ++k)
        *o++ = '0';
    body(o);
    o += n;
    for (std::size_t k = 0; k < f.after; ++k)
        *o++ = ' ';
    if (out == stack)
        put(s, stack, total);
    else
        s.at += total;
}

// The sign or blank before a number's digits, if any.
inline char prefixof(const spec &sp, bool neg, bool sign = true)
{
    return neg ? '-' : sign && sp.plus ? '+' : sign && sp.space ? ' ' : 0;
}

// Whether a field of total characters fits in the space left and keeps
// the text within INT_MAX; sure when the caller knows it does.
inline bool fits(const sink &s, std::size_t total, bool sure)
{
    return sure || (total <= room(s) && length(s) <= INT_MAX - total);
}

// A right-aligned field of n characters in blanks, made where it goes:
// the blanks are written and the end returned, for the caller to write
// the rest backward from it. Null, with nothing written, when the field
// does not fit: the general path then writes it.
inline char *blankfield(sink &s, std::size_t n, int width, bool sure)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t total = n > w ? n : w;
    if (!fits(s, total, sure))
        return nullptr;
    // Eight blanks at a stroke while the field still covers them: what is
    // not a blank is overwritten after.
    constexpr char blanks[] = "        ";
    char *const begin = s.at;
    char *const lead = begin + (total - n);
    char *b = begin;
    for (; b < lead && b + 8 <= begin + total; b += 8)
        std::memcpy(b, blanks, 8);
    for (; b < lead; ++b)
        *b = ' ';
    s.at += total;
    return s.at;
}

}  // namespace fmtcore
