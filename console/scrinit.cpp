// The screen set-up.
#include "console/console.h"

#include "platform/term.h"

namespace {

constexpr int textmode80 = 3;  // 80 columns by 25 rows, 16 colours
constexpr int green = 2;
constexpr int yellow = 14;

}  // namespace

void scrinit()
{
    // The colours are set first: the clear is what applies them.
    setmode(textmode80);
    setbkcolor(green);
    settextcolor(yellow);
    clrscr();
    // Answers typed while the program started were echoed and then wiped
    // by the clear: each answer is typed at its own prompt.
    termdiscard();
}
