"""A table of jobs run by two builds of sphturn, which must answer each to
the same bytes: console text, standard error, exit status and report. It
holds ordinary jobs, the edges of both tables, the refusals, and very large
spheres with tiny steps in both modes, where the extended intermediates and
the sines decide printed digits.

Usage: crossjobs.py COMMAND OTHERCOMMAND   (each a program, or a script that
runs one under an emulator)
"""
import os
import shutil
import subprocess
import sys
import tempfile

JOBS = [
    b"\n\n\n\n", b"\n\nx\n\n", b"\n\nx\n0.1\n", b"2\n1.5\nx\n0.0625\n", b"1\n0.8\n\n\n",
    b"1\n0.8\nx\n\n", b"1\n2\nx\n0.02\n", b"3.5\n\n\n7\n", b"1\n1\n\n0.5\n",
    b"1998.8\n\nx\n0.0305\n", b"12.75\n13\nx\n0.001\n", b"63.998046875\n\nx\n0.0009765625\n",
    b"1\n-1\n\n\n", b"-1\n1\nx\n\n", b"\n\nx\n0\n", b"\n\na\n-5\n", b"\n\nx\n0.00001\n",
    b"inf\n\n\n\n", b"\nnan\n\n\n", b"1e200\n\nx\n1e199\n", b"1,5\nabc\n\xc3\xa9\n7\n",
    b"2\r3\rx\r0.1\r", b"1\r\n1\r\nX\r\n0.25\r\n", b"",
]
# Very large spheres in thin stock with tiny X steps, and angle tables of
# spheres near 1e12 in.
for sphere in (4e6, 6e6, 8e6, 1.2e7):
    for stock in (14, 21, 28):
        for step in (1e-8, 2e-8, 3e-8):
            JOBS.append(b"%r\n%r\nx\n%r\n" % (sphere, stock, step))
for sphere in (1e12, 3.3e12, 7.77e11):
    for step in (0.1, 2.5, 0.0137):
        JOBS.append(b"%r\n\n\n%r\n" % (sphere, step))


def run(command, answers, folder, env):
    os.makedirs(folder)
    p = subprocess.run([command], input=answers, cwd=folder, env=env, capture_output=True,
                       timeout=300)
    report = os.path.join(folder, "SPHTURN.OUT")
    data = None
    if os.path.exists(report):
        with open(report, "rb") as f:
            data = f.read()
    return p.returncode, p.stdout, p.stderr, data


def compare(first, second, env=None, again=0):
    """The jobs whose answers differ, as a list of messages; env, when
    given, is the environment both commands run in. A job that differs is
    run again up to `again` times, for an emulator that now and then loses
    a run under load: a difference that does not come back is written to
    standard error, and one that does is a difference."""
    work = tempfile.mkdtemp(prefix="sphturn-jobs.")
    differ = []
    try:
        for i, answers in enumerate(JOBS):
            for attempt in range(again + 1):
                a = run(first, answers, os.path.join(work, "a%d.%d" % (i, attempt)), env)
                b = run(second, answers, os.path.join(work, "b%d.%d" % (i, attempt)), env)
                if a == b:
                    break
                what = ["%s (%r, then %r)" % (name, x[:200] if isinstance(x, bytes) else x,
                                               y[:200] if isinstance(y, bytes) else y)
                        for name, x, y in zip(("status", "console", "stderr", "report"), a, b)
                        if x != y]
                message = "%r: %s differ" % (answers, ", ".join(what))
                if attempt < again:
                    print("once, not again: " + message, file=sys.stderr)
            else:
                differ.append(message)
    finally:
        shutil.rmtree(work)
    return differ


if __name__ == "__main__":
    found = compare(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    for line in found:
        print(line)
    print("%d jobs, %d differ" % (len(JOBS), len(found)))
    sys.exit(1 if found else 0)
