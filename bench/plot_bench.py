"""sphplot on the largest table (32768 rows) as a whole process, as SVG
and as PDF: the median time of several runs and the drawing's size,
beside the aims of 200 ms and 1 MB.

Usage: plot_bench.py SPHPLOT SPHTAB
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    sphplot, sphtab = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "SPHTURN.OUT")
        subprocess.run([sphtab, "-d", "1998.8", "-x", "0.0305", "-o", report], check=True)
        for kind in ("svg", "pdf"):
            drawing = os.path.join(work, "drawing." + kind)
            times = []
            for _ in range(11):
                t0 = time.perf_counter()
                subprocess.run([sphplot, report, "-o", drawing], check=True)
                times.append(time.perf_counter() - t0)
            size = os.path.getsize(drawing)
            print("sphplot, 32768 rows, %s: %.1f ms median (aim 200 ms), %.2f MB (aim 1 MB)"
                  % (kind.upper(), statistics.median(times) * 1000, size / 1e6))

if __name__ == "__main__":
    main()
