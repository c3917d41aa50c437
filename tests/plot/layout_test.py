"""sphplot's drawings as a browser lays them out: for a table of jobs (1 to
32768 rows, tiny to huge balls, stock from thinner than the sphere to
twelve times wider, millimetres, a round nose), no cut number's box meets
another text's or any line but its own leader, by the browser's own
geometry of the texts; the part fills the page at a stated scale; steps
finer than a millimetre get an inset at a scale of the same series;
numbers are thinned by round steps; the outline never starts before the
bar's end face; the dimensions state the sphere, the stock and the
equator's XF; the whole ball (sharp, round-nosed and square-ended tools,
thin stock, a neck as small as a step) is drawn as its cuts leave it, by
an independent model of the tool's shape at each row, nowhere inside the
sphere, its far half the near half's mirror for a sharp tool, with its
neck's and part-off's dimensions clear of every other text and line; and
--scale 1, printed to PDF by Chromium on A4 and on
Letter or with its defaults, or written as a PDF by sphplot itself, makes
a scale bar of its true length.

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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import missing  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
except ImportError:
    missing.skip_all("python3-selenium is not installed: layout tests skipped")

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
    # Its first nose's centre stands before the end face.
    "the page's nose job": ("-d", "1", "-s", "1.25", "-r", "0.03", "-a", "3"),
    "millimetres": ("-u", "mm", "-d", "30", "-s", "32", "-x", "0.5"),
    "the largest table": ("-d", "1998.8", "-x", "0.0305"),
}
# The whole ball, down to a neck: a sharp tool, a round nose, a square-ended
# tool with and without a nose, millimetres, angle and X steps, thin stock,
# passes, and a neck as small as a step.
WHOLE = {
    "whole ball, sharp": ("-d", "1", "-s", "1.2", "-a", "10", "--neck", "0.5"),
    "whole ball, a round nose": ("-d", "1", "-s", "1.25", "-r", "0.03", "-a", "3", "--neck", "0.4"),
    "whole ball, a square-ended tool": ("-d", "1", "-s", "1.2", "-w", "0.1", "-a", "5", "--neck", "0.5"),
    "whole ball, width and nose, X steps": ("-d", "1", "-w", "0.125", "-r", "0.02", "-x", "0.05",
                                            "--neck", "0.3", "--max-depth", "0.1"),
    "whole ball, millimetres": ("-u", "mm", "-d", "30", "-s", "32", "-x", "0.5", "-r", "0.4",
                                "--neck", "12"),
    "whole ball, thin stock": ("-d", "1", "-s", "0.8", "-r", "0.03", "-a", "10", "--neck", "0.3"),
    "whole ball, a neck as small as a step": ("-d", "1", "-a", "5", "--neck", "0.09"),
    "whole ball, short neck, large": ("-d", "1", "-a", "30", "-w", "0.1", "-r", "0.02", "--neck", "0.9"),
    "whole ball, fine steps": ("-u", "mm", "-d", "50", "-x", "0.2", "--neck", "20"),
}
JOBS.update(WHOLE)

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


ROUND_STEPS = (1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000)
# The draughtsman's series every stated scale is taken from.
ENLARGE = (1, 1.25, 1.5, 2, 2.5, 3, 3.75, 4, 5, 6, 7.5, 8)
REDUCE = (1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8)


def in_series(text):
    """Whether "4 : 1" or "1 : 400" is a scale of the series."""
    a, b = (float(t) for t in text.split(" : "))
    if a != 1 and b != 1:
        return False
    n, table = (a, ENLARGE) if b == 1 else (b, REDUCE)
    decade = 10 ** math.floor(math.log10(n) + 1e-12)
    return any(abs(n - m * decade) <= 1e-9 * n for m in table)


def read_job(report):
    """The job and the cuts' rows (passes left out) of a machinist's report."""
    with open(report, "rb") as f:
        text = f.read().decode().replace("\r\n", "\n")
    def header(name, otherwise=0.0):
        m = re.search(r"^%s = ([-\d.]+)" % name, text, re.M)
        return float(m.group(1)) if m else otherwise
    rows = [[float(t) for t in l.split()] for l in text.split("\n") if re.match(r"^ *\d+ ", l)]
    far = re.search(r"^From cut (\d+) on", text, re.M)
    farfrom = int(far.group(1)) if far else len(rows)
    part = re.search(r"Part off in the neck at XF ([\d.]+)", text)
    partoff = float(part.group(1)) if part else None
    return {"R": header("Sphere diameter") / 2, "S": header("Stock diameter") / 2,
            "r": header("Tool nose radius"), "width": header("Tool width"),
            "neck": header("Neck diameter"), "rows": rows, "farfrom": farfrom,
            "partoff": partoff, "mm": 1 if "Sphere diameter" in text and " mm\n" in text else 25.4}


def left_by_cuts(job, x):
    """The radius the cuts leave at x, worked out from the tool's shape: a
    near cut takes all from the end face to its XF above its YF, the
    chuck-side corner rounded by the nose; a far cut (and the neck's)
    from its tailstock side, W back from XF, to the neck's end, both
    corners rounded."""
    r, rows, farfrom = job["r"], job["rows"], job["farfrom"]
    W = job["width"] if job["width"] > 0 else 2 * r
    end = rows[-1][1] if farfrom < len(rows) else None
    left = job["S"]

    def arc(cx, cy):
        return cy - math.sqrt(max(0.0, r * r - (x - cx) ** 2))
    for i, (n, xf, dx, yf, dy, wd) in enumerate(rows):
        y = wd / 2
        if i < farfrom:
            if x <= xf:
                left = min(left, y if x <= xf - r else arc(xf - r, y + r))
        elif xf - W <= x <= end:
            f = y
            if x < xf - W + r:
                f = max(f, arc(xf - W + r, y + r))
            if x > end - r:
                f = max(f, arc(end - r, y + r))
            left = min(left, f)
    return left


def bar_length(pdf, folder, dpi=200):
    """The page's size and the scale bar's length, in mm, of a PDF's only
    page, as pdftoppm rasterises it."""
    sys.path.insert(0, os.path.join(SOURCE, "tests", "plot"))
    from plot_test import png_pixels
    prefix = pdf[:-4]
    subprocess.run(["pdftoppm", "-r", str(dpi), "-png", pdf, prefix], check=True)
    pages = sorted(f for f in os.listdir(folder)
                   if f.startswith(os.path.basename(prefix) + "-") and f.endswith(".png"))
    width, height, rows = png_pixels(os.path.join(folder, pages[0]))
    blue = [x for row in rows for x, p in enumerate(row) if p[2] > 150 and p[0] < 90 and p[1] < 120]
    ink = [x for row in rows[::4] for x, p in enumerate(row) if sum(p) < 600]
    mm = 25.4 / dpi
    return (len(pages), width * mm, height * mm, (max(blue) - min(blue) + 1) * mm,
            (max(ink) - min(ink)) / width)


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
                # Thinned by a round step, keeping its multiples and the last.
                self.assertIn(every, ROUND_STEPS)
                numbered = [int(c[1]) for c in cuts]
                self.assertTrue(all(n % every == 0 for n in numbered[:-1]), numbered)
                if every > 1:
                    legend = "".join(t.text or "" for t in root.find(".//*[@id='legend']").iter(SVG + "text"))
                    self.assertIn("numbered, and the last", legend)

    def world(self, svg):
        """The drawing's outline above the axis in the report's units: its
        straight segments and the points along its arcs."""
        root = ET.parse(svg).getroot()
        face = float(re.search(r"H([-\d.]+)V", root.find(".//*[@id='stock']/*").get("d")).group(1))
        axis = float(re.search(r"M[-\d.]+ ([-\d.]+)H", root.find(".//*[@id='axis']").get("d")).group(1))
        a, b = (float(t) for t in root.find(".//*[@id='ratio']").text[6:].split(" : "))
        self.driver.get("file://" + svg)
        g = self.driver.execute_script(GEOMETRY)
        return root, face, axis, a / b, g

    def test_whole_ball_outline_is_what_the_cuts_leave(self):
        # Along the bed, the outline drawn stands where the tool's shape,
        # put at each row's XF and YF, leaves the part; and nowhere inside
        # the sphere but on the bar's own surface. The near half alone too,
        # with noses whose cuts near the pole stand closer than their radius.
        jobs = dict(WHOLE)
        jobs.update({"near half, a nose": JOBS["the page's nose job"],
                     "near half, a large nose": ("-d", "1", "-r", "0.2", "-a", "2"),
                     "near half, thin stock, a nose": ("-d", "1", "-s", "0.8", "-r", "0.05", "-a", "5")})
        for name, args in jobs.items():
            with self.subTest(job=name):
                svg = self.drawing(name, args)
                job = read_job(os.path.join(os.path.dirname(svg), "SPHTURN.OUT"))
                root, face, axis, ratio, g = self.world(svg)
                s = ratio * job["mm"]
                tow = lambda px, py: ((px - face) / s, (axis - py) / s)
                segs = []
                for pid, pts in g["samples"]:
                    if pid == "outline":
                        segs += [tow(*p) + tow(*q) for p, q in zip(pts, pts[1:])]
                for pid, _, d in g["paths"]:
                    if pid == "outline":
                        segs += [tow(x1, y1) + tow(x2, y2) for x1, y1, x2, y2 in segments(d)]
                self.assertTrue(segs)
                R, tol = job["R"], 0.0008 + 0.01 / s
                for x1, y1, x2, y2 in segs:
                    for t in (0, 0.5, 1):
                        x, y = x1 + t * (x2 - x1), y1 + t * (y2 - y1)
                        if y >= job["S"] - tol:
                            continue
                        self.assertGreaterEqual(math.hypot(x - R, y), R - tol, "%s: inside at %r" % (name, (x, y)))
                r, W = job["r"], job["width"] if job["width"] > 0 else 2 * job["r"]
                edges = sorted({e for row in job["rows"] for xf in (row[1], row[1] - W)
                                for e in (xf, xf - r, xf + r)} | {job["rows"][-1][1] - r})
                end = job["rows"][-1][1] if job["partoff"] else job["rows"][-1][1] - r
                checked = 0
                for k in range(1, 600):
                    x = end * k / 600
                    if min(abs(x - e) for e in edges) < 0.12 / s:  # the browser samples arcs every 0.1 mm
                        continue
                    drawn = [y1 + (y2 - y1) * (x - x1) / (x2 - x1) for x1, y1, x2, y2 in segs
                             if min(x1, x2) <= x <= max(x1, x2) and abs(x2 - x1) > 1e-9]
                    model = left_by_cuts(job, x)
                    # The browser's samples 0.1 mm apart cut a corner's
                    # inside: what the cuts leave that near is as good.
                    span = [left_by_cuts(job, x + 0.1 / s * t / 4) for t in range(-4, 5)]
                    if not drawn:
                        # Only where the bar stands as it was.
                        self.assertAlmostEqual(model, job["S"], delta=tol, msg="%s: nothing at %g" % (name, x))
                        continue
                    checked += 1
                    self.assertTrue(min(span) - tol <= min(drawn) <= max(span) + tol,
                                    "%s at XF %g: drawn %g, left %g" % (name, x, min(drawn), model))
                self.assertGreater(checked, 300, name)

    def test_whole_ball_far_half_mirrors_the_near(self):
        # A sharp tool with a step that divides 90 degrees, its neck at a
        # near cut's diameter: the far half's corners are the near half's
        # mirrored about the equator.
        for name, args in (("mirror, angle", ("-d", "1", "-s", "1.2", "-a", "10", "--neck", "0.5")),
                           ("mirror, X steps", ("-u", "mm", "-d", "20", "-x", "1", "--neck", "12"))):
            with self.subTest(job=name):
                svg = self.drawing(name, args)
                job = read_job(os.path.join(os.path.dirname(svg), "SPHTURN.OUT"))
                root, face, axis, ratio, g = self.world(svg)
                s = ratio * job["mm"]
                d = [d for pid, _, d in g["paths"] if pid == "outline"][0]
                corners = {(x, y) for seg in segments(d) for x, y in (seg[:2], seg[2:])}
                centre = face + job["R"] * s
                lastfar = face + job["rows"][-2][1] * s
                near = sorted((2 * centre - x, y) for x, y in corners if 2 * centre - lastfar - 0.01 <= x <= centre + 0.01)
                far = sorted((x, y) for x, y in corners if centre - 0.01 <= x <= lastfar + 0.01)
                self.assertGreater(len(near), 6)
                self.assertEqual(len(near), len(far), (near, far))
                for a, b in zip(near, far):
                    self.assertAlmostEqual(a[0], b[0], delta=0.005)
                    self.assertAlmostEqual(a[1], b[1], delta=0.005)

    def test_whole_ball_dimensions_and_part_off(self):
        # The neck's diameter spans the neck at the stated scale; the
        # part-off line stands at the report's XF; no text of the drawing
        # meets another or a line but its own dimension's.
        for name, args in WHOLE.items():
            with self.subTest(job=name):
                svg = self.drawing(name, args)
                job = read_job(os.path.join(os.path.dirname(svg), "SPHTURN.OUT"))
                root, face, axis, ratio, g = self.world(svg)
                s = ratio * job["mm"]
                unit = "mm" if job["mm"] == 1 else "in"
                neck = root.find(".//*[@id='neckdim']")
                self.assertEqual(neck.find(SVG + "text").text, "neck %.4f %s" % (job["neck"], unit))
                (x1, y1, x2, y2), = segments(neck.find(SVG + "path").get("d"))
                self.assertAlmostEqual(abs(y2 - y1), job["neck"] * s, delta=0.01)
                part = root.find(".//*[@id='partoff']")
                self.assertEqual(part.find(SVG + "text").text, "part off at XF %.4f %s" % (job["partoff"], unit))
                (x1, _, x2, _), = segments(part.find(SVG + "path").get("d"))
                self.assertAlmostEqual(x1, face + job["partoff"] * s, delta=0.01)
                self.assertIn("whole ball", "".join(t.text or "" for t in root.find(".//*[@id='legend']").iter(SVG + "text")))
                # Its scales from the series; an inset shows near half's steps.
                self.assertTrue(in_series(root.find(".//*[@id='ratio']").text[len("Scale "):]))
                inset = root.find(".//*[@id='inset']")
                if inset is not None:
                    said = "".join(t.text or "" for t in inset.iter(SVG + "text"))
                    self.assertTrue(in_series(said.rsplit("scale ", 1)[1]), said)
                    self.assertLess(int(inset.get("data-last")), job["farfrom"])
                self.assertEqual(inset is not None, name == "whole ball, fine steps", name)
                # The texts the browser lays out, against each other and the
                # drawing's lines.
                boxes = [t[2:] for t in g["texts"]]
                for i, a in enumerate(boxes):
                    for b in boxes[i + 1:]:
                        self.assertFalse(overlap(a, b), "%s: texts %r and %r meet" % (name, a, b))
                dims = [t[2:] for t in g["texts"] if t[0] is None and axis - 40 < t[3] < axis + 80]
                lines = [seg for pid, own, d in g["paths"] if own is None for seg in segments(d)]
                for box in dims:
                    for seg in lines:
                        if not meets(seg, box):
                            continue
                        # Its own dimension line's arrow or line may touch it.
                        near = min(abs(seg[0] - box[0]), abs(seg[2] - box[0] - box[2]), abs(seg[0] - box[0] - box[2]))
                        self.assertTrue(seg[0] == seg[2] and near < 1.3, "%s: text %r meets %r" % (name, box, seg))
                    for pid, pts in g["samples"]:
                        self.assertFalse(any(inside(p, box) for p in pts), "%s: text %r meets %s" % (name, box, pid))
                    for c in g["circles"]:
                        self.assertFalse(circle_meets(c, box), "%s: text %r meets the sphere" % (name, box))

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
        # Its scale, stated as the main view's is, from the same series.
        said = "".join(t.text or "" for t in inset.iter(SVG + "text"))
        ratio = re.search(r"scale (\d+(?:\.\d+)? : \d+(?:\.\d+)?)$", said).group(1)
        self.assertTrue(in_series(ratio), ratio)
        self.assertTrue(in_series(root.find(".//*[@id='ratio']").text[len("Scale "):]))
        # And it is the scale the inset is drawn at, in either unit: its
        # steps' run across the page against the report's XF.
        for name, args, mm in (("largest", JOBS["the largest table"], 25.4),
                               ("fine millimetres", ("-u", "mm", "-d", "100", "-x", "0.05"), 1)):
            with self.subTest(job=name):
                svg = self.drawing("inset " + name, args)
                inset = ET.parse(svg).getroot().find(".//*[@id='inset']")
                said = "".join(t.text or "" for t in inset.iter(SVG + "text"))
                a, b = (float(t) for t in said.rsplit("scale ", 1)[1].split(" : "))
                with open(os.path.join(os.path.dirname(svg), "SPHTURN.OUT"), "rb") as f:
                    xf = {int(l.split()[0]): float(l.split()[1]) for l in f.read().split(b"\r\n")
                          if re.match(rb"^ *\d+ ", l)}
                first, last = int(inset.get("data-first")), int(inset.get("data-last"))
                steps = [p for p in inset.iter(SVG + "path") if p.get("stroke") == "#c00000"][0].get("d")
                xs = [x for seg in segments(steps) for x in (seg[0], seg[2])]
                self.assertAlmostEqual(max(xs) - min(xs), (xf[last] - xf[first]) * mm * a / b,
                                       delta=0.01)
        root = ET.parse(self.drawing("defaults", JOBS["the defaults"])).getroot()
        self.assertIsNone(root.find(".//*[@id='inset']"))

    def test_outline_starts_on_the_end_face(self):
        for name in ("a round nose", "the page's nose job", "the defaults"):
            with self.subTest(job=name):
                svg = self.drawing(name, JOBS[name])
                root = ET.parse(svg).getroot()
                face = float(re.search(r"H([-\d.]+)V", root.find(".//*[@id='stock']/*").get("d")).group(1))
                self.driver.get("file://" + svg)
                g = self.driver.execute_script(GEOMETRY)
                xs = [x for pid, pts in g["samples"] if pid == "outline" for x, _ in pts]
                xs += [x for pid, _, d in g["paths"] if pid == "outline" for seg in segments(d)
                       for x in (seg[0], seg[2])]
                self.assertTrue(xs)
                self.assertGreaterEqual(min(xs), face - 0.01, name)

    def test_dimensions_state_the_sizes(self):
        for name, sphere, stock, xf in (("the defaults", "1.0000 in", "1.0000 in", 0.5),
                                        ("the page's nose job", "1.0000 in", "1.2500 in", 0.53),
                                        ("millimetres", "30.0000 mm", "32.0000 mm", 15)):
            with self.subTest(job=name):
                root = ET.parse(self.drawing(name, JOBS[name])).getroot()
                text = lambda i: root.find(".//*[@id='%s']" % i).find(SVG + "text").text
                self.assertEqual(text("spheredim"), "sphere " + sphere)
                self.assertEqual(text("stockdim"), "stock " + stock)
                self.assertEqual(text("equatordim"), "equator at XF %.4f %s" % (xf, sphere[-2:]))
                # The dimension spans what it states, at the stated scale.
                line = root.find(".//*[@id='equatordim']").findall(SVG + "path")[1].get("d")
                (x1, _, x2, _), = segments(line)
                a, b = (float(t) for t in root.find(".//*[@id='ratio']").text[6:].split(" : "))
                mm = xf * (25.4 if sphere.endswith("in") else 1) * a / b
                self.assertAlmostEqual(x2 - x1, mm, delta=0.01)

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
            missing.skip(self, "pdftoppm (poppler-utils) is not installed")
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
            with self.subTest(units=name, printed="with Chromium's defaults"):
                # Nothing asked of the printer: the SVG's own @page makes it
                # landscape and true size.
                self.driver.get("file://" + svg)
                pdf = self.driver.execute_cdp_cmd("Page.printToPDF", {})
                path = os.path.join(self.dir, "%s-defaults.pdf" % name)
                with open(path, "wb") as f:
                    f.write(base64.b64decode(pdf["data"]))
                pages, width, height, length, _ = bar_length(path, self.dir)
                self.assertEqual(pages, 1)
                self.assertGreater(width, height)
                self.assertAlmostEqual(length, bar, delta=bar * 0.01)
            with self.subTest(units=name, printed="sphplot's own PDF"):
                path = os.path.join(self.dir, "%s-own.pdf" % name)
                p = subprocess.run([SPHPLOT, os.path.join(os.path.dirname(svg), "SPHTURN.OUT"),
                                    "--scale", "1", "-o", path], capture_output=True, timeout=60)
                self.assertEqual(p.returncode, 0, p.stderr)
                pages, width, height, length, spread = bar_length(path, self.dir)
                self.assertEqual(pages, 1)
                # A sheet A4 and Letter both hold, landscape.
                self.assertAlmostEqual(width, 279.4, delta=0.3)
                self.assertAlmostEqual(height, 210, delta=0.3)
                self.assertAlmostEqual(length, bar, delta=bar * 0.01)
                self.assertGreater(spread, 0.75, "the drawing is small")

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
        missing.skip_all("Chromium or its driver is not installed: layout tests skipped")
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
