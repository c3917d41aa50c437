"""A shell's job control in miniature, for the terminal tests: it makes its
standard input (a pty) its controlling terminal, runs the program in a
process group of its own in the foreground, and when the program stops
takes the terminal back, says so, and puts the program in the foreground
again when it reads the line "fg". It ends as the program ended.

Usage: jobshell.py PROGRAM
"""
import fcntl
import os
import signal
import sys
import termios


def line_mode():
    lflag = termios.tcgetattr(0)[3]
    return all(lflag & f for f in (termios.ECHO, termios.ICANON, termios.ISIG))


def main():
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    # A shell may hand the terminal around from the background.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execv(sys.argv[1], sys.argv[1:])
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass  # the child did it first
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            os.tcsetpgrp(0, os.getpgrp())
            state = "line mode" if line_mode() else "raw"
            os.write(1, b"\r\n[stopped; terminal in %s]\r\n" % state.encode())
            while sys.stdin.readline().strip() != "fg":
                pass
            os.tcsetpgrp(0, pid)
            os.killpg(pid, signal.SIGCONT)
            continue
        if os.WIFSIGNALED(status):
            sig = os.WTERMSIG(status)
            signal.signal(sig, signal.SIG_DFL)
            os.kill(os.getpid(), sig)
        sys.exit(os.WEXITSTATUS(status))


if __name__ == "__main__":
    main()
