"""sphplot's drawings as a browser lays them out: for a table of jobs (1 to
32768 rows, tiny to huge balls, stock from thinner than the sphere to
twelve times wider, millimetres, a round nose), no cut number's box meets
another text's or any line but its own leader, by the browser's own
geometry of the texts; the part fills the page at a stated scale; steps
finer than a millimetre get an inset; and --scale 1 printed to PDF on A4
and on Letter makes a scale bar of its true length.

Usage: layout_test.py SPHPLOT SPHTAB SOURCEDIR   (exits 77, skipped,
without Selenium, Chromium and its driver, or poppler's pdftoppm)
"""
import base64
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
except ImportError:
    print("python3-selenium is not installed: layout tests skipped")
    sys.exit(77)

SPHPLOT = SPHTAB = SOURCE = None
SVG = "{http://www.w3.org/2000/svg}"

JOBS = {
    "one row": ("-d", "1", "-x", "0.6"),
    "1 in at 90 degrees": ("-d", "1", "-a", "90"),
    "the defaults": ("-d", "1"),
    "151 rows": ("-d", "1", "-a", "0.6"),
    "1.25 in at 5": ("-d", "1.25", "-a", "5"),
    "0.1 in ball": ("-d", "0.1", "-a", "5"),
    "30 in ball": ("-d", "30", "-a", "5"),
    "thinner stock": ("-d", "1", "-s", "0.8", "-x", "0.02"),
    "twelve times wider": ("-d", "1", "-s", "12", "-x", "0.02"),
    "small ball, large bar": ("-d", "0.25", "-s", "3"),
    # sphturn's table: its first row is not the centreline cut, whose nose
    # starts left of the end face (a drawing the outline's own case covers).
    "a round nose": ("--classic", "-d", "1", "-r", "0.05", "-x", "0.05"),
    "millimetres": ("-u", "mm", "-d", "30", "-s", "32", "-x", "0.5"),
    "the largest table": ("-d", "1998.8", "-x", "0.0305"),
}

# What the browser says of every text's box and every line's shape; paths
# with arcs are sampled along their length.
GEOMETRY = """
const out = {texts: [], paths: [], circles: [], rects: [], samples: [], mirror: null};
for (const t of document.querySelectorAll('text')) {
  const b = t.getBBox();
  out.texts.push([t.getAttribute('class'), t.dataset.cut || null, b.x, b.y, b.width, b.height]);
}
for (const p of document.querySelectorAll('path')) {
  const d = p.getAttribute('d');
  const own = p.getAttribute('class') === 'leader' ? p.dataset.cut : null;
  if (/[Aa]/.test(d)) {
    const n = p.getTotalLength(), pts = [];
    for (let s = 0; s <= n; s += 0.1) { const q = p.getPointAtLength(s); pts.push([q.x, q.y]); }
    out.samples.push([p.id, pts]);
  } else {
    out.paths.push([p.id, own, d]);
  }
}
for (const c of document.querySelectorAll('circle'))
  out.circles.push([+c.getAttribute('cx'), +c.getAttribute('cy'), +c.getAttribute('r')]);
for (const r of document.querySelectorAll('rect')) {
  if (r.closest('clipPath') || r.getAttribute('width') === '100%') continue;
  out.rects.push([+r.getAttribute('x'), +r.getAttribute('y'), +r.getAttribute('width'), +r.getAttribute('height')]);
}
const u = document.querySelector('use');
if (u) out.mirror = u.getAttribute('transform');
return out;
"""


def segments(d):
    """The straight segments of a path of M, L, H and V (absolute)."""
    segs, x, y = [], 0.0, 0.0
    for cmd, args in re.findall(r"([MLHV])([^MLHV]*)", d):
        v = [float(t) for t in args.replace(",", " ").split()]
        if cmd == "M":
            x, y = v[0], v[1]
            continue
        nx, ny = (v[0], v[1]) if cmd == "L" else (v[0], y) if cmd == "H" else (x, v[0])
        segs.append((x, y, nx, ny))
        x, y = nx, ny
    return segs


def meets(seg, box):
    """Whether a segment meets an axis-aligned box (Liang and Barsky)."""
    x1, y1, x2, y2 = seg
    bx, by, bw, bh = box
    t0, t1 = 0.0, 1.0
    dx, dy = x2 - x1, y2 - y1
    for p, q in ((-dx, x1 - bx), (dx, bx + bw - x1), (-dy, y1 - by), (dy, by + bh - y1)):
        if p == 0:
            if q < 0:
                return False
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return False
    return True


def overlap(a, b):
    return not (a[0] + a[2] <= b[0] or b[0] + b[2] <= a[0] or a[1] + a[3] <= b[1] or b[1] + b[3] <= a[1])


def inside(pt, box):
    return box[0] <= pt[0] <= box[0] + box[2] and box[1] <= pt[1] <= box[1] + box[3]


def circle_meets(c, box):
    cx, cy, r = c
    nearest = math.hypot(max(box[0] - cx, 0, cx - box[0] - box[2]), max(box[1] - cy, 0, cy - box[1] - box[3]))
    farthest = max(math.hypot(x - cx, y - cy) for x in (box[0], box[0] + box[2])
                   for y in (box[1], box[1] + box[3]))
    return nearest <= r <= farthest


class Layout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="sphplot-layout.")
        options = Options()
        options.binary_location = shutil.which("chromium")
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
            options.add_argument(arg)
        cls.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.dir)

    def drawing(self, name, args, *plot):
        folder = os.path.join(self.dir, re.sub(r"\W+", "-", name))
        os.makedirs(folder, exist_ok=True)
        report = os.path.join(folder, "SPHTURN.OUT")
        subprocess.run([SPHTAB, *args, "-o", report], check=True, timeout=60)
        svg = os.path.join(folder, "drawing.svg")
        p = subprocess.run([SPHPLOT, report, "-o", svg, *plot], capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        return svg

    def test_no_number_meets_another_text_or_a_line(self):
        for name, args in JOBS.items():
            with self.subTest(job=name):
                svg = self.drawing(name, args)
                self.driver.get("file://" + svg)
                g = self.driver.execute_script(GEOMETRY)
                lines = []  # (owner, segment)
                for pid, own, d in g["paths"]:
                    segs = segments(d)
                    lines += [(own, s) for s in segs]
                    if pid == "outline" and g["mirror"]:
                        a, b, c, dd, e, f = map(float, re.findall(r"[-\d.]+", g["mirror"]))
                        lines += [(own, (a * x1 + c * y1 + e, b * x1 + dd * y1 + f,
                                         a * x2 + c * y2 + e, b * x2 + dd * y2 + f))
                                  for x1, y1, x2, y2 in segs]
                for x, y, w, h in g["rects"]:
                    lines += [(None, s) for s in ((x, y, x + w, y), (x + w, y, x + w, y + h),
                                                  (x, y + h, x + w, y + h), (x, y, x, y + h))]
                cuts = [t for t in g["texts"] if t[0] == "cut"]
                self.assertTrue(cuts)
                self.assertEqual(cuts[0][1], "0")  # the first is always numbered
                for kind, cut, x, y, w, h in cuts:
                    box = (x, y, w, h)
                    for other in g["texts"]:
                        if other[1] != cut or other[0] != kind:
                            self.assertFalse(overlap(box, other[2:]), "%s: %s meets text %r" % (name, cut, other))
                    for own, seg in lines:
                        if own != cut:
                            self.assertFalse(meets(seg, box), "%s: %s meets a line %r" % (name, cut, seg))
                    for c in g["circles"]:
                        self.assertFalse(circle_meets(c, box), "%s: %s meets a circle" % (name, cut))
                    for pid, pts in g["samples"]:
                        self.assertFalse(any(inside(p, box) for p in pts),
                                         "%s: %s meets %s" % (name, cut, pid))
                # The last is always numbered too.
                root = ET.parse(svg).getroot()
                with open(os.path.join(os.path.dirname(svg), "SPHTURN.OUT"), "rb") as f:
                    rows = [l for l in f.read().split(b"\r\n") if re.match(rb"^ *\d+ ", l)]
                self.assertEqual(cuts[-1][1], rows[-1].split()[0].decode())
                every = int(root.find(".//*[@id='numbers']").get("data-every"))
                if every > 1:
                    legend = "".join(t.text or "" for t in root.find(".//*[@id='legend']").iter(SVG + "text"))
                    self.assertIn("numbered, and the last", legend)

    def test_part_fills_the_page_at_a_stated_scale(self):
        for name in ("small ball, large bar", "the defaults", "30 in ball", "the largest table"):
            with self.subTest(job=name):
                root = ET.parse(self.drawing(name, JOBS[name])).getroot()
                ratio = root.find(".//*[@id='ratio']").text
                self.assertRegex(ratio, r"^Scale (\d+(\.\d+)? : 1|1 : \d+(\.\d+)?)$")
                sphere = root.find(".//*[@id='sphere']")
                # The ball takes most of the view's height.
                self.assertGreater(2 * float(sphere.get("r")), 80, name)
        # A bar much wider than the ball is drawn broken, not the ball shrunk.
        root = ET.parse(self.drawing("wide", JOBS["twelve times wider"])).getroot()
        self.assertTrue(root.findall(".//*[@class='break']"))
        self.assertIsNotNone(root.find(".//*[@id='chuckbreak']"))

    def test_inset_where_steps_are_finer_than_a_millimetre(self):
        root = ET.parse(self.drawing("largest", JOBS["the largest table"])).getroot()
        inset = root.find(".//*[@id='inset']")
        self.assertIsNotNone(inset)
        first, last = int(inset.get("data-first")), int(inset.get("data-last"))
        self.assertEqual(last - first, 5)
        root = ET.parse(self.drawing("defaults", JOBS["the defaults"])).getroot()
        self.assertIsNone(root.find(".//*[@id='inset']"))

    def test_no_sphere_is_said_and_no_error(self):
        folder = os.path.join(self.dir, "nosphere")
        os.makedirs(folder)
        p = subprocess.run([SPHTAB, "-d", "1", "-o", "-"], capture_output=True, check=True)
        report = p.stdout.replace(b"Sphere diameter = 1.0000 in", b"Sphere diameter = -1.0000 in")
        p = subprocess.run([SPHPLOT, "-"], input=report, capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        root = ET.fromstring(p.stdout)
        self.assertIsNone(root.find(".//*[@id='sphere']"))
        self.assertIn("No sphere", root.find(".//*[@id='nosphere']").text)

    def test_true_scale_printed_on_a4_and_letter(self):
        if not shutil.which("pdftoppm"):
            self.skipTest("pdftoppm (poppler-utils) is not installed")
        sys.path.insert(0, os.path.join(SOURCE, "tests", "plot"))
        from plot_test import png_pixels
        for name, args, bar in (("inches", ("-d", "1", "-x", "0.05"), 25.4),
                                ("millimetres", ("-u", "mm", "-d", "25", "-x", "1"), 10.0)):
            svg = self.drawing("scale " + name, args, "--scale", "1")
            root = ET.parse(svg).getroot()
            self.assertEqual(root.find(".//*[@id='ratio']").text, "Scale 1 : 1")
            self.assertAlmostEqual(float(root.find(".//*[@id='scalebar']").get("data-length")), bar)
            for paper, (w, h) in (("A4", (8.27, 11.69)), ("Letter", (8.5, 11.0))):
                with self.subTest(units=name, paper=paper):
                    self.driver.get("file://" + svg)
                    pdf = self.driver.execute_cdp_cmd("Page.printToPDF", {
                        "landscape": True, "paperWidth": w, "paperHeight": h, "scale": 1,
                        "marginTop": 0.4, "marginBottom": 0.4, "marginLeft": 0.4, "marginRight": 0.4,
                        "printBackground": True, "preferCSSPageSize": False})
                    path = os.path.join(self.dir, "%s-%s.pdf" % (name, paper))
                    with open(path, "wb") as f:
                        f.write(base64.b64decode(pdf["data"]))
                    prefix = path[:-4]
                    subprocess.run(["pdftoppm", "-r", "200", "-png", path, prefix], check=True)
                    pages = sorted(f for f in os.listdir(self.dir)
                                   if f.startswith(os.path.basename(prefix)) and f.endswith(".png"))
                    self.assertEqual(len(pages), 1, "the drawing takes more than one page")
                    width, height, rows = png_pixels(os.path.join(self.dir, pages[0]))
                    self.assertAlmostEqual(width / 200 * 25.4, h * 25.4, delta=1)  # landscape
                    blue = [x for row in rows for x, p in enumerate(row)
                            if p[2] > 150 and p[0] < 90 and p[1] < 120]
                    length = (max(blue) - min(blue) + 1) / 200 * 25.4
                    self.assertAlmostEqual(length, bar, delta=bar * 0.01)
                    ink = [x for row in rows[::4] for x, p in enumerate(row) if sum(p) < 600]
                    self.assertGreater((max(ink) - min(ink)) / width, 0.75, "the drawing is small")

    def test_scale_that_does_not_fit_is_refused(self):
        folder = os.path.join(self.dir, "toobig")
        os.makedirs(folder)
        report = os.path.join(folder, "SPHTURN.OUT")
        subprocess.run([SPHTAB, "-d", "30", "-o", report], check=True)
        p = subprocess.run([SPHPLOT, report, "--scale", "1"], capture_output=True, timeout=60)
        self.assertEqual((p.returncode, p.stdout), (1, b""))
        self.assertRegex(p.stderr.decode(), r"at 1 : 1 the drawing does not fit the page; the largest "
                                            r"scale that fits is 1 : \d+(\.\d+)?\n$")
        p = subprocess.run([SPHPLOT, report, "--scale", "two"], capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 2)
        self.assertIn("is not a ratio", p.stderr.decode())


if __name__ == "__main__":
    SPHPLOT, SPHTAB, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
    if not shutil.which("chromium") or not shutil.which("chromedriver"):
        print("Chromium or its driver is not installed: layout tests skipped")
        sys.exit(77)
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
