"""The whole process against the C library: sphturn on its largest job
(32768 rows: sphere and stock 1998.8 in, X step 0.0305 in) against a plain
C program that computes the same rows with long double and writes them with
fprintf. The two run alternately; each pair gives a ratio of wall times,
and the median ratio is printed.

Usage: process_bench.py SPHTURN PLAINROWS [PAIRS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ANSWERS = b"1998.8\n\nx\n0.0305\n"
ARGS = ["1998.8", "1998.8", "0.0305"]


def timed(args, cwd, stdin=None):
    start = time.perf_counter()
    subprocess.run(args, cwd=cwd, input=stdin, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    sphturn, plain = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    pairs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    work = tempfile.mkdtemp(prefix="sphturn-bench.")
    try:
        timed([sphturn], work, ANSWERS)
        with open(os.path.join(work, "SPHTURN.OUT"), "rb") as f:
            rows = f.read().count(b"\r\n") - 14
        assert rows == 32768, rows
        timed([plain, *ARGS], work)  # warm both up
        a, b, ratios = [], [], []
        for _ in range(pairs):
            ta = timed([sphturn], work, ANSWERS)
            tb = timed([plain, *ARGS], work)
            a.append(ta)
            b.append(tb)
            ratios.append(ta / tb)
        print("whole process, %d rows, %d pairs, wall seconds (median):" % (rows, pairs))
        print("  sphturn            %.4f" % statistics.median(a))
        print("  fprintf program    %.4f" % statistics.median(b))
        print("  ratio              %.3f (pairs from %.3f to %.3f)"
              % (statistics.median(ratios), min(ratios), max(ratios)))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
