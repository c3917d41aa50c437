"""The machinist's tables of two builds of sphtab, byte for byte: a wide
spread of jobs (inches and millimetres, angle and X steps, noses, widths,
thin stock, finishes, passes, places, necks, the largest tables), each as
the report, the CSV and the G-code, with the exit status and the messages.
For a change meant to make the tables quicker and nothing else.

Usage: same_bytes.py OLD_SPHTAB NEW_SPHTAB
"""
import concurrent.futures
import hashlib
import itertools
import subprocess
import sys

# The jobs, each run as it is and with each option set below it.
JOBS = [
    ("-d", "1"),
    ("-d", "1", "-s", "1.25", "-a", "7"),
    ("-d", "1", "-s", "1.25", "-x", "0.01"),
    ("-d", "1", "-s", "1.25", "-a", "0.1"),
    ("-d", "1", "-s", "1.25", "-x", "0.0001"),
    ("-d", "2", "-a", "0.9"),
    ("-d", "1", "-s", "0.5"),
    ("-d", "1", "-s", "0.8", "-r", "0.02", "-a", "4"),
    ("-d", "2", "-s", "2", "-r", "0.1", "-x", "0.03"),
    ("-d", "1", "-s", "1.1", "-r", "0.1", "-x", "0.004"),
    ("-d", "1", "-r", "1/32", "-x", "1/64"),
    ("-d", "1", "-s", "1.25", "-r", "0.03", "-x", "0.0005"),
    ("-d", "3", "-s", "3.5", "-r", "0.25", "-a", "0.05"),
    ("-u", "mm", "-d", "30", "-s", "32", "-a", "2"),
    ("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-a", "0.5"),
    ("-u", "mm", "-d", "30", "-s", "24", "-r", "0.4", "-x", "0.5"),
    ("-u", "mm", "-d", "25.4", "-s", "31.75", "-x", "0.508"),
    ("-u", "mm", "-d", "30", "-s", "40", "-r", "0.8", "-x", "0.01"),
    ("-u", "mm", "-d", "20", "-s", "16", "-r", "1.5", "-a", "0.02"),
    ("-d", "63.998046875", "-x", "0.0009765625"),
    ("-d", "4e12", "-a", "0.00275"),
    ("-d", "10", "-r", "0.5", "-x", "0.0003"),
]
OPTIONS = [
    (),
    ("--places", "4"),
    ("--places", "5"),
    ("--max-depth", "0.05"),
    ("--max-depth", "1"),
    ("-n", "0.25"),
    ("-w", "0.125"),
    ("-w", "2", "-n", "5", "--places", "4"),
]
FINISHES = [
    ("-d", "1", "-f", "0.002"),
    ("-d", "1", "-s", "1.25", "-r", "0.03", "-f", "0.002", "--places", "4"),
    ("-d", "1", "-s", "1.25", "-r", "0.03", "-f", "0.00002", "--places", "5"),
    ("-d", "1", "-f", "0.00001", "--places", "5"),
    ("-u", "mm", "-d", "30", "-s", "32", "-f", "0.05"),
    ("-u", "mm", "-d", "20", "-s", "16", "-f", "0.1"),
    ("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-f", "0.001", "--places", "4"),
    ("-u", "mm", "-d", "25", "-s", "30", "-w", "2", "-r", "0.2", "-f", "0.05", "-n", "5"),
    ("-u", "mm", "-d", "25", "-s", "30", "-r", "0.2", "-f", "0.0005", "-n", "5", "--places", "5"),
    ("-d", "1", "-s", "1.5", "-a", "10", "-n", "0.25", "--max-depth", "0.05"),
    ("-d", "1", "-s", "1", "-a", "2", "-n", "0.0001", "--places", "5"),
    ("-d", "1", "-s", "0.02", "-r", "0.05"),
]
FORMS = [(), ("--csv",), ("--gcode",)]


def jobs():
    for job, opt in itertools.product(JOBS, OPTIONS):
        yield job + opt
    yield from FINISHES


def run(sphtab, args):
    p = subprocess.run([sphtab, *args, "-o", "-"], capture_output=True, stdin=subprocess.DEVNULL,
                       timeout=600)
    return p.returncode, hashlib.sha256(p.stdout).hexdigest(), p.stderr, len(p.stdout)


def main():
    old, new = sys.argv[1:3]
    cases = [job + form for job in jobs() for form in FORMS]
    with concurrent.futures.ThreadPoolExecutor(6) as pool:
        a = list(pool.map(lambda c: run(old, c), cases))
        b = list(pool.map(lambda c: run(new, c), cases))
    differ = [(c, x, y) for c, x, y in zip(cases, a, b) if x != y]
    for c, x, y in differ:
        print("differs:", " ".join(c), x, y)
    made = sum(1 for x in a if x[0] == 0)
    print("%d runs (%d tables, %d refusals), %d bytes: %s" % (
        len(cases), made, len(cases) - made, sum(x[3] for x in a),
        "%d differ" % len(differ) if differ else "all the same"))
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
