"""What a newcomer meets on a fresh clone: the README's first screen says
what each program is for, the two commands and the packages building
needs, and where the programs land; and those commands hold: `make run`
in a copy of the tracked tree builds sphturn, sphtab and sphplot into
build/ and starts sphturn, whose report is the one the README describes.

Usage: fresh_clone_test.py SOURCEDIR   (exits 77, skipped, away from a
git checkout)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = None
SCREEN = 24  # lines: what a terminal shows of the README before scrolling


def readme():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        return f.read().split("\n")


class FreshClone(unittest.TestCase):
    def test_first_screen_says_what_a_newcomer_needs(self):
        screen = "\n".join(readme()[:SCREEN])
        for program, what in (("sphtab", "millimetres"), ("sphturn", "inches and decimals only"),
                              ("sphplot", "PDF"), ("page", "phone")):
            with self.subTest(program=program):
                items = screen.split("\n- ")[1:]  # the list of what each is for
                line = next((l for l in items if program in l.split(",")[0]), "")
                self.assertIn(what, line, "the first screen says nothing of %s" % program)
        self.assertIn("`5/8` as 5", screen)  # sphturn's trap for a metric user
        for command in ("make run", "make test"):
            self.assertRegex(screen, r"(?m)^    %s " % command)
        self.assertIn("build/sphturn", screen)
        # One short line of what building needs, each a package the full
        # list below names too.
        short = re.search(r"(?m)^    apt-get install ([^#\n]+)", screen).group(1).split()
        self.assertLessEqual(len(short), 5, short)
        full = [l for l in readme()[SCREEN:] if l.startswith("    apt-get install ")]
        self.assertEqual(len(full), 1)
        self.assertLessEqual(set(short) - {"make"}, set(full[0].split()[2:]))

    def test_make_run_builds_every_program_and_starts_sphturn(self):
        try:
            listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], capture_output=True,
                                    check=True, timeout=60).stdout
        except (OSError, subprocess.CalledProcessError):
            self.skipTest("not a git checkout: no fresh clone to make")
        clone = tempfile.mkdtemp(prefix="sphturn-clone.")
        try:
            # The tracked files as the working tree has them: a clone of
            # what is about to be committed.
            for name in filter(None, listed.decode().split("\0")):
                source = os.path.join(SOURCE, name)
                if not os.path.lexists(source):
                    continue
                os.makedirs(os.path.dirname(os.path.join(clone, name)), exist_ok=True)
                shutil.copy2(source, os.path.join(clone, name), follow_symlinks=False)
            env = dict(os.environ)
            for inherited in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "BUILD", "CMAKEFLAGS"):
                env.pop(inherited, None)
            p = subprocess.run(["make", "run", "JOBS=4"], cwd=clone, input=b"\n\n\n\n",
                               capture_output=True, env=env, timeout=1200)
            self.assertEqual(p.returncode, 0, p.stderr.decode(errors="replace")[-3000:])
            self.assertTrue(p.stdout.endswith(b"\nYour data is on: SPHTURN.OUT\n"), p.stdout[-300:])
            with open(os.path.join(clone, "SPHTURN.OUT"), "rb") as f, \
                    open(os.path.join(SOURCE, "tests", "data", "angle-default.out"), "rb") as g:
                self.assertEqual(f.read(), g.read())
            for program in ("sphturn", "sphtab", "sphplot"):
                path = os.path.join(clone, "build", program)
                self.assertTrue(os.access(path, os.X_OK), "make run left no build/" + program)
            version = subprocess.run([os.path.join(clone, "build", "sphplot"), "-V"],
                                     capture_output=True, timeout=60)
            self.assertEqual(version.returncode, 0)
            # make test is a target of the same Makefile.
            dry = subprocess.run(["make", "-n", "test"], cwd=clone, capture_output=True, env=env,
                                 timeout=300)
            self.assertEqual(dry.returncode, 0, dry.stderr)
        finally:
            shutil.rmtree(clone)


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv[1])
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
