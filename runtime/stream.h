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
// The longest path of a file written whole, with its temporary's tail.
constexpr std::size_t rtmaxpath = 4096 + 16;

struct rtfile {
    std::FILE *fp;  // a console stream; null for a file
    std::intptr_t fd;  // a file's system handle
    bool open;      // a file's slot is taken
    bool text;      // store "\n" as CR LF
    bool failed;    // a write failed: kept and reported at the close
    std::size_t used;
    char *buf;      // rtbufsize bytes for a file
    int err;        // the system's code for the first failure
    bool whole;     // written to a temporary, put in place at the close
    char *target;   // then the file it replaces (where the name leads)
    char *tmp;      // and the temporary: rtmaxpath bytes each, the slot's
};

extern rtfile *const rtout;  // standard output
extern rtfile *const rterr;  // standard error

// Creates or truncates the file and opens it for writing in text mode
// ("wt"); null when it cannot be opened or every slot is taken.
rtfile *rtopen(const char *name);

// Opens name to be written whole, in text mode (or, with text false, the
// bytes as given: a drawing). "-" is standard output.
// The text goes to a temporary file beside the file name leads to
// (through symbolic links, which stay), with that file's mode and owner;
// the close puts it in the file's place when every write succeeded and
// removes it when one failed, so a failure leaves whatever was there. A
// device, a pipe, a file with other hard links, or one in a folder where
// no temporary can be made is written in place (see systemp). Null when
// it cannot be opened, or the file exists and could not be opened for
// writing as it stands.
rtfile *rtreplace(const char *name, bool text = true);

// The system's reason for the first failure of f, or for the last open
// that gave null when f is null, in buf of size n (cut to fit, always
// terminated). Returns buf.
const char *rtreason(const rtfile *f, char *buf, std::size_t n);

// Writes n bytes, translating line ends for a text file. Returns 0, or EOF
// when a write failed (for a file, this one or an earlier one).
int rtwrite(rtfile *f, const char *p, std::size_t n);

// Writes out what is buffered. Returns 0, or EOF when a write failed.
int rtflush(rtfile *f);

// Closes a file opened by rtopen or rtreplace (putting a file written
// whole in place). Returns 0, or EOF when any write to it, the close
// itself or the putting in place failed.
int rtclose(rtfile *f);

// Closes every file opened by rtopen and flushes the console streams, which
// stay open; a file opened by rtreplace and still open is unfinished, and
// its temporary is removed, the file left as it was. Returns how many
// files it closed.
int closeall();
