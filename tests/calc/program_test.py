"""The whole program over pipes, as a script would drive it: the transcript
and the report to the byte, the refusals and their exit statuses.

Usage: program_test.py SPHTURN DATADIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = DATA = None

TITLE = "INCREMENTAL SPHERE SHAPING ON LATHE\n\n"
MODE = "Constant [A]ngle step or constant (X) step ? \n"
CLOSING = "\nYour data is on: SPHTURN.OUT\n"
EARLIER = b"an earlier report\r\n"


def fixture(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


class Program(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sphturn.")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_with(self, answers, args=()):
        p = subprocess.run([BINARY, *args], input=answers.encode(), cwd=self.dir,
                           capture_output=True, timeout=60)
        return p.returncode, p.stdout.decode(), p.stderr.decode()

    def report(self):
        with open(os.path.join(self.dir, "SPHTURN.OUT"), "rb") as f:
            return f.read()

    def rows(self):
        return self.report().split(b"\r\n")[14:-1]

    def refused(self, answers):
        """Runs a job that must be refused: exit 1, an earlier report left
        as it was. Returns standard output and standard error."""
        with open(os.path.join(self.dir, "SPHTURN.OUT"), "wb") as f:
            f.write(EARLIER)
        status, out, err = self.run_with(answers)
        self.assertEqual(status, 1)
        self.assertEqual(self.report(), EARLIER)
        return out, err

    def test_dialogues(self):
        angle = (TITLE + "Sphere diameter [1 in] ? Stock diameter [1 in] ? " + MODE
                 + "Angular increment [5 deg] ? " + CLOSING)
        xstep = (TITLE + "Sphere diameter [1 in] ? Stock diameter [1 in] ? " + MODE
                 + "X increment [0.02 in] ? " + CLOSING)
        cases = [
            # answers, transcript, report
            ("\n\n\n\n", angle, fixture("angle-default.out")),
            ("\n\na\n\n", angle, fixture("angle-default.out")),
            ("", angle, fixture("angle-default.out")),           # end of input at once
            ("\r\n\r\n\r\n\r\n", angle, fixture("angle-default.out")),
            ("\n\nX\n\n", xstep, fixture("xstep-default.out")),
            ("\n\nx\n0.02\n", xstep, fixture("xstep-default.out")),
        ]
        for answers, transcript, report in cases:
            with self.subTest(answers=answers):
                status, out, err = self.run_with(answers)
                self.assertEqual((status, out, err), (0, transcript, ""))
                self.assertEqual(self.report(), report)

    def test_answers_reach_the_report(self):
        status, out, _ = self.run_with("2\n\n\n\n")
        self.assertEqual(status, 0)
        self.assertIn("Stock diameter [2 in] ? ", out)  # the default follows the answer
        self.assertIn(b"Sphere diameter = 2.0000 in\r\nStock diameter = 2.0000 in\r\n",
                      self.report())

        status, out, _ = self.run_with("\n\nx\n0.0625\n")
        rows = self.rows()
        self.assertEqual(len(rows), 9)
        self.assertEqual(rows[1], b"  1    0.063   +0.063    0.258   -0.242    0.484")
        self.assertEqual(rows[8][:10], b"  8    0.5")

        # The mode key is the first character of its line and takes the
        # whole line with it; 7 on the next line is the increment.
        for answers in ("1\n1\n\n7\n", "\n\na\n7\n", "\n\n\xc3\xa9\n7\n",
                        "\n\na7\n7\n", "\n\n\r7\r"):
            with self.subTest(answers=answers):
                status, out, _ = self.run_with(answers)
                self.assertEqual(len(self.rows()), 13)
        status, out, _ = self.run_with("\n\nx0.05\n")
        self.assertIn(b"X increment = 0.0200 in\r\n", self.report())

        # A carriage return alone ends an answer as a line feed does.
        status, out, _ = self.run_with("2\r3\rx\r0.1\r")
        self.assertEqual(status, 0)
        self.assertIn(b"Sphere diameter = 2.0000 in\r\nStock diameter = 3.0000 in\r\n"
                      b"X increment = 0.1000 in\r\n", self.report())

    def test_stock_other_than_the_sphere(self):
        cases = [
            # answers, rows, the header's stock line, the last row
            ("1\n0.8\nx\n\n", 11, b"Stock diameter = 0.8000 in",
             b" 10    0.200   +0.020    0.000   -0.016    0.800"),
            ("1\n0.8\n\n\n", 11, b"Stock diameter = 0.8000 in",
             b" 10    0.179   +0.032    0.017   -0.029    0.766"),
            ("1\n2\nx\n\n", 25, b"Stock diameter = 2.0000 in",
             b" 24    0.480   +0.020    0.500   -0.001    0.999"),
        ]
        for answers, count, stock, last in cases:
            with self.subTest(answers=answers):
                status, out, _ = self.run_with(answers)
                self.assertEqual(status, 0)
                self.assertIn(stock + b"\r\n", self.report())
                self.assertEqual(len(self.rows()), count)
                self.assertEqual(self.rows()[-1], last)

    def test_input_in_several_writes(self):
        # A line end in a later write than its line, the LF of a CR LF
        # after a pause, and a pause between the mode key and the answer.
        pieces = [b"1.5", b"\r", b"\n2\r", b"\nx", b"\n", b"0.05", b"\n"]
        p = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             cwd=self.dir)
        for piece in pieces:
            p.stdin.write(piece)
            p.stdin.flush()
            time.sleep(0.05)
        p.stdin.close()
        out = p.stdout.read().decode()
        self.assertEqual(p.wait(timeout=60), 0)
        self.assertIn("X increment [0.02 in] ? \nYour data", out)
        self.assertIn(b"Sphere diameter = 1.5000 in\r\nStock diameter = 2.0000 in\r\n"
                      b"X increment = 0.0500 in\r\n", self.report())

    def test_arguments_are_ignored(self):
        status, out, _ = self.run_with("\n\n\n\n", args=["--help", "SPHTURN.OUT", "-x"])
        self.assertEqual(status, 0)
        self.assertEqual(self.report(), fixture("angle-default.out"))

    def test_a_negative_sphere_is_an_empty_table(self):
        # The dialogue takes any number; a negative sphere has no row to
        # cut, whatever the increment, and its report is the header alone.
        legend = (b"N = cut number\r\nXF = axial (along lathe bed) position of tool\r\n"
                  b"DX = increment in x from last cut\r\nYF = depth of cut\r\n"
                  b"DY = increment in y from last cut\r\n"
                  b"WD = work diameter resulting from depth of cut YF\r\n\r\n"
                  b"  N       XF       DX       YF       DY       WD\r\n\r\n")
        cases = [
            ("-1\n\nx\n1e-320\n", b"X increment = 0.0000 in"),
            ("-1\n\nx\n0.02\n", b"X increment = 0.0200 in"),
            ("-1\n\n\n\n", b"Angular increment = 5.0000 deg"),
        ]
        for answers, increment in cases:
            with self.subTest(answers=answers):
                status, out, err = self.run_with(answers)
                self.assertEqual((status, err), (0, ""))
                self.assertTrue(out.endswith(CLOSING), out)
                self.assertEqual(self.report(),
                                 b"Incremental Sphere Turning Data\r\nSphere diameter = -1.0000 in\r\n"
                                 b"Stock diameter = -1.0000 in\r\n" + increment + b"\r\n\r\n" + legend)

    def test_refused_jobs_leave_the_earlier_report(self):
        cases = [
            ("\n\nx\n0\n", "INCREMENT MUST BE GREATER THAN ZERO\n"),
            ("\n\na\n-5\n", "INCREMENT MUST BE GREATER THAN ZERO\n"),
            ("\n\nx\n0.00001\n", "TOO MANY CUTS: USE A LARGER INCREMENT\n"),
            # A step too small to move the position counts as too many too.
            ("\n\nx\n1e-30\n", "TOO MANY CUTS: USE A LARGER INCREMENT\n"),
            # With extended intermediates the square does not overflow: the
            # table is merely too long.
            ("1e200\n\nx\n0.02\n", "TOO MANY CUTS: USE A LARGER INCREMENT\n"),
        ]
        for answers, message in cases:
            with self.subTest(answers=answers):
                out, err = self.refused(answers)
                self.assertTrue(out.endswith("? \n" + message) or out.endswith("? " + message), out)
                self.assertEqual(err, "")

    def test_floating_point_errors(self):
        cases = [
            ("inf\n\n\n\n", "overflow"),
            ("1e400\n\n\n\n", "overflow"),      # reads as inf
            ("\nnan\n\n\n", "invalid operation"),
            ("\n\nx\ninf\n", "overflow"),
            # The square root's argument overflows when rounded to double.
            ("1e200\n\nx\n1e199\n", "overflow"),
        ]
        for answers, what in cases:
            with self.subTest(answers=answers):
                out, err = self.refused(answers)
                self.assertTrue(err.startswith("sphturn: floating-point error: " + what), err)
                self.assertEqual(err.count("\n"), 1)
                self.assertNotIn("Your data", out)

    def test_report_that_cannot_be_created(self):
        os.mkdir(os.path.join(self.dir, "SPHTURN.OUT"))
        status, out, err = self.run_with("\n\n\n\n")
        self.assertEqual(status, 1)
        self.assertTrue(out.endswith("Angular increment [5 deg] ? "
                                     "FAILED TO OPEN OUTPUT FILE: SPHTURN.OUT\n"), out)
        self.assertNotIn("\a", out)  # no bell into a pipe
        self.assertEqual(err, "")

    def test_report_that_cannot_be_written(self):
        os.symlink("/dev/full", os.path.join(self.dir, "SPHTURN.OUT"))
        status, out, err = self.run_with("\n\n\n\n")
        self.assertEqual(status, 1)
        self.assertTrue(out.endswith("FAILED TO WRITE OUTPUT FILE: SPHTURN.OUT\n"), out)
        self.assertNotIn("Your data", out)


if __name__ == "__main__":
    BINARY, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
