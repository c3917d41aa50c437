"""What a packager and a library user meet: the Debian packages built with
CPack (sphturn and sphturn-dev), unpacked into a scratch root and run
there, with their hardening checked; the value facility installed with
cmake --install or from sphturn-dev and used by a small program of someone
else's, built against it with CMake and with pkg-config.

Usage: install_test.py BUILDDIR SOURCEDIR
"""
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = SOURCE = None
ANSWERS = b"\n\n\n\n"


def fixture(name):
    with open(os.path.join(SOURCE, "tests", "data", name), "rb") as f:
        return f.read()


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, timeout=300, **kw)


class Install(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sphturn-install.")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def default_job(self, binary):
        work = os.path.join(self.dir, "work")
        os.makedirs(work, exist_ok=True)
        p = subprocess.run([binary], input=ANSWERS, cwd=work, capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(p.stdout.endswith(b"\nYour data is on: SPHTURN.OUT\n"), p.stdout)
        with open(os.path.join(work, "SPHTURN.OUT"), "rb") as f:
            self.assertEqual(f.read(), fixture("angle-default.out"))

    def packages(self):
        """Both Debian packages built with CPack, sphturn's first, and
        unpacked into a scratch root; the packages and the root."""
        if not shutil.which("dpkg-deb"):
            self.skipTest("dpkg-deb is not installed: the Debian packages are not tested")
        out = os.path.join(self.dir, "out")
        run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB",
             "-B", out])
        debs = sorted(glob.glob(os.path.join(out, "*.deb")), key=lambda d: "-dev_" in d)
        self.assertEqual([os.path.basename(d).split("_")[0] for d in debs],
                         ["sphturn", "sphturn-dev"])
        root = os.path.join(self.dir, "root")
        for deb in debs:
            run(["dpkg-deb", "-x", deb, root])
        return debs, root

    def test_debian_package_installs_and_runs(self):
        debs, root = self.packages()
        fields = run(["dpkg-deb", "-f", debs[0], "Section", "Depends", "Maintainer"]).stdout
        self.assertIn(b"Section: science", fields)
        self.assertIn(b"libc6", fields)
        self.assertRegex(fields, rb"Maintainer: .+ <.+@example\.org>")
        with gzip.open(os.path.join(root, "usr/share/man/man1/sphturn.1.gz")) as f:
            self.assertTrue(f.read().startswith(b".TH SPHTURN 1"))
        self.assertTrue(os.path.exists(os.path.join(root, "usr/share/doc/sphturn/copyright")))
        if shutil.which("readelf"):
            sections = run(["readelf", "-S", os.path.join(root, "usr/bin/sphturn")]).stdout
            self.assertNotIn(b".symtab", sections, "the installed binary is not stripped")
        self.default_job(os.path.join(root, "usr/bin/sphturn"))
        drawn = subprocess.run([os.path.join(root, "usr/bin/sphplot")],
                               cwd=os.path.join(self.dir, "work"), capture_output=True, timeout=60)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        self.assertIn(b"<svg", drawn.stdout)
        with gzip.open(os.path.join(root, "usr/share/man/man1/sphtab.1.gz")) as f:
            self.assertTrue(f.read().startswith(b".TH SPHTAB 1"))
        tab = subprocess.run([os.path.join(root, "usr/bin/sphtab"), "--classic", "-d", "1", "-o", "-"],
                             capture_output=True, timeout=60)
        self.assertEqual((tab.returncode, tab.stdout), (0, fixture("angle-default.out")))

    def consumer_runs(self, binary):
        p = subprocess.run([binary], input=b"0.5\n", capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 0)
        # The facility's text and the caller's printf come out in the order
        # written.
        self.assertEqual(p.stdout, b"start\nSpeed = 1,234.5\nasking\nFeed [0.02 in/rev] ? "
                                   b"\nfeed is 0.5\n")

    def test_both_packages_build_a_consumer_both_ways(self):
        debs, root = self.packages()
        fields = run(["dpkg-deb", "-f", debs[1], "Package", "Section", "Description"]).stdout
        self.assertIn(b"Section: libdevel", fields)
        self.assertIn(b"Description: value facility of sphturn", fields)

        # Debian's hardening, as hardening-check sees it. Control-flow
        # protection is not asked: this release's C start files carry no
        # marks for it, so no program linked here can have them. sphtab
        # has no call whose buffer's size the compiler can see, so none is
        # fortified, though it is built for it (see its lintian override).
        if shutil.which("hardening-check"):
            for program, extra in (("sphturn", []), ("sphplot", []), ("sphtab", ["--nofortify"])):
                p = subprocess.run(["hardening-check", "--nocfprotection", *extra,
                                    os.path.join(root, "usr/bin", program)],
                                   capture_output=True, timeout=60)
                self.assertEqual(p.returncode, 0, p.stdout.decode())

        usr = os.path.join(root, "usr")
        # With CMake: find_package(sphturn).
        build = os.path.join(self.dir, "with-cmake")
        run(["cmake", "-S", os.path.join(SOURCE, "tests/package/consumer"), "-B", build,
             "-DCMAKE_PREFIX_PATH=" + usr])
        run(["cmake", "--build", build])
        self.consumer_runs(os.path.join(build, "consumer"))
        # With pkg-config, its paths found from the .pc file's own place.
        if not shutil.which("pkg-config"):
            self.skipTest("pkg-config is not installed")
        pcs = glob.glob(os.path.join(usr, "lib", "*", "pkgconfig", "sphturn-valueio.pc"))
        self.assertEqual(len(pcs), 1)
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.dirname(pcs[0]))
        flags = run(["pkg-config", "--cflags", "--libs", "sphturn-valueio"], env=env).stdout.split()
        self.assertIn(b"-lsphturn-valueio", flags)
        binary = os.path.join(self.dir, "with-pkg-config")
        run(["c++", "-std=c++20", os.path.join(SOURCE, "tests/package/consumer/main.cpp"), "-o",
             binary, *[f.decode() for f in flags]])
        self.consumer_runs(binary)

    def test_library_consumer_builds_against_the_install(self):
        prefix = os.path.join(self.dir, "prefix")
        run(["cmake", "--install", BUILD, "--prefix", prefix])
        self.assertTrue(os.path.exists(os.path.join(prefix, "include/sphturn/valueio/valueio.h")))
        # Nothing of the program's internals is installed with it.
        headers = [os.path.relpath(os.path.join(d, f), prefix)
                   for d, _, fs in os.walk(os.path.join(prefix, "include")) for f in fs]
        self.assertEqual(headers, ["include/sphturn/valueio/valueio.h"])
        build = os.path.join(self.dir, "consumer")
        run(["cmake", "-S", os.path.join(SOURCE, "tests/package/consumer"), "-B", build,
             "-DCMAKE_PREFIX_PATH=" + prefix])
        run(["cmake", "--build", build])
        self.consumer_runs(os.path.join(build, "consumer"))
        self.default_job(os.path.join(prefix, "bin/sphturn"))


if __name__ == "__main__":
    BUILD, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
