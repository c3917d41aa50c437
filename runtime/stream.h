// Output streams of the program: the console streams and files opened in
// text mode, where every "\n" written is stored as CR LF.
#pragma once

#include <cstddef>
#include <cstdio>

struct rtfile {
    std::FILE *fp;
    bool text;  // store "\n" as CR LF
};

extern rtfile *const rtout;  // standard output
extern rtfile *const rterr;  // standard error

// Creates or truncates the file and opens it for writing in text mode
// ("wt"); null when it cannot be opened or every slot is taken.
rtfile *rtopen(const char *name);

// Writes n bytes, translating line ends for a text file. Returns 0, or EOF
// when the write failed.
int rtwrite(rtfile *f, const char *p, std::size_t n);

int rtflush(rtfile *f);

// Closes a file opened by rtopen. Returns 0, or EOF when any write to it or
// the close itself failed.
int rtclose(rtfile *f);

// Closes every file opened by rtopen and flushes the console streams, which
// stay open. Returns how many files it closed.
int closeall();
