// The terminal beneath the console: whether the standard streams are one,
// the screen's colours and clear, the one-key raw state of the input, and
// the bell. Every escape sequence the program writes lives in term.cpp.
#pragma once

bool termin();   // standard input is a terminal
bool termout();  // standard output is a terminal

// The PC's text screen, approached with ANSI sequences. Colours are the
// PC's indexes (0 to 15). Each writes to standard output only when it is a
// terminal; clrscr blanks the whole screen in the colours set, cursor to
// the top-left corner. Video mode 3 is 80x25 text: the window is left as
// it is. The colours the terminal had are put back on every way out (the
// exit, and the signals that end the program); with NO_COLOR set the
// colours are the terminal's own, and with TERM=dumb nothing is written.
void setmode(int mode);
void setbkcolor(int colour);
void settextcolor(int colour);
void clrscr();

// Throws away what the terminal has received and nobody has read yet;
// nothing when input is not a terminal.
void termdiscard();

// Saves the input's settings and puts it in the state for one key: no line
// editing, no echo, signal keys read as bytes, CR left as 13, a read
// waiting for one byte. False, changing nothing, when input is not a
// terminal or its settings cannot be changed.
bool termraw();

// Puts back the settings termraw saved; nothing when none are saved. With
// discard, input the terminal has received and nobody has read yet is
// thrown away in the same step. Safe in a signal handler.
void termrestore(bool discard = false);

// Suspends the program as the terminal's suspend key would: the settings
// termraw saved put back, the process stopped, and on its continuation the
// one-key state taken again. When the stop is refused (the signal ignored
// or the process group orphaned) it returns at once, still raw.
void termsuspend();

// Ends the program as the interrupt key (or with quit, the quit key) would
// have, by its own default action, after putting back the settings
// termraw saved.
[[noreturn]] void termbreak(bool quit);

// The terminal's interrupt, quit and suspend characters as saved by
// termraw, or -1 when a key is disabled or there is none.
int termintr();
int termquit();
int termsusp();

// One audible bell on the terminal, when standard output is one.
void termbell();
