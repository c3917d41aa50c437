"""The whole process against its baselines, the programs run in turn in
every round so that the ratios hold when the machine's speed drifts; the
median of each round's ratio is printed with its 95 % interval (from the
ranks of the rounds' ratios, assuming nothing of their spread), which a
busy machine widens but does not move, and an empty process's time
beside them as the check of what the machine gave: when it is far from
its usual half a millisecond or so, the run was disturbed.

- sphturn answering its dialogue from a file, as the user would type it;
- plainrows: a plain C program that computes the same rows with long
  double and writes them with fprintf;
- floorwrite: the finished report's bytes, already in memory, written in
  64 KiB pieces: what writing the file costs with nothing computed.

Before every run the last run's report is removed, out of the time: each
program writes a new file, and none pays for throwing away the old one's
pages (which on a large report was more than half of the floor's time).

First the largest job (32768 rows: sphere and stock 1998.8 in, X step
0.0305 in) and a small one (6 rows: a 1 in sphere, X step 0.1 in) against
the fprintf program, and the largest against the floor; then a table of
tables of 1, 100, 10000 and 32768 rows, which shows where the fixed cost
of a process stops mattering.

Usage: process_bench.py SPHTURN PLAINROWS FLOORWRITE [ROUNDS]   (default 101)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Sphere, stock and X step, with the rows each table has. The smaller
# steps are powers of two, so the positions are exact and the count sure.
LARGEST = ("1998.8", "1998.8", "0.0305", 32768)
SMALL = ("1", "1", "0.1", 6)
SCALING = [
    ("1", "1", "1", 1),
    ("1.546875", "1.546875", "0.0078125", 100),
    ("19.529296875", "19.529296875", "0.0009765625", 10000),
    LARGEST,
]


class Job:
    """One table, with the commands that make it and the report made."""

    def __init__(self, work, progs, job):
        sphturn, plain, floor = progs
        sph, stk, xinc, self.rows = job
        self.name = "%d rows" % self.rows
        self.dir = os.path.join(work, "%d" % self.rows)
        os.mkdir(self.dir)
        self.answers = os.path.join(self.dir, "answers")
        with open(self.answers, "wb") as f:
            f.write(("%s\n%s\nx\n%s\n" % (sph, stk, xinc)).encode())
        self.sphturn = [sphturn]
        self.plain = [plain, sph, stk, xinc]
        run(self.sphturn, self.dir, self.answers)
        report = os.path.join(self.dir, "SPHTURN.OUT")
        with open(report, "rb") as f:
            data = f.read()
        rows = data.count(b"\r\n") - 14
        assert rows == self.rows, (self.name, rows)
        self.finished = os.path.join(self.dir, "finished")
        shutil.copyfile(report, self.finished)
        self.floor = [floor, self.finished]
        run(self.plain, self.dir)
        with open(report, "rb") as f:
            # The C library rounds halves its own way: the same rows and
            # about the same bytes, not the same digits.
            assert f.read().count(b"\r\n") - 14 == self.rows

    def commands(self):
        return {"sphturn": (self.sphturn, self.answers), "fprintf": (self.plain, None),
                "floor": (self.floor, None), "empty": ([EMPTY], None)}


EMPTY = shutil.which("true")


def run(args, cwd, stdin=None):
    """Wall seconds of one run, into a folder without the last report;
    standard input from a file, as a shell gives it."""
    try:
        os.remove(os.path.join(cwd, "SPHTURN.OUT"))
    except FileNotFoundError:
        pass
    with open(stdin or os.devnull, "rb") as f:
        start = time.perf_counter()
        subprocess.run(args, cwd=cwd, stdin=f, stdout=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start


def interval(values):
    """The median's 95 % interval from the ranks of values: the order
    statistics n/2 -+ 1.96 sqrt(n)/2, whatever their distribution."""
    v = sorted(values)
    n = len(v)
    half = 0.98 * n ** 0.5
    lo, hi = max(0, int(n / 2 - half)), min(n - 1, int(n / 2 + half + 1))
    return v[lo], v[hi]


def measure(job, rounds):
    """Median seconds of each program and the median ratios of sphturn to
    the others, with their intervals; all run in turn in every round."""
    cmds = job.commands()
    times = {k: [] for k in cmds}
    ratios = {k: [] for k in ("fprintf", "floor")}
    for k, (args, stdin) in cmds.items():
        run(args, job.dir, stdin)  # warm each up
    order = list(cmds.items())
    for i in range(rounds):
        # Forward and back in turn: none gains from always following another.
        got = {k: run(args, job.dir, stdin) for k, (args, stdin) in (order if i % 2 else order[::-1])}
        for k, t in got.items():
            times[k].append(t)
        for k in ratios:
            ratios[k].append(got["sphturn"] / got[k])
    return ({k: statistics.median(v) for k, v in times.items()},
            {k: statistics.median(v) for k, v in ratios.items()},
            {k: interval(v) for k, v in ratios.items()})


def main():
    progs = [os.path.abspath(p) for p in sys.argv[1:4]]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 101
    work = tempfile.mkdtemp(prefix="sphturn-bench.")
    try:
        jobs = {job[3]: Job(work, progs, job) for job in SCALING + [SMALL]}
        results = {n: measure(j, rounds) for n, j in jobs.items()}
        print("whole process, %d rounds, wall seconds and ratios (medians):" % rounds)
        for n, what in ((LARGEST[3], "largest job"), (SMALL[3], "small job")):
            t, r, span = results[n]
            print("  %-11s %5d rows  sphturn %.4f  fprintf %.4f  floor %.4f  (empty process %.4f)" % (
                what, n, t["sphturn"], t["fprintf"], t["floor"], t["empty"]))
            print("  %-11s            sphturn / fprintf %.3f (%.3f to %.3f)   sphturn / floor %.3f (%.3f to %.3f)" % (
                "", r["fprintf"], *span["fprintf"], r["floor"], *span["floor"]))
        print("  (ratios: medians, and the 95 % intervals of the medians)")
        print("\nscaling (ms; ratios of sphturn to each):")
        print("  %6s %9s %9s %9s %9s %11s %11s" % ("rows", "sphturn", "fprintf", "floor", "empty",
                                                    "/ fprintf", "/ floor"))
        for job in SCALING:
            t, r, _ = results[job[3]]
            print("  %6d %9.3f %9.3f %9.3f %9.3f %11.3f %11.3f" % (
                job[3], 1e3 * t["sphturn"], 1e3 * t["fprintf"], 1e3 * t["floor"], 1e3 * t["empty"],
                r["fprintf"], r["floor"]))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
