"""The Windows build under wine: its unit tests, the whole-program pipe
tests against sphturn.exe, the job table of tests/crossjobs.py, whose
console text, status and report must be the same bytes as the Linux
build's, and the console path in a tmux pane where tmux is installed.

Usage: wine_test.py LINUXBUILD WINDOWSBUILD SOURCEDIR
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import missing  # noqa: E402

LINUX = WINDOWS = SOURCE = None
ENV = None

def wine(*args, **kw):
    return subprocess.run(["wine", *args], env=ENV, **kw)


class Windows(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sphturn-wine.")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_unit_tests(self):
        tests = sorted(glob.glob(os.path.join(WINDOWS, "tests", "windows", "*_test.exe")))
        self.assertTrue(tests, "no unit tests were built for Windows")
        for exe in tests:
            with self.subTest(test=os.path.basename(exe)):
                p = wine(exe, capture_output=True, timeout=600, cwd=self.dir)
                self.assertEqual(p.returncode, 0, p.stdout.decode(errors="replace")[-3000:])

    def wrapper(self, program="sphturn"):
        """A script that runs program.exe under wine, for tests that take a
        program."""
        path = os.path.join(self.dir, program + "-wine")
        with open(path, "w") as f:
            f.write('#!/bin/sh\nexec wine "%s" "$@"\n' % os.path.join(WINDOWS, program + ".exe"))
        os.chmod(path, 0o755)
        return path

    def test_program_over_pipes(self):
        wrapper = self.wrapper()
        p = subprocess.run([sys.executable, os.path.join(SOURCE, "tests/calc/program_test.py"),
                            wrapper, os.path.join(SOURCE, "tests/data")], env=ENV,
                           capture_output=True, timeout=900)
        self.assertEqual(p.returncode, 0, p.stderr.decode(errors="replace")[-3000:])

    def test_sphtab(self):
        p = subprocess.run([sys.executable, os.path.join(SOURCE, "tests/tab/sphtab_test.py"),
                            self.wrapper("sphtab"), self.wrapper("sphturn"), self.wrapper("sphplot"),
                            os.path.join(SOURCE, "tests/data"), "--windows"], env=ENV,
                           capture_output=True, timeout=900)
        self.assertEqual(p.returncode, 0, p.stderr.decode(errors="replace")[-3000:])

    def test_sphtab_cuts(self):
        p = subprocess.run([sys.executable, os.path.join(SOURCE, "tests/tab/cuts_test.py"),
                            self.wrapper("sphtab")], env=ENV, capture_output=True, timeout=900)
        self.assertEqual(p.returncode, 0, p.stderr.decode(errors="replace")[-3000:])

    def test_gcode(self):
        # Every program of the G-code test's jobs, written by sphtab.exe,
        # run by this machine's rs274 and played on the bar.
        if shutil.which("rs274") is None:
            missing.skip(self, "no rs274 (Debian's linuxcnc-uspace)")
        p = subprocess.run([sys.executable, os.path.join(SOURCE, "tests/gcode/gcode_test.py"),
                            self.wrapper("sphtab")], env=ENV, capture_output=True, timeout=900)
        self.assertEqual(p.returncode, 0, p.stderr.decode(errors="replace")[-3000:])

    def test_sphplot_draws_the_same_files(self):
        """The SVG and the PDF of a report byte for byte as the Linux
        build's, and the version."""
        report = os.path.join(self.dir, "SPHTURN.OUT")
        subprocess.run([os.path.join(LINUX, "sphtab"), "-d", "1", "-r", "0.03", "-a", "3",
                        "-o", report], check=True, timeout=60)
        for name in ("drawing.svg", "drawing.pdf"):
            with self.subTest(output=name):
                mine, theirs = os.path.join(self.dir, "win-" + name), os.path.join(self.dir, name)
                p = wine(os.path.join(WINDOWS, "sphplot.exe"), "SPHTURN.OUT", "-o", "win-" + name,
                         capture_output=True, timeout=120, cwd=self.dir)
                self.assertEqual(p.returncode, 0, p.stderr)
                subprocess.run([os.path.join(LINUX, "sphplot"), report, "-o", theirs], check=True,
                               timeout=60)
                with open(mine, "rb") as a, open(theirs, "rb") as b:
                    self.assertEqual(a.read(), b.read())
        p = wine(os.path.join(WINDOWS, "sphplot.exe"), "-V", capture_output=True, timeout=120)
        self.assertEqual((p.returncode, p.stdout.replace(b"\r\n", b"\n")), (0, b"sphplot 1.0\n"))

    def test_zip_holds_one_folder_of_the_programs_and_a_readme_of_its_own(self):
        import zipfile
        out = os.path.join(self.dir, "zip")
        subprocess.run(["cpack", "--config", os.path.join(WINDOWS, "CPackConfig.cmake"), "-G", "ZIP",
                        "-B", out], check=True, capture_output=True, timeout=300)
        zips = glob.glob(os.path.join(out, "sphturn-*-win64.zip"))
        self.assertEqual(len(zips), 1, os.listdir(out))
        # Unpacked anywhere it leaves one folder, named as the zip is.
        top = os.path.basename(zips[0])[:-len(".zip")]
        self.assertRegex(top, r"^sphturn-[0-9]+\.[0-9]+(\.[0-9]+)?-win64$")
        with zipfile.ZipFile(zips[0]) as z:
            files = sorted(n for n in z.namelist() if not n.endswith("/"))
            self.assertEqual(files, [top + "/" + n for n in ("LICENSE", "README.txt", "sphplot.exe",
                                                             "sphtab.exe", "sphturn.exe")])
            readme = z.read(top + "/README.txt")
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""))  # CR LF throughout
        for program in (b"sphturn.exe", b"sphtab.exe", b"sphplot.exe", b"PowerShell",
                        b"Command Prompt"):
            self.assertIn(program, readme)
        for building in (b"cmake", b"make ", b"compile"):
            self.assertNotIn(building, readme.lower())

    def test_same_bytes_as_linux(self):
        wrapper = self.wrapper()
        sys.path.insert(0, os.path.join(SOURCE, "tests"))
        import crossjobs
        self.assertEqual(crossjobs.compare(os.path.join(LINUX, "sphturn"), wrapper, ENV, again=1), [])

    def test_console_in_tmux(self):
        if not shutil.which("tmux"):
            missing.skip(self, "tmux is not installed: the console is not driven")
        exe = os.path.join(WINDOWS, "sphturn.exe")
        env = ENV.copy()
        env.pop("TMUX", None)
        session = "sphturn-wine-%d" % os.getpid()
        tmux = lambda *a: subprocess.run(["tmux", "-L", session, *a], env=env,
                                         capture_output=True, timeout=30)

        def start(folder):
            os.mkdir(folder)
            tmux("kill-server")
            # The server killed may still be going away on the same socket:
            # a session started then fails ("server exited unexpectedly").
            for _ in range(50):
                if tmux("new-session", "-d", "-s", session, "-x", "80", "-y", "25", "-c", folder,
                        "wine %s; echo status=$?; sleep 30" % exe).returncode == 0:
                    return
                time.sleep(0.2)
            self.fail("tmux would not start a session")

        def screen(escapes=False):
            args = ["capture-pane", "-p", "-t", session] + (["-e"] if escapes else [])
            return tmux(*args).stdout.decode(errors="replace")

        def wait_for(text):
            text = text.rstrip()  # the pane's lines come without trailing blanks
            # A fresh wine prefix can take its time over a console's first
            # starts while it finishes setting itself up.
            end = time.monotonic() + 120
            while text not in screen():
                if time.monotonic() > end:
                    self.fail("never saw %r:\n%s" % (text, screen()))
                time.sleep(0.2)

        def to_mode_question():
            wait_for("Sphere diameter [1 in] ? ")
            tmux("send-keys", "-t", session, "Enter")
            wait_for("Stock diameter [1 in] ? ")
            tmux("send-keys", "-t", session, "Enter")
            wait_for("(X) step ? ")

        try:
            work = os.path.join(self.dir, "console")
            start(work)
            wait_for("Sphere diameter [1 in] ? ")
            coloured = screen(escapes=True)
            self.assertIn("42m", coloured)  # a green background
            self.assertIn("93m", coloured)  # bright yellow text
            to_mode_question()
            tmux("send-keys", "-t", session, "x")  # one key, no Enter
            wait_for("X increment [0.02 in] ? ")
            mode = [l for l in screen().splitlines() if "(X) step ?" in l][0]
            self.assertEqual(mode.rstrip(), "Constant [A]ngle step or constant (X) step ?")
            tmux("send-keys", "-t", session, "0.1", "Enter")
            wait_for("Your data is on: SPHTURN.OUT")
            wait_for("status=0")
            # The window below the last line the program wrote is the
            # console's own colours again: the shell's line after it, and
            # every cell below, with no green left.
            final = tmux("capture-pane", "-p", "-e", "-N", "-t", session).stdout.decode(errors="replace")
            before = re.search(r"((?:\x1b\[[0-9;]*m)*)status=0", final).group(1)
            self.assertRegex(before, r"\x1b\[(0|49)m", final)
            self.assertNotIn("42m", final.split("status=0", 1)[1])
            with open(os.path.join(work, "SPHTURN.OUT"), "rb") as f:
                self.assertIn(b"X increment = 0.1000 in\r\n", f.read())

            # Ctrl-C at the mode question ends the program as a break does:
            # the status of STATUS_CONTROL_C_EXIT (0xC000013A), no report.
            work = os.path.join(self.dir, "break")
            start(work)
            to_mode_question()
            tmux("send-keys", "-t", session, "C-c")
            wait_for("status=58")
            self.assertFalse(os.path.exists(os.path.join(work, "SPHTURN.OUT")))
        finally:
            tmux("kill-server")


if __name__ == "__main__":
    LINUX, WINDOWS, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
    ENV = dict(os.environ, WINEDEBUG="-all",
               WINEPREFIX=os.environ.get("WINEPREFIX", os.path.join(WINDOWS, "wineprefix")))
    # One wine server for the whole run: each start then costs little.
    subprocess.run(["wineboot", "-i"], env=ENV, capture_output=True, timeout=300)
    server = subprocess.Popen(["wineserver", "-p", "-f"], env=ENV)
    try:
        result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    finally:
        subprocess.run(["wineserver", "-k"], env=ENV, capture_output=True)
        server.wait()
    sys.exit(0 if result.wasSuccessful() else 1)
