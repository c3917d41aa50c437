// Runs a piece of the program in a child process, with a given standard
// input, and gives back what it wrote to standard output. The input reader
// keeps its state for the whole process, so each case gets a fresh one.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct childrun {
    std::string out;
    int status;  // as waitpid gives it
};

inline childrun inchild(const std::string &input, const std::function<void()> &fn)
{
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return {"<no pipe>", -1};
    // Small inputs fit the pipe, so the whole of it is there before the
    // child starts, and its end follows.
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        return {"<short write>", -1};
    close(in[1]);
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(out[0]);
        close(out[1]);
        fn();
        std::fflush(stdout);
        _exit(0);
    }
    close(in[0]);
    close(out[1]);
    childrun r{"", 0};
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(pid, &r.status, 0);
    return r;
}
