"""sphtab as a person at a shell meets it: a table of command lines with
their exit status, standard output, standard error and the files left;
its reports byte for byte against sphturn's for the same answers; millimetres
against inches; standard output and CSV against the report; sphplot on
what it writes.

Usage: sphtab_test.py SPHTAB SPHTURN SPHPLOT DATADIR [--windows]
(each program may be a script that runs it under an emulator; with
--windows the system's reasons for a failed write are not compared, since
they are that system's words)
"""
import math
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SPHTAB = SPHTURN = SPHPLOT = DATA = None
WINDOWS = False
EARLIER = b"an earlier report\r\n"


def fixture(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


class Sphtab(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sphtab.")
        self.report = os.path.join(self.dir, "SPHTURN.OUT")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_tab(self, *args):
        p = subprocess.run([SPHTAB, *args], cwd=self.dir, capture_output=True, timeout=120,
                           stdin=subprocess.DEVNULL)
        return p.returncode, p.stdout, p.stderr.decode()

    def files(self):
        return sorted(os.listdir(self.dir))

    def read(self, name="SPHTURN.OUT"):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def test_refusals_leave_every_file_as_it_was(self):
        os.mkdir(os.path.join(self.dir, "folder"))
        cases = [
            # arguments, status, standard error
            ((), 2, "sphtab: --sphere is required"),
            (("--bogus",), 2, "sphtab: unknown option '--bogus' (try sphtab --help)"),
            (("-q", "-d", "1"), 2, "sphtab: unknown option '-q' (try sphtab --help)"),
            (("--s", "1"), 2, "sphtab: ambiguous option '--s' (try sphtab --help)"),
            (("-d",), 2, "sphtab: option '-d' needs a value"),
            (("-d", "1", "--output"), 2, "sphtab: option '--output' needs a value"),
            (("-d", "1", "--csv=yes"), 2, "sphtab: option '--csv' takes no value"),
            (("-d", "1", "2"), 2, "sphtab: unexpected argument '2' (try sphtab --help)"),
            (("-d", "1", "--", "-x"), 2, "sphtab: unexpected argument '-x' (try sphtab --help)"),
            (("-d", "1,25"), 2, "sphtab: --sphere: '1,25' is not a length (write 1.25)"),
            (("-d", "30cm"), 2, "sphtab: --sphere: '30cm' is not a length"),
            (("-d", "-1"), 2, "sphtab: --sphere: '-1' is too small: it must be greater than 0"),
            (("-d", "1", "-s", "0"), 2, "sphtab: --stock: '0' is too small: it must be greater than 0"),
            (("-d", "1e400"), 2,
             "sphtab: --sphere: '1e400' is too large: it is beyond the largest number"),
            (("-d", "1", "-x", "0"), 2, "sphtab: --xstep: '0' is too small: it must be greater than 0"),
            (("-d", "1", "-a", "5", "-x", ".02"), 2, "sphtab: give --angle or --xstep, not both"),
            (("-d", "1", "-a", "91"), 2,
             "sphtab: --angle: '91' is too large: the angle step must be 90 degrees or less"),
            (("-d", "1", "-a", "-5"), 2, "sphtab: --angle: '-5' is too small: it must be greater than 0"),
            (("-d", "1", "-r", "1/2"), 2, "sphtab: --nose: '1/2' is too large: the nose radius must "
                                          "be smaller than the sphere's radius (0.5 in)"),
            (("-u", "mm", "-d", "30", "-r", "20"), 2,
             "sphtab: --nose: '20' is too large: the nose radius must be smaller than the "
             "sphere's radius (15 mm)"),
            (("-d", "1", "-r", "-.01"), 2, "sphtab: --nose: '-.01' is too small: the nose radius "
                                           "must be 0 (a sharp tool) or more"),
            (("-d", "1- 1/4"), 2, "sphtab: --sphere: '1- 1/4' is not a length"),
            (("-d", "1", "-u", "mmx"), 2, "sphtab: --units: 'mmx' is not a unit (write in or mm)"),
            # A control character is shown escaped: the refusal stays one line.
            (("a\nb",), 2, "sphtab: unexpected argument 'a\\nb' (try sphtab --help)"),
            (("-d", "1\r\n2"), 2, "sphtab: --sphere: '1\\r\\n2' is not a length"),
            (("--a\x1b[2J",), 2, "sphtab: unknown option '--a\\x1b[2J' (try sphtab --help)"),
            (("-\x07",), 2, "sphtab: unknown option '-\\x07' (try sphtab --help)"),
            (("-d", "1", "-u", "cm"), 2, "sphtab: --units: 'cm' is not a unit (write in or mm)"),
            # Jobs the table cannot make: sphturn's messages.
            (("-d", "1", "-x", "1e-9"), 1, "sphtab: TOO MANY CUTS: USE A LARGER INCREMENT "
                                           "(the smallest that fits: 0.0001 in)"),
            (("-d", "1", "-r", "0.1", "-x", "1e-300"), 1,
             "sphtab: TOO MANY CUTS: USE A LARGER INCREMENT (the smallest that fits: 0.0001 in)"),
            (("-d", "30", "-u", "mm", "-a", "0.001"), 1,
             "sphtab: TOO MANY CUTS: USE A LARGER INCREMENT (the smallest that fits: 0.0014 deg)"),
            (("-d", "30", "-u", "mm", "-a", "0.001", "--classic"), 1,
             "sphtab: TOO MANY CUTS: USE A LARGER INCREMENT (the smallest that fits: 0.0028 deg)"),
            # A nosed table whose every position is below the axis.
            (("-d", "1", "-r", "0.1", "-x", "1", "--classic"), 1,
             "sphtab: NO CUTS: USE A SMALLER INCREMENT"),
            (("-d", "1", "-r", "0.1", "-x", "0.7", "--classic"), 1,
             "sphtab: NO CUTS: USE A SMALLER INCREMENT"),
            (("-d", "1.7e308", "-x", "1e307", "--classic"), 1,
             "sphtab: floating-point error: overflow"),
            (("-d", "1.7e308", "-x", "1e307"), 1,
             "sphtab: the sphere or the stock is too large to write to 3 places"),
            (("-d", "1e12", "--places", "5"), 1,
             "sphtab: the sphere or the stock is too large to write to 5 places"),
            # The machinist's table's own options.
            (("-d", "1", "-f", "0.001", "-a", "5"), 2,
             "sphtab: give --finish or a step (--angle, --xstep), not both"),
            (("-d", "1", "-f", "0.001", "-x", "0.01"), 2,
             "sphtab: give --finish or a step (--angle, --xstep), not both"),
            (("-d", "1", "-f", "0"), 2, "sphtab: --finish: '0' is not a finite number greater than 0"),
            (("-d", "1", "-f", "fine"), 2, "sphtab: --finish: 'fine' is not a length"),
            (("-d", "1", "--max-depth", "-1"), 2,
             "sphtab: --max-depth: '-1' is not a finite number greater than 0"),
            (("-d", "1", "--places", "2"), 2, "sphtab: --places: '2' is not 3, 4 or 5"),
            (("-d", "1", "--places", "6"), 2, "sphtab: --places: '6' is not 3, 4 or 5"),
            (("-d", "1", "--places", "33"), 2, "sphtab: --places: '33' is not 3, 4 or 5"),
            (("-d", "1", "--classic", "--places", "4"), 2,
             "sphtab: --classic takes none of --finish, --max-depth, --places, --neck, "
             "--neck-length and --width"),
            (("-d", "1", "-f", "0.00001"), 2,
             "sphtab: a finish of 0.00001 in cannot be held at 3 places (give more --places)"),
            (("-d", "1", "--max-depth", "0.0004"), 2,
             "sphtab: a depth of cut of 0.00040 in is less than the last of 3 places "
             "(give more --places)"),
            # Thin stock that no cut meets.
            (("-d", "1", "-s", "0.02", "-r", "0.05"), 1,
             "sphtab: no cut meets the stock: its diameter (0.0200 in) is too small for the tool"),
            # The report cannot be written: the file and the reason.
            (("-d", "1", "-o", "/dev/full"), 1,
             "sphtab: cannot write '/dev/full': No space left on device"),
            (("-d", "1", "-o", "folder"), 1, "sphtab: cannot write 'folder': Is a directory"),
            (("-d", "1", "-o", "nowhere/SPHTURN.OUT"), 1,
             "sphtab: cannot write 'nowhere/SPHTURN.OUT': No such file or directory"),
            (("-d", "1", "-o", "no\nwhere/x"), 1,
             "sphtab: cannot write 'no\\nwhere/x': No such file or directory"),
        ]
        for args, status, err in cases:
            with self.subTest(args=args):
                with open(self.report, "wb") as f:
                    f.write(EARLIER)
                got = self.run_tab(*args)
                if WINDOWS and err.startswith("sphtab: cannot write"):
                    self.assertEqual(got[:2], (status, b""))
                    self.assertTrue(got[2].startswith(err[:err.index("': ") + 3]), got[2])
                else:
                    self.assertEqual(got, (status, b"", err + "\n"))
                self.assertEqual(self.read(), EARLIER)
                self.assertEqual(self.files(), ["SPHTURN.OUT", "folder"])

    def test_help_and_version_touch_no_file(self):
        status, out, err = self.run_tab("--help")
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.startswith(b"Usage: sphtab -d SPHERE [options]\n"), out)
        for option in (b"--sphere", b"--stock", b"--angle", b"--xstep", b"--nose", b"--units",
                       b"--output", b"--csv", b"--version", b"--finish", b"--max-depth",
                       b"--places", b"--classic", b"--neck", b"--neck-length", b"--width"):
            self.assertIn(option, out)
        # --classic's line names what it refuses, and it refuses just those.
        classic = out.decode().split("--classic", 2)[1]
        refused = classic[classic.index("(not with ") + 10:classic.index(")")].split(",")
        refused = [o.strip() for o in refused]
        self.assertEqual(sorted(refused), sorted(["-f", "--max-depth", "--places", "-n",
                                                  "--neck-length", "-w", "--gcode"]))
        values = {"-f": "0.001", "--max-depth": "0.1", "--places": "4", "-n": "0.5",
                  "--neck-length": "0.3", "-w": "0.1"}
        for option in refused:
            extra = (option, values[option]) if option in values else (option,)
            if option == "--neck-length":
                extra = ("-n", "0.5") + extra
            with self.subTest(option):
                self.assertEqual(self.run_tab("-d", "1", "--classic", *extra)[:2], (2, b""))
        for extra in (("-s", "1.2"), ("-a", "10"), ("-x", "0.1"), ("-r", "0.01"), ("-u", "mm"),
                      ("-o", "-"), ("--csv",)):
            with self.subTest(extra):
                self.assertEqual(self.run_tab("-d", "1", "-o", "-", "--classic", *extra)[0], 0)
        self.assertEqual(self.files(), [])
        self.assertEqual(self.run_tab("-V"), (0, b"sphtab 1.0\n", ""))
        self.assertEqual(self.run_tab("-d", "1", "-h"), (0, out, ""))
        self.assertEqual(self.files(), [])
        # Standard output that cannot take them is a failure, with its reason.
        if not WINDOWS:
            for args, what in ((("--help",), "help"), (("-V",), "version")):
                with open("/dev/full", "wb") as full:
                    p = subprocess.run([SPHTAB, *args], stdout=full, stderr=subprocess.PIPE,
                                       timeout=60)
                self.assertEqual((p.returncode, p.stderr.decode()),
                                 (1, "sphtab: cannot write the %s to standard output: "
                                     "No space left on device\n" % what))

    def test_option_forms_give_the_same_report(self):
        forms = [
            ("-d", "1", "-x", "0.02"), ("--sphere=1", "--xstep", "0.02"), ("-d1", "-x.02"),
            ("--sph", "1", "--x=1/50"), ("-x", "0.02", "-d", "1", "-s", "1in"),
            ("-d", "2", "-d", "1", "-x", "0.02"),  # the last one given counts
            ("-d", "1", "-x", "0.02", "--"),
        ]
        for args in forms:
            args = ("--classic",) + args
            with self.subTest(args=args):
                self.assertEqual(self.run_tab(*args), (0, b"", ""))
                self.assertEqual(self.read(), fixture("xstep-default.out"))
        self.assertEqual(self.run_tab("-d", "1", "--cl"), (0, b"", ""))
        self.assertEqual(self.read(), fixture("angle-default.out"))

    def test_written_whole_in_place_of_the_earlier_report(self):
        with open(self.report, "wb") as f:
            f.write(EARLIER)
        if not WINDOWS:
            os.chmod(self.report, 0o640)
        self.assertEqual(self.run_tab("-d", "1", "-o", "SPHTURN.OUT", "--classic"), (0, b"", ""))
        self.assertEqual(self.read(), fixture("angle-default.out"))
        self.assertEqual(self.files(), ["SPHTURN.OUT"])  # no temporary left
        if not WINDOWS:
            self.assertEqual(stat.S_IMODE(os.stat(self.report).st_mode), 0o640)
        # Standard output: the report's bytes, and no file.
        os.remove(self.report)
        self.assertEqual(self.run_tab("-d", "1", "-x", ".02", "-o", "-", "--classic"),
                         (0, fixture("xstep-default.out"), ""))
        self.assertEqual(self.files(), [])

    def test_links_kept_and_read_only_files_refused(self):
        # On both systems (on Windows, as far as its file system has these):
        # a symbolic link written through and kept, a file with another
        # name written in place, and a read-only file refused as the
        # system refuses to open it (root on Linux may write it, and does,
        # keeping its mode).
        report = self.run_tab("-d", "1", "-o", "-")[1]
        target, link = os.path.join(self.dir, "target"), os.path.join(self.dir, "link")
        with open(target, "wb") as f:
            f.write(EARLIER)
        os.symlink("target", link)
        self.assertEqual(self.run_tab("-d", "1", "-o", "link"), (0, b"", ""))
        self.assertEqual(os.readlink(link), "target")
        self.assertEqual(self.read("target"), report)
        os.link(target, os.path.join(self.dir, "other"))
        self.assertEqual(self.run_tab("--classic", "-d", "1", "-x", ".02", "-o", "other"), (0, b"", ""))
        self.assertEqual(os.stat(target).st_ino, os.stat(os.path.join(self.dir, "other")).st_ino)
        self.assertEqual(self.read("target"), fixture("xstep-default.out"))
        self.assertEqual(self.files(), ["link", "other", "target"])
        ro = os.path.join(self.dir, "ro")
        with open(ro, "wb") as f:
            f.write(EARLIER)
        os.chmod(ro, 0o444)
        status, out, err = self.run_tab("-d", "1", "-o", "ro")
        if WINDOWS or os.getuid() != 0:
            self.assertEqual((status, out), (1, b""))
            self.assertTrue(err.startswith("sphtab: cannot write 'ro': "), err)
            if not WINDOWS:
                self.assertEqual(err, "sphtab: cannot write 'ro': Permission denied\n")
            self.assertEqual(self.read("ro"), EARLIER)
        else:
            self.assertEqual((status, out, err), (0, b"", ""))
            self.assertEqual(self.read("ro"), report)
        self.assertEqual(stat.S_IMODE(os.stat(ro).st_mode), 0o444)
        self.assertEqual(self.files(), ["link", "other", "ro", "target"])

    def test_classic_csv_holds_the_reports_rows(self):
        job = ("--classic", "-d", "2", "-s", "2.5", "-x", "1/16", "-o", "-")
        status, report, _ = self.run_tab(*job)
        status, csv, err = self.run_tab(*job, "--csv")
        self.assertEqual((status, err), (0, ""))
        lines = csv.split(b"\r\n")
        self.assertEqual(lines[0], b"N,XF,DX,YF,DY,WD")
        self.assertEqual(lines[-1], b"")
        rows = report.split(b"\r\n")[14:-1]
        self.assertEqual(len(lines) - 2, len(rows))
        for line, row in zip(lines[1:-1], rows):
            self.assertEqual(line.split(b","), row.split())
        self.assertNotIn(b"\n", csv.replace(b"\r\n", b""))

    def test_millimetres_are_the_inches_report_with_its_unit(self):
        for args in (("-d", "1", "-x", "0.02"), ("-d", "25", "-s", "30", "-a", "7"),
                     ("-d", "40", "-r", "0.8", "-x", "0.5")):
            args = ("--classic",) + args
            with self.subTest(args=args):
                _, inches, _ = self.run_tab(*args, "-o", "-")
                status, mm, err = self.run_tab(*args, "-u", "mm", "-o", "-")
                self.assertEqual((status, err), (0, ""))
                head, rows = inches.split(b"\r\n\r\n", 1)
                self.assertEqual(mm, (head + b"\r\n").replace(b" in\r\n", b" mm\r\n")
                                 + b"\r\n" + rows)
                self.assertIn(b"Sphere diameter = ", mm)
                self.assertNotIn(b" in\r\n", mm)
        # Lengths given in the other unit are converted, 25.4 mm to the inch.
        _, a, _ = self.run_tab("-d", "2in", "-s", "63.5 mm", "-x", "1/8\"", "-o", "-", "--classic")
        _, b, _ = self.run_tab("-d", "2", "-s", "2.5", "-x", "0.125", "-o", "-", "--classic")
        self.assertEqual(a, b)
        _, a, _ = self.run_tab("-u", "mm", "-d", "1in", "-o", "-")
        self.assertIn(b"Sphere diameter = 25.4000 mm\r\n", a)
        # The same double as the millimetres' decimal, whatever the case
        # of the units, the fraction or the mixed number written.
        for args, same in (((("-u", "mm", "-d", "3/8in"), ("-u", "MM", "-d", "9.525")),
                           (("-d", "1-36/100", "-x", "1/50"), ("-d", "1.36", "-x", "0.02")),
                           (("-u", "In", "-d", "25.4MM"), ("-d", "1")))):
            with self.subTest(args=args):
                self.assertEqual(self.run_tab(*args, "-o", "-"), self.run_tab(*same, "-o", "-"))

    def test_nose_radius_in_the_header_and_legend(self):
        status, out, _ = self.run_tab("-d", "1", "-r", "0.03", "-x", "0.02", "-o", "-", "--classic")
        self.assertEqual(status, 0)
        lines = out.split(b"\r\n")
        self.assertEqual(lines[1:5], [b"Sphere diameter = 1.0000 in", b"Stock diameter = 1.0000 in",
                                      b"Tool nose radius = 0.0300 in", b"X increment = 0.0200 in"])
        self.assertIn(b"XF and YF are those of the tool's imaginary point", out)
        rows = lines[17:-1]
        self.assertEqual(rows[0], b"  0    0.020   +0.000    0.386   +0.000    0.228")
        self.assertEqual(rows[-1][:12], b" 25    0.520")
        # A radius of 0 is the sharp tool's report, to the byte.
        self.assertEqual(self.run_tab("-d", "1", "-r", "0", "-o", "-", "--classic")[1],
                         fixture("angle-default.out"))

    def test_same_bytes_as_sphturn(self):
        jobs = [
            # sphere, stock, 'x' or 'a', increment
            ("1", "1", "x", "0.02"), ("1", "1", "a", "5"), ("1", "0.8", "x", "0.02"),
            ("1", "0.8", "a", "5"), ("2", "1.5", "x", "0.0625"), ("3.5", "3.5", "a", "7"),
            ("0.001", "0.001", "x", "0.00001"), ("0.01", "0.02", "a", "1"),
            ("12.75", "13", "x", "0.001"), ("1998.8", "1998.8", "x", "0.0305"),
            ("6000000.0", "21", "x", "2e-08"), ("1000000000000.0", "1000000000000.0", "a", "2.5"),
            ("63.998046875", "63.998046875", "x", "0.0009765625"),
        ]
        for sphere, stock, mode, inc in jobs:
            with self.subTest(job=(sphere, stock, mode, inc)):
                answers = "%s\n%s\n%s\n%s\n" % (sphere, stock, mode, inc)
                p = subprocess.run([SPHTURN], input=answers.encode(), cwd=self.dir,
                                   capture_output=True, timeout=120)
                self.assertEqual(p.returncode, 0)
                theirs = self.read()
                os.remove(self.report)
                flag = "-x" if mode == "x" else "-a"
                self.assertEqual(self.run_tab("--classic", "-d", sphere, "-s", stock, flag, inc),
                                 (0, b"", ""))
                self.assertEqual(self.read(), theirs)

    def test_sphplot_reads_the_machinists_table(self):
        # Its legend, its places, its passes (drawn as their cut), thin
        # stock, a finish and a nose: the drawing has a step for each cut.
        if not SPHPLOT:
            self.skipTest("no sphplot given")
        for args in (("-d", "1", "-s", "1.25", "-a", "10", "--max-depth", "0.1"),
                     ("-d", "1", "-s", "1.25", "-x", "0.05", "--places", "5"),
                     ("-d", "1", "-s", "0.5"), ("-d", "1", "-s", "1.25", "-f", "0.004"),
                     ("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-a", "6", "--places", "4")):
            with self.subTest(args=args):
                self.assertEqual(self.run_tab(*args)[0], 0)
                p = subprocess.run([SPHPLOT, "SPHTURN.OUT"], cwd=self.dir, capture_output=True,
                                   timeout=60)
                self.assertEqual(p.returncode, 0, p.stderr)
                cuts = len(re.findall(rb"^ +\d+ ", self.read(), re.M))
                steps = re.search(r'<path id="outline" d="([^"]+)"', p.stdout.decode()).group(1)
                self.assertLessEqual(abs(len(re.findall("H", steps)) - cuts), 1, args)

    def test_sphplot_draws_millimetres_and_the_nose(self):
        if not SPHPLOT:
            self.skipTest("no sphplot given")
        self.run_tab("-u", "mm", "-d", "25", "-s", "30", "-r", "1.5", "-x", "1")
        p = subprocess.run([SPHPLOT, "SPHTURN.OUT"], cwd=self.dir, capture_output=True,
                           timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        svg = p.stdout.decode()
        self.assertRegex(svg, r">\d+(\.\d+)? mm</text>")
        self.assertNotIn(" in</text>", svg)
        # Each arc of the outline is the nose's, r on the page, and its
        # centre lies R + r from the sphere's: it touches the sphere.
        circle = re.search(r'<circle id="sphere" cx="([-\d.]+)" cy="([-\d.]+)" r="([-\d.]+)"', svg)
        ox, oy, R = map(float, circle.groups())
        scale = R / 12.5
        r = 1.5 * scale
        path = re.search(r'<path id="outline" d="([^"]+)"', svg).group(1)
        rows = re.findall(rb"^ *\d+ +[\d.]+ +[-+][\d.]+ ", self.read(), re.M)
        # The arcs' end points, rebuilt by walking the path (lines where
        # the cuts stand nearer than the nose's radius).
        x = y = 0.0
        checked = 0
        for cmd, args in re.findall(r"([MLVHA])([^MLVHA]*)", path):
            v = [float(t) for t in args.split()]
            if cmd in "ML":
                x, y = v
            elif cmd == "V":
                y = v[0]
            elif cmd == "H":
                x = v[0]
            else:
                self.assertAlmostEqual(v[0], r, delta=0.002)
                ex, ey = v[5], v[6]
                # The centre where the arc's flags put it (the large-arc
                # and sweep flags choose one of the two circles through its
                # ends), R + r from the sphere's.
                large, sweep = v[3], v[4]
                hx, hy = (x - ex) / 2, (y - ey) / 2
                half2 = hx * hx + hy * hy
                k = math.sqrt(max(0.0, (v[0] * v[0] - half2) / half2))
                k = -k if large == sweep else k
                cx, cy = k * hy + (x + ex) / 2, -k * hx + (y + ey) / 2
                self.assertLess(abs(math.hypot(cx - ox, cy - oy) - (R + r)), 0.01 * scale + 0.002)
                # Toward the axis from the arc's upper end: the nose stands
                # above the part in the drawing's height, not below it.
                self.assertLess(cy, max(y, ey) + 0.002)
                x, y = ex, ey
                checked += 1
        self.assertGreater(checked, len(rows) // 2)
        # A nose below the report's last place prints as 0.0000: still a
        # nosed report, told by its header line.
        self.run_tab("-d", "1", "-r", "0.00004", "-o", "tiny.out")
        p = subprocess.run([SPHPLOT, "tiny.out"], cwd=self.dir, capture_output=True, timeout=60)
        self.assertEqual((p.returncode, p.stderr), (0, b""))
        self.assertIn(b"Tool nose radius = 0.0000 in", self.read("tiny.out"))

    def test_sphplot_inset_of_a_nose_stays_on_the_sphere(self):
        # The inset's steps of a round-nosed tool are its nose's, as the main
        # view draws them: none of its points inside the sphere, whose arc
        # the inset draws beside them.
        if not SPHPLOT:
            self.skipTest("no sphplot given")
        for args in (("-d", "1-1/4", "-s", "1.5", "-r", "1/32", "-a", "1"),
                     ("-d", "1-1/4", "-s", "1.5", "-r", "1/32", "-a", "1", "-n", "1/2"),
                     ("--classic", "-d", "2", "-r", "0.02", "-x", "0.004")):
            with self.subTest(job=args):
                self.assertEqual(self.run_tab(*args, "-o", "nose.out")[0], 0)
                p = subprocess.run([SPHPLOT, "nose.out"], cwd=self.dir, capture_output=True,
                                   timeout=60)
                self.assertEqual(p.returncode, 0, p.stderr)
                inset = p.stdout.decode().split('<g id="inset"', 1)[1].split('id="insetmark"', 1)[0]
                sphere, steps = re.findall(r'<path d="([^"]+)"', inset)[:2]
                pts = [tuple(map(float, m)) for m in re.findall(r"([-\d.]+) ([-\d.]+)", sphere)]
                (ax, ay), (bx, by), (qx, qy) = pts[0], pts[len(pts) // 2], pts[-1]
                # The circle through three of the arc's points.
                d = 2 * (ax * (by - qy) + bx * (qy - ay) + qx * (ay - by))
                ux = ((ax * ax + ay * ay) * (by - qy) + (bx * bx + by * by) * (qy - ay)
                      + (qx * qx + qy * qy) * (ay - by)) / d
                uy = ((ax * ax + ay * ay) * (qx - bx) + (bx * bx + by * by) * (ax - qx)
                      + (qx * qx + qy * qy) * (bx - ax)) / d
                radius = math.hypot(ax - ux, ay - uy)
                self.assertRegex(steps, "[AL]")  # not the imaginary point's square steps
                # The rows' last place, on the inset's page: the most the
                # lengths as written put the drawn nose off the sphere. The
                # imaginary point's corner stands about 0.4 r inside it.
                ratio = float(re.search(r"scale ([\d.]+) : 1", inset).group(1))
                slack = 0.75e-3 * ratio * 25.4
                x = y = 0.0
                for cmd, argtext in re.findall(r"([MVHAL])([^MVHAL]*)", steps):
                    v = [float(t) for t in argtext.split()]
                    x, y = ((v[0], v[1]) if cmd in "ML" else (x, v[0]) if cmd == "V"
                            else (v[0], y) if cmd == "H" else (v[5], v[6]))
                    self.assertGreater(math.hypot(x - ux, y - uy), radius - slack, (cmd, x, y))


if __name__ == "__main__":
    args = sys.argv[1:]
    if "--windows" in args:
        WINDOWS = True
        args.remove("--windows")
    SPHTAB, SPHTURN, SPHPLOT, DATA = args[:4]
    if SPHPLOT == "-":
        SPHPLOT = None
    unittest.main(argv=sys.argv[:1], verbosity=2)
