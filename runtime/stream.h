// Output streams of the program: the console streams and files opened in
// text mode, where every "\n" written is stored as CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A file keeps a buffer of its own and writes it with one system call when
// it is full and at the close; a console stream goes through the C
// library's stream, so the caller's own printf lines and this program's
// come out in the order written.
constexpr std::size_t rtbufsize = 64 * 1024;

struct rtfile {
    std::FILE *fp;  // a console stream; null for a file
    std::intptr_t fd;  // a file's system handle
    bool open;      // a file's slot is taken
    bool text;      // store "\n" as CR LF
    bool failed;    // a write failed: kept and reported at the close
    std::size_t used;
    char *buf;      // rtbufsize bytes for a file
};

extern rtfile *const rtout;  // standard output
extern rtfile *const rterr;  // standard error

// Creates or truncates the file and opens it for writing in text mode
// ("wt"); null when it cannot be opened or every slot is taken.
rtfile *rtopen(const char *name);

// Writes n bytes, translating line ends for a text file. Returns 0, or EOF
// when a write failed (for a file, this one or an earlier one).
int rtwrite(rtfile *f, const char *p, std::size_t n);

// Writes out what is buffered. Returns 0, or EOF when a write failed.
int rtflush(rtfile *f);

// Closes a file opened by rtopen. Returns 0, or EOF when any write to it or
// the close itself failed.
int rtclose(rtfile *f);

// Closes every file opened by rtopen and flushes the console streams, which
// stay open. Returns how many files it closed.
int closeall();
