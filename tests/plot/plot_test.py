"""sphplot on real reports: the worked examples and the largest table,
well-formed SVG, the bad inputs with their messages and statuses, the
drawing rendered by headless Chromium where it is installed, and the
README's drawing kept current.

Usage: plot_test.py SPHPLOT SPHTURN SOURCEDIR
"""
import os
import pty
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import missing  # noqa: E402

SPHPLOT = SPHTURN = SOURCE = None
SVG = "{http://www.w3.org/2000/svg}"
STEPS = (0xc0, 0x00, 0x00)  # the colour of the stepped outline
JOBS = {
    "xstep-default": b"\n\nx\n\n",
    "angle-default": b"\n\n\n\n",
    "readme": b"\n\nx\n0.1\n",
    "largest": b"1998.8\n\nx\n0.0305\n",
    "no-rows": b"1\n-1\n\n\n",
}


def png_pixels(path):
    """The width, height and rows of RGB triples of an 8-bit RGB or RGBA
    PNG, decoded with the standard library."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return shutil.which(name)
    return None


class Plot(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="sphplot.")
        cls.reports = {}
        for name, answers in JOBS.items():
            work = os.path.join(cls.dir, name)
            os.mkdir(work)
            subprocess.run([SPHTURN], input=answers, cwd=work, capture_output=True, check=True)
            cls.reports[name] = os.path.join(work, "SPHTURN.OUT")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def plot(self, *args, stdin=None, cwd=None):
        p = subprocess.run([SPHPLOT, *args], input=stdin, cwd=cwd, capture_output=True, timeout=60)
        return p.returncode, p.stdout, p.stderr.decode()

    def draw(self, name):
        status, out, err = self.plot(self.reports[name])
        self.assertEqual((status, err), (0, ""))
        return out

    def test_drawings_are_well_formed(self):
        for name in JOBS:
            with self.subTest(report=name):
                svg = ET.fromstring(self.draw(name))
                self.assertEqual(svg.tag, SVG + "svg")
                self.assertEqual(svg.get("viewBox"), "0 0 259 190")  # inside A4 and Letter, in mm
                title = svg.find(SVG + "text").text
                self.assertIn("Sphere diameter = ", title)

    def test_steps_and_numbers(self):
        svg = ET.fromstring(self.draw("readme"))
        steps = svg.find(".//*[@id='steps']")
        upper = steps.findall(SVG + "path")[0].get("d")
        self.assertEqual(upper.count("V"), 5)  # six cuts: a rise and a run after each but the first
        numbers = [t.text for t in svg.find(".//*[@id='numbers']").findall(SVG + "text")]
        self.assertEqual(numbers, ["0", "1", "2", "3", "4", "5"])

        big = self.draw("largest")
        self.assertLess(len(big), 4_000_000)
        svg = ET.fromstring(big)
        upper = svg.find(".//*[@id='steps']").findall(SVG + "path")[0].get("d")
        self.assertEqual(upper.count("V"), 32767)  # the outline stays exact
        numbers = [t.text for t in svg.find(".//*[@id='numbers']").findall(SVG + "text")]
        self.assertLess(len(numbers), 80)  # thinned so they never crowd
        self.assertEqual((numbers[0], numbers[-1]), ("0", "32767"))

    def test_no_rows_draws_stock_and_sphere(self):
        svg = ET.fromstring(self.draw("no-rows"))
        self.assertIsNotNone(svg.find(".//*[@id='nocuts']"))
        self.assertIsNone(svg.find(".//*[@id='steps']"))
        self.assertIsNotNone(svg.find(".//*[@id='sphere']"))

    def test_line_ends_input_and_output(self):
        with open(self.reports["readme"], "rb") as f:
            crlf = f.read()
        status, out, _ = self.plot("-", stdin=crlf.replace(b"\r\n", b"\n"))
        self.assertEqual((status, out), (0, self.draw("readme")))
        target = os.path.join(self.dir, "out.svg")
        status, out, _ = self.plot(self.reports["readme"], "-o", target)
        self.assertEqual((status, out), (0, b""))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), self.draw("readme"))
        # SPHTURN.OUT in the current folder by default.
        status, out, _ = self.plot(cwd=os.path.dirname(self.reports["readme"]))
        self.assertEqual((status, out), (0, self.draw("readme")))

    def test_bad_input(self):
        with open(self.reports["readme"], "rb") as f:
            good = f.read()
        cases = [
            # arguments, standard input, status, what the message holds
            (["--bogus"], None, 2, "unknown option --bogus"),
            (["a", "b"], None, 2, "more than one report"),
            (["-o"], None, 2, "-o needs a file name"),
            ([os.path.join(self.dir, "absent")], None, 1, "cannot read"),
            (["-"], b"", 1, "line 1: not a sphturn report"),
            (["-"], good.replace(b"Stock diameter", b"Stock diametre"), 1, "line 3:"),
            (["-"], good.replace(b"  3    0.300", b"  4    0.300"), 1, "line 18: expected the row of cut 3"),
            (["-"], good.replace(b"0.917", b"0.9170"), 1, "line 18:"),
            (["-"], good[:-1], 1, "ends in the middle of a line"),
            (["-"], good + b"junk\r\n", 1, "line 21:"),
            # The reader's strictness: a real needs a digit before its
            # point, each field its width, and a sign only where DX and DY
            # carry one.
            (["-"], good.replace(b"  1    0.100   +0.100", b"  1     .100   +0.100"), 1,
             "line 16: expected the row of cut 1"),
            (["-"], good.replace(b"  1    0.100   +0.100", b"  1   0.100   +0.100"), 1,
             "line 16: expected the row of cut 1"),
            (["-"], good.replace(b"  1    0.100   +0.100", b"  1   +0.100   +0.100"), 1,
             "line 16: expected the row of cut 1"),
            (["-"], good.replace(b"  1    0.100   +0.100", b"  1    0.100    0.100"), 1,
             "line 16: expected the row of cut 1"),
            ([self.dir], None, 1, "cannot read %s: Is a directory" % self.dir),
        ]
        for args, stdin, status, message in cases:
            with self.subTest(args=args, message=message):
                got, out, err = self.plot(*args, stdin=stdin)
                self.assertEqual(got, status, err)
                self.assertIn(message, err)
                self.assertTrue(err.startswith("sphplot: "), err)
                self.assertEqual(out, b"")
        status, out, _ = self.plot("--help")
        self.assertEqual(status, 0)
        self.assertIn(b"usage: sphplot", out)
        for flag in ("-V", "--version"):
            self.assertEqual(self.plot(flag), (0, b"sphplot 1.0\n", ""))
        # A wrong command line is one line, pointing to the help.
        for args in (["-q"], ["--bogus"], ["--scale", "two"], ["-o"]):
            with self.subTest(args=args):
                status, _, err = self.plot(*args)
                self.assertEqual(status, 2)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.endswith(" (sphplot --help lists the options)\n"), err)

    def test_terminal_gets_no_drawing(self):
        """On a terminal the drawing is not poured out: the program says
        to give -o, and writes nothing there; a pipe and -o still work."""
        master, slave = pty.openpty()
        try:
            p = subprocess.run([SPHPLOT, self.reports["readme"]], stdout=slave,
                               stderr=subprocess.PIPE, timeout=60)
            os.set_blocking(master, False)
            try:
                shown = os.read(master, 65536)
            except BlockingIOError:
                shown = b""
            self.assertEqual((p.returncode, shown), (2, b""))
            self.assertIn(b"give -o FILE.svg or -o FILE.pdf", p.stderr)
            target = os.path.join(self.dir, "tty.svg")
            p = subprocess.run([SPHPLOT, self.reports["readme"], "-o", target], stdout=slave,
                               stderr=subprocess.PIPE, timeout=60)
            self.assertEqual((p.returncode, p.stderr), (0, b""))
            with open(target, "rb") as f:
                self.assertEqual(f.read(), self.draw("readme"))
        finally:
            os.close(master)
            os.close(slave)

    def test_pdf_chosen_by_the_name(self):
        """-o NAME.pdf writes one landscape page of A4's and Letter's common
        size, a PDF whose cross reference finds every object."""
        for name in ("drawing.pdf", "DRAWING.PDF"):
            target = os.path.join(self.dir, name)
            status, out, err = self.plot(self.reports["readme"], "-o", target)
            self.assertEqual((status, out, err), (0, b"", ""))
            with open(target, "rb") as f:
                pdf = f.read()
            self.assertTrue(pdf.startswith(b"%PDF-1.4\n"))
            self.assertTrue(pdf.endswith(b"%%EOF\n"))
            xref = int(re.search(rb"startxref\n(\d+)\n", pdf).group(1))
            self.assertTrue(pdf[xref:].startswith(b"xref\n"))
            offsets = re.findall(rb"(\d{10}) 00000 n ", pdf[xref:])
            for number, offset in enumerate(offsets, 1):
                self.assertTrue(pdf[int(offset):].startswith(b"%d 0 obj\n" % number), number)
            self.assertIn(b"/MediaBox [0 0 792 595.276]", pdf)  # 279.4 by 210 mm
            self.assertIn(b"/BaseFont /Helvetica", pdf)
            self.assertIn(b"(Sphere diameter = 1.0000 in, Stock diameter = 1.0000 in, "
                          b"X increment = 0.1000 in) Tj", pdf)
            if shutil.which("pdfinfo"):
                info = subprocess.run(["pdfinfo", target], capture_output=True, check=True).stdout
                self.assertIn(b"Pages:           1", info)
                self.assertIn(b"Title:           Sphere diameter = 1.0000 in, Stock diameter", info)
        # The largest table's outline and its mirror image, written once.
        target = os.path.join(self.dir, "largest.pdf")
        self.assertEqual(self.plot(self.reports["largest"], "-o", target)[0], 0)
        self.assertLess(os.path.getsize(target), 1_500_000)
        # Any other name, and standard output, take SVG.
        target = os.path.join(self.dir, "drawing.pdf.svg")
        self.assertEqual(self.plot(self.reports["readme"], "-o", target)[0], 0)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), self.draw("readme"))

    def test_inputs_past_the_largest_report(self):
        # One line and status 1, never the memory running out, even where
        # little memory is allowed: a file, a device with no end, a pipe.
        import resource

        def little():
            # Not under the sanitizers, whose shadow memory alone is more.
            if "ASAN_OPTIONS" not in os.environ:
                resource.setrlimit(resource.RLIMIT_AS, (300 << 20, 300 << 20))
        big = os.path.join(self.dir, "big.out")
        with open(big, "wb") as f:
            f.truncate((64 << 20) + 1)
        for args, stdin, name in (([big], None, big), (["/dev/zero"], None, "/dev/zero"),
                                  (["-"], b"\0" * ((64 << 20) + 1), "standard input")):
            with self.subTest(input=name):
                p = subprocess.run([SPHPLOT, *args], input=stdin, capture_output=True, timeout=60,
                                   preexec_fn=little)
                self.assertEqual((p.returncode, p.stdout, p.stderr.decode()),
                                 (1, b"", "sphplot: %s: larger than any report (64 MiB)\n" % name))
        os.remove(big)

    def test_sizes_beyond_the_page_are_scaled_or_refused(self):
        # A report the program writes itself, of a sphere near the largest
        # double: drawn to scale, never with a coordinate that is not a
        # number.
        work = os.path.join(self.dir, "huge")
        os.makedirs(work, exist_ok=True)
        subprocess.run([SPHTURN], input=b"1.7e308\n\n\n\n", cwd=work, capture_output=True,
                       check=True)
        status, out, err = self.plot("SPHTURN.OUT", cwd=work)
        self.assertEqual((status, err), (0, ""))
        for bad in (b"nan", b"inf"):
            self.assertNotIn(bad, out)
        ET.fromstring(out)

    def test_output_that_fails(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with open("/dev/full", "wb") as full:
            p = subprocess.run([SPHPLOT, self.reports["readme"]], stdout=full,
                               stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(p.returncode, 1)
        self.assertIn(b"cannot write the drawing to standard output", p.stderr)
        # The file and the system's reason, for each way a write fails.
        for target, reason in (("/dev/full", "No space left on device"),
                               (self.dir, "Is a directory"),
                               (os.path.join(self.dir, "absent", "x.pdf"), "No such file or directory")):
            with self.subTest(target=target):
                status, _, err = self.plot(self.reports["readme"], "-o", target)
                self.assertEqual((status, err), (1, "sphplot: cannot write %s: %s\n" % (target, reason)))

    def test_drawing_written_whole_through_a_link(self):
        # As sphtab writes its reports: the link kept, the file it leads to
        # replaced with its mode, no temporary left, a failure leaving the
        # earlier file.
        work = tempfile.mkdtemp(dir=self.dir)
        target, link = os.path.join(work, "target.svg"), os.path.join(work, "link.svg")
        with open(target, "wb") as f:
            f.write(b"earlier")
        os.chmod(target, 0o640)
        os.symlink("target.svg", link)
        self.assertEqual(self.plot(self.reports["readme"], "-o", link), (0, b"", ""))
        self.assertEqual(os.readlink(link), "target.svg")
        with open(target, "rb") as f:
            self.assertEqual(f.read(), self.draw("readme"))
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)
        self.assertEqual(sorted(os.listdir(work)), ["link.svg", "target.svg"])
        import resource

        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        p = subprocess.run([SPHPLOT, self.reports["largest"], "-o", link], capture_output=True,
                           timeout=60, preexec_fn=limit)
        self.assertEqual((p.returncode, p.stderr.decode()),
                         (1, "sphplot: cannot write %s: File too large\n" % link))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), self.draw("readme"))
        self.assertEqual(sorted(os.listdir(work)), ["link.svg", "target.svg"])

    def test_readme_drawing_is_current(self):
        with open(os.path.join(SOURCE, "docs", "steps.svg"), "rb") as f:
            self.assertEqual(f.read(), self.draw("readme"),
                             "docs/steps.svg is stale: regenerate it with sphplot")

    def test_rendered_by_a_browser(self):
        browser = chromium()
        if not browser:
            missing.skip(self, "chromium is not installed: the drawings are not rendered")
        for name in ("xstep-default", "readme"):
            with self.subTest(report=name):
                svgfile = os.path.join(self.dir, name + ".svg")
                png = os.path.join(self.dir, name + ".png")
                with open(svgfile, "wb") as f:
                    f.write(self.draw(name))
                args = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update",
                        "--disable-sync", "--hide-scrollbars",
                        "--user-data-dir=" + os.path.join(self.dir, "profile"),
                        "--window-size=979,718", "--screenshot=" + png, "file://" + svgfile]
                if hasattr(os, "geteuid") and os.geteuid() == 0:
                    args.insert(1, "--no-sandbox")
                subprocess.run(args, capture_output=True, timeout=120, check=True)
                width, height, rows = png_pixels(png)
                dark = sum(1 for row in rows[::4] for p in row[::4] if sum(p) < 384)
                self.assertGreater(dark, 200, "the picture is blank")
                steps = ET.parse(svgfile).getroot().find(".//*[@id='steps']")
                px = width / 259.0  # pixels a millimetre
                for where in ("data-first", "data-last"):
                    x, y = (float(v) * px for v in steps.get(where).split())
                    near = [rows[j][i] for j in range(int(y) - 4, int(y) + 5)
                            for i in range(int(x) - 4, int(x) + 5)
                            if 0 <= i < width and 0 <= j < height]
                    hits = [p for p in near if p[0] > 150 and p[1] < 80 and p[2] < 80]
                    self.assertTrue(hits, "no step outline at the %s step" % where[5:])


if __name__ == "__main__":
    SPHPLOT, SPHTURN, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1], verbosity=2)
