"""The machinist's table sphtab writes, checked from first principles: every
cut's tool touches the sphere where its position says (50-digit decimal
arithmetic, not the program's), each band's ridge against a search of the
material the whole table leaves, the increments adding up to the positions,
the equator always a row, inches against millimetres, the finish, the passes
of --max-depth, thin stock.

Usage: cuts_test.py SPHTAB
"""
import decimal
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from decimal import Decimal as D

SPHTAB = None
decimal.getcontext().prec = 50


def run(*args):
    p = subprocess.run([SPHTAB, *args, "-o", "-"], capture_output=True, timeout=120,
                       stdin=subprocess.DEVNULL)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


class Table:
    """A job's CSV read back: its rows as decimals, exactly as written."""

    def __init__(self, args, R, s, r=0):
        status, out, err = run(*args, "--csv")
        assert status == 0, (args, status, err)
        lines = out.split("\r\n")
        assert lines[-1] == ""
        self.comments = [l for l in lines if l.startswith("#")]
        head = [i for i, l in enumerate(lines) if l.startswith("N,PASS,")][0]
        names = lines[head].split(",")
        self.rows = [dict(zip(names, l.split(","))) for l in lines[head + 1:-1]]
        self.text = out
        self.R, self.s, self.r = D(R), D(s), D(r)
        self.places = len(self.rows[0]["XF"].split(".")[1])
        self.tick = D(1).scaleb(-self.places)
        # The cuts' own rows: the last of each cut's passes.
        self.cuts = [row for i, row in enumerate(self.rows)
                     if (i + 1 == len(self.rows) or self.rows[i + 1]["N"] != row["N"])
                     and row.get("HALF", "near") == "near"]
        self.at = [(D(c["XF"]), self.s - D(c["YF"])) for c in self.cuts]

    # The material the table leaves: the lowest edge of the cuts'
    # quadrants (everything toward the end face and away from the axis of
    # the tool's point, the corner rounded by the nose), worked out
    # directly from its definition, cut by cut.
    def edge(self, j, x):
        X, y = self.at[j]
        r = self.r
        if x > X:
            return None
        cx = X - r
        if x <= cx:
            return y
        return y + r - (r * r - (x - cx) ** 2).sqrt()

    def top(self, x, near):
        best = self.s
        for j in near:
            e = self.edge(j, x)
            if e is not None and e < best:
                best = e
        return best

    def contact(self, j):
        """The contact's direction from the sphere's centre, toward the
        pole and away from the axis."""
        X, y = self.at[j]
        return (self.R - (X - self.r), y + self.r)

    def height(self, x, near):
        y = self.top(x, near)
        u = self.R - x
        return (u * u + y * y).sqrt() - self.R, (u, y)

    def ridge(self, a, b):
        """The largest height above the sphere of the material between
        cut a's contact and cut b's: a scan along the bed, then a search
        narrowing about the highest point."""
        near = range(max(0, a - 12), min(len(self.at), b + 13))
        near = [j for j in near if j <= a or j >= b]
        ua, va = self.contact(a)
        ub, vb = self.contact(b)

        def inside(p):
            u, v = p
            return ua * v - va * u > 0 and not (ub * v - vb * u > 0)

        lo = max(D(0), min(self.at[a][0], self.at[b][0]) - 2 * self.r - self.tick)
        hi = self.at[b][0]
        steps = 240
        best, bx = D(0), None
        for i in range(steps + 1):
            x = lo + (hi - lo) * i / steps
            h, p = self.height(x, near)
            if inside(p) and h > best:
                best, bx = h, x
        if bx is None:
            return best
        # The highest point is a corner of the edge: narrow onto it.
        w = (hi - lo) / steps
        for _ in range(60):
            cand = [bx - w, bx - w / 2, bx, bx + w / 2, bx + w]
            for x in cand:
                if lo <= x <= hi:
                    h, p = self.height(x, near)
                    if inside(p) and h >= best:
                        best, bx = h, x
            w /= 2
        return best


def roundto(v, tick):
    return v.quantize(tick, rounding=decimal.ROUND_HALF_EVEN)


class Cuts(unittest.TestCase):
    # Jobs: arguments, sphere radius, stock radius, nose radius.
    JOBS = [
        (("-d", "1", "-s", "1.25", "-x", "0.01"), "0.5", "0.625", 0),
        (("-d", "1", "-s", "1.25", "-a", "7"), "0.5", "0.625", 0),
        (("-u", "mm", "-d", "30", "-s", "32", "-a", "2"), 15, 16, 0),
        (("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-a", "2"), 15, 16, "0.4"),
        (("-d", "1", "-s", "1.25", "-r", "0.03", "-x", "0.02", "--places", "4"), "0.5", "0.625",
         "0.03"),
        (("-d", "2", "-s", "2", "-r", "0.1", "-x", "0.03"), 1, 1, "0.1"),
        (("-d", "1", "-s", "0.8", "-r", "0.02", "-a", "4"), "0.5", "0.4", "0.02"),
        # Steps a small part of the nose: many cuts shape each band.
        (("-d", "1", "-s", "1.1", "-r", "0.1", "-x", "0.004", "--places", "5"), "0.5", "0.55", "0.1"),
    ]

    def test_every_cut_touches_the_sphere_as_written(self):
        for args, R, s, r in self.JOBS:
            with self.subTest(args=args):
                t = Table(args, R, s, r)
                Rn = t.R + t.r
                for c, (X, y) in zip(t.cuts, t.at):
                    # The nose's centre, r back along the bed and r up from
                    # the point, is R + r from the sphere's: the lengths as
                    # written are each within half their last place.
                    cx, cy = X - t.r - t.R, y + t.r
                    self.assertLessEqual(abs((cx * cx + cy * cy).sqrt() - Rn),
                                         t.tick * D("0.71") + D("1e-12"), c)
                    # The contact's angle, from the pole, as near as the
                    # written lengths tell it.
                    angle = math.degrees(math.atan2(float(cy), float(-cx)))
                    self.assertAlmostEqual(float(c["ANGLE"]), angle,
                                           delta=60 * float(t.tick) / float(t.R), msg=c)
                    self.assertEqual(D(c["WD"]), roundto(2 * t.s - 2 * D(c["YF"]), t.tick))
                    # With X steps, the depth is the exact one at XF, rounded
                    # once (but where the exact value is within a hair of a
                    # half).
                    if "-x" in args and c is not t.cuts[0]:
                        yexact = (Rn * Rn - (X - Rn) ** 2).sqrt() - t.r
                        depth = (t.s - yexact) / t.tick
                        if abs(depth - depth.to_integral_value(rounding=decimal.ROUND_FLOOR) - D("0.5")) > D("1e-6"):
                            self.assertEqual(D(c["YF"]), roundto(t.s - yexact, t.tick), c)

    def test_the_first_row_and_the_equator(self):
        for args, R, s, r in self.JOBS:
            with self.subTest(args=args):
                t = Table(args, R, s, r)
                first, last = t.cuts[0], t.cuts[-1]
                # To the axis: the pole for a sharp tool, the centreline cut
                # with a nose tangent to the sphere.
                self.assertEqual(D(first["YF"]), roundto(t.s, t.tick))
                x0 = t.R + t.r - ((t.R + t.r) ** 2 - t.r ** 2).sqrt()
                self.assertEqual(D(first["XF"]), roundto(x0, t.tick))
                if t.s >= t.R:
                    self.assertEqual(D(last["XF"]), roundto(t.R + t.r, t.tick))
                    self.assertEqual(D(last["YF"]), roundto(t.s - t.R, t.tick))
                    self.assertEqual(last["ANGLE"], "90." + "0" * t.places)
        # A step that divides the distance to the equator ends on it; one
        # that does not gets a closing row there; in between, the k-th
        # position is k times the step as written.
        cases = [
            (("-d", "1", "-s", "1.25", "-x", "0.01"), 50, "0.01"),
            (("-d", "1", "-s", "1.25", "-x", "0.02"), 25, "0.02"),
            (("-d", "1", "-x", "0.025"), 20, "0.025"),
            (("-u", "mm", "-d", "30", "-x", "0.05"), 300, "0.05"),
            (("-d", "1", "-x", "0.03"), 17, "0.03"),           # 16 steps, then the equator
            (("-d", "1", "-s", "1.25", "-a", "1.2"), 75, None),
            (("-d", "1", "-s", "1.25", "-a", "0.9"), 100, None),
            (("-d", "1", "-s", "1.25", "-a", "7"), 13, None),  # 84 degrees, then 90
        ]
        for args, cuts, step in cases:
            with self.subTest(args=args):
                t = Table(args, 1, 1)
                self.assertEqual(len(t.cuts) - 1, cuts)
                self.assertEqual(t.cuts[-1]["ANGLE"], "90.000")
                if step:
                    for k, c in enumerate(t.cuts[:-1]):
                        self.assertEqual(D(c["XF"]), roundto(k * D(step), t.tick))
                else:
                    inc = D(args[-1])
                    for k, c in enumerate(t.cuts[:-1]):
                        self.assertEqual(D(c["ANGLE"]), roundto(k * inc, t.tick))

    def test_increments_add_up_to_the_positions(self):
        for args in (("-d", "1", "-s", "1.25", "-a", "0.1"), ("-d", "1", "-s", "1.25", "-x", "0.0001"),
                     ("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-a", "0.5", "--max-depth", "1")):
            with self.subTest(args=args):
                t = Table(args, 1, 1)
                x = y = D(0)
                for row in t.rows:
                    x += D(row["DX"])
                    y += D(row["DY"])
                    self.assertEqual((x, y), (D(row["XF"]), D(row["YF"])), row)
                self.assertNotRegex(t.text, r"-0\.0+[,\r]")
                status, report, _ = run(*args)
                self.assertNotRegex(report, r"-0\.0+\b(?!\d)")

    def test_inches_and_millimetres_give_the_same_rows(self):
        for inch, mm in (
                (("-d", "1", "-s", "1.25", "-x", "0.02"), ("-u", "mm", "-d", "25.4", "-s", "31.75", "-x", "0.508")),
                (("-d", "1", "-s", "1.25", "-a", "5"), ("-u", "mm", "-d", "25.4", "-s", "31.75", "-a", "5")),
                (("-d", "1", "-r", "1/32", "-x", "1/64"), ("-u", "mm", "-d", "25.4", "-r", "0.79375",
                                                          "-x", "0.396875"))):
            with self.subTest(args=inch):
                a, b = Table(inch, 1, 1), Table(mm + ("--places", "5"), 1, 1)
                self.assertEqual(len(a.rows), len(b.rows))
                # Each length within its rounding (the work diameter is the
                # stock's less twice the depth as written).
                for p, q in zip(a.rows, b.rows):
                    for col, within in (("XF", "0.0128"), ("YF", "0.0128"), ("WD", "0.0255")):
                        self.assertLessEqual(abs(D(p[col]) * D("25.4") - D(q[col])), D(within), (p, q))
                    self.assertLessEqual(abs(D(p["ANGLE"]) - D(q["ANGLE"])), D("0.00051"), (p, q))

    def test_ridges_against_the_material_left(self):
        for args, R, s, r in self.JOBS:
            with self.subTest(args=args):
                t = Table(args, R, s, r)
                half = D(5).scaleb(-t.places - 2)
                most = (D(0), 0)
                for k in range(1, len(t.cuts)):
                    want = t.ridge(k - 1, k)
                    got = D(t.cuts[k]["RIDGE"])
                    self.assertLessEqual(abs(got - want), half + want * D("1e-6"),
                                         (args, k, got, want))
                    most = max(most, (got, -k))
                self.assertEqual(t.cuts[0]["RIDGE"], "0." + "0" * (t.places + 1))
                status, report, _ = run(*args)
                unit = "mm" if "mm" in args else "in"
                self.assertIn("\r\n\r\nLargest ridge = %s %s, at cut %d\r\n" % (most[0], unit, -most[1]),
                              report)

    def test_the_pip_a_nose_leaves_at_the_pole(self):
        status, report, _ = run("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-a", "2")
        m = re.search(r"Left at the pole for the file: a pip ([\d.]+) mm across, ([\d.]+) mm high\r\n",
                      report)
        self.assertTrue(m, report)
        # The end face stands where the centreline cut's arc is above the
        # axis at XF 0; its corner's height above the sphere.
        t = Table(("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-a", "2"), 15, 16, "0.4")
        face = min(t.edge(j, D(0)) for j in range(4))
        self.assertEqual(D(m.group(1)), roundto(2 * face, t.tick))
        self.assertEqual(D(m.group(2)), roundto((t.R ** 2 + face ** 2).sqrt() - t.R, t.tick / 10))
        self.assertNotIn("Left at the pole", run("-d", "1", "-a", "2")[1])

    def test_finish(self):
        for args, R, s, r, h in (
                (("-u", "mm", "-d", "30", "-s", "32", "-f", "0.05"), 15, 16, 0, "0.05"),
                (("-d", "1", "-s", "1.25", "-r", "0.03", "-f", "0.002", "--places", "4"), "0.5", "0.625",
                 "0.03", "0.002"),
                (("-u", "mm", "-d", "20", "-s", "16", "-f", "0.1"), 10, 8, 0, "0.1")):
            with self.subTest(args=args):
                t = Table(args, R, s, r)
                H = D(h)
                self.assertTrue(any("finish %s (largest ridge)" % roundto(H, t.tick / 10) in c
                                    for c in t.comments), t.comments)
                for k in range(1, len(t.cuts)):
                    self.assertLessEqual(t.ridge(k - 1, k), H * (1 + D("1e-9")), k)
                # Without any one cut between the first and the last, the
                # band it joins leaves more than the finish.
                for k in range(1, len(t.cuts) - 1):
                    self.assertGreater(t.ridge(k - 1, k + 1), H, k)
                status, report, _ = run(*args)
                self.assertIn("\r\nFinish = %s %s (largest ridge)\r\n"
                              % (roundto(H, t.tick / 10), "mm" if "mm" in args else "in"), report)

    def test_max_depth_takes_deep_cuts_in_passes(self):
        for args, depth in ((("-d", "1", "-s", "1.25", "-a", "10", "--max-depth", "0.1"), "0.1"),
                            (("-u", "mm", "-d", "30", "-s", "40", "-r", "0.8", "-x", "1", "--max-depth", "2.5"),
                             "2.5")):
            with self.subTest(args=args):
                t = Table(args, 1, 1)
                plain = Table(tuple(a for a in args[:-2]), 1, 1)
                self.assertEqual([(c["N"], c["XF"], c["YF"], c["RIDGE"]) for c in t.cuts],
                                 [(c["N"], c["XF"], c["YF"], c["RIDGE"]) for c in plain.cuts])
                Dd = D(depth)
                split = 0
                for c in t.cuts[1:]:
                    mine = [row for row in t.rows if row["N"] == c["N"]]
                    # Every pass at the cut's XF, numbered 1 to n, the cut last;
                    # each takes at most the depth below the one before; the
                    # first at most the depth below the stock's surface.
                    self.assertEqual([int(row["PASS"]) for row in mine], list(range(1, len(mine) + 1)))
                    self.assertEqual({row["XF"] for row in mine}, {c["XF"]})
                    self.assertIs(mine[-1], c)
                    # What the cuts before left in the band the cut opens:
                    # the stock, less where the nose's arc rises past the
                    # cut before's XF.
                    k = t.cuts.index(c)
                    x0 = max(t.at[k - 1][0], t.at[k][0] - t.r)
                    top = D(c["YF"]) - (t.s - t.edge(k, x0))
                    self.assertLessEqual(D(mine[0]["YF"]) - top, Dd + t.tick)
                    for p, q in zip(mine, mine[1:]):
                        self.assertLessEqual(D(q["YF"]) - D(p["YF"]), Dd)
                        self.assertGreater(D(q["YF"]), D(p["YF"]))
                    # The fewest: one fewer could not reach the cut's depth.
                    self.assertGreater(D(c["YF"]) - top + t.tick, (len(mine) - 1) * Dd)
                    split += len(mine) > 1
                self.assertGreater(split, 2)
                status, report, _ = run(*args)
                self.assertRegex(report, r"\r\n +1\.1 ")
                self.assertIn("Largest depth of cut = %.4f" % float(depth), report)

    def test_thin_stock(self):
        status, report, err = run("-d", "1", "-s", "0.5")
        self.assertEqual(status, 0)
        where = "the ball keeps the bar's diameter from XF 0.067 to XF 0.933 in"
        self.assertEqual(err, "sphtab: warning: the stock is thinner than the sphere: %s\n" % where)
        self.assertIn("\r\nThin stock: %s\r\n" % where, report)
        # The table ends where the sphere meets the bar: the last cut
        # touches the sphere at the stock's surface.
        for args, R, s, r in ((("-d", "1", "-s", "0.5"), "0.5", "0.25", 0),
                              (("-d", "1", "-s", "0.8", "-r", "0.02", "-a", "4"), "0.5", "0.4", "0.02")):
            t = Table(args, R, s, r)
            X, y = t.at[-1]
            cx, cy = X - t.r - t.R, y + t.r
            dist = (cx * cx + cy * cy).sqrt()
            contact_y = cy * t.R / dist
            self.assertLessEqual(abs(contact_y - t.s), t.tick, args)
            self.assertLess(D(t.cuts[-1]["ANGLE"]), 90)
        # No cut that meets the stock: refused, and nothing written.
        self.assertEqual(run("-d", "1", "-s", "0.02", "-r", "0.05")[0], 1)


class Mirrored(Table):
    """The far half of a whole ball's table, mirrored about the equator
    into a near half (the tool's tailstock side, W back from XF, where the
    chuck side was), ordered from the mirror's pole: its bands are the near
    half's, so the same search finds its ridges."""

    def __init__(self, t, W):
        self.__dict__.update(t.__dict__)
        # The far cuts' own rows: the last of each cut's passes.
        own = [row for i, row in enumerate(t.rows) if row.get("HALF") == "far"
               and (i + 1 == len(t.rows) or t.rows[i + 1]["N"] != row["N"])]
        self.far = own
        self.cuts = list(reversed(own))
        self.at = [(2 * t.R - (D(c["XF"]) - W), t.s - D(c["YF"])) for c in self.cuts]


def tool_from(c, W, r, s):
    """The tool's bottom as a row places it: its chuck-side face at XF,
    its end at y from the axis, W wide, its corners of radius r."""
    return D(c["XF"]), s - D(c["YF"]), W, r


def entry(R, X, y, W, r, side):
    """How far the region a cut sweeps stands from the sphere's centre (R
    on the axis), less R: the near half's from its XF toward the end face,
    rounded at its chuck-side corner; the far half's from its tailstock
    side toward the chuck, rounded at its tailstock-side corner."""
    if side == "near":
        cx, cy = X - r, y + r
        if R <= cx:
            return y - R
    else:
        cx, cy = X - W + r, y + r
        if R >= cx:
            return y - R
    return ((R - cx) ** 2 + cy ** 2).sqrt() - r - R


class WholeBall(unittest.TestCase):
    # Arguments, sphere radius, stock radius, nose radius, width W (the
    # tool's tailstock side is W back from XF: 2r for a nose alone).
    JOBS = [
        (("-d", "1", "-a", "10", "-n", "0.25"), "0.5", "0.5", 0, 0),
        (("-d", "1", "-s", "1.25", "-x", "0.02", "-n", "0.02"), "0.5", "0.625", 0, 0),
        (("-d", "1", "-s", "1.25", "-r", "0.03", "-a", "5", "-n", "0.5"), "0.5", "0.625", "0.03", "0.06"),
        (("-d", "1", "-s", "1.25", "-w", "0.125", "-x", "0.03", "-n", "0.98", "--places", "4"),
         "0.5", "0.625", 0, "0.125"),
        (("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-w", "3", "-a", "3", "-n", "8"),
         15, 16, "0.4", 3),
        (("-u", "mm", "-d", "30", "-s", "24", "-r", "0.4", "-x", "0.5", "-n", "6"), 15, 12, "0.4", "0.8"),
        (("-u", "mm", "-d", "25", "-s", "30", "-w", "2", "-r", "0.2", "-f", "0.05", "-n", "5"),
         "12.5", 15, "0.2", 2),
        (("-d", "1", "-s", "1", "-a", "2", "-n", "0.0001", "--places", "5"), "0.5", "0.5", 0, 0),
    ]

    def test_every_row_touches_and_nothing_enters_the_sphere(self):
        for args, R, s, r, W in self.JOBS:
            with self.subTest(args=args):
                t = Table(args, R, s, r)
                R, s, r, W = D(R), D(s), D(r), D(W)
                tol = t.tick * D("0.71") + D("1e-12")
                halves = [row["HALF"] for row in t.rows]
                self.assertEqual(halves, sorted(halves, key=["near", "far", "neck"].index))
                self.assertEqual(halves[-1], "neck")
                for row in t.rows:
                    X, y, _, _ = tool_from(row, W, r, s)
                    own = row is t.rows[-1] or t.rows[t.rows.index(row) + 1]["N"] != row["N"]
                    side = row["HALF"]
                    # No cut's sweep enters the sphere: the material left
                    # stands nowhere inside it.
                    self.assertGreaterEqual(entry(R, X, y, W, r, "near" if side == "near" else "far"),
                                            -tol, row)
                    if side == "far" and own:
                        # The tailstock-side corner touches the sphere.
                        cx, cy = X - W + r - R, y + r
                        self.assertLessEqual(abs((cx * cx + cy * cy).sqrt() - (R + r)), tol, row)
                        self.assertGreaterEqual(cx, -t.tick, row)
                # The far half's last cut is at the neck, the neck's row
                # past its contact; every far cut runs to the neck's end.
                neck = t.rows[-1]
                n = D(args[args.index("-n") + 1]) / 2
                self.assertEqual(D(neck["YF"]), roundto(s - n, t.tick))
                self.assertLessEqual(abs(D(neck["WD"]) - 2 * n), 2 * t.tick)
                self.assertEqual(neck["YF"], t.rows[-2]["YF"])
                self.assertGreater(D(neck["XF"]), D(t.rows[-2]["XF"]))
                # The first far cut is the equator's (or, with thinner
                # stock, where the sphere meets the bar again).
                first = [row for row in t.rows if row["HALF"] == "far"][0]
                if s >= R:
                    self.assertEqual(D(first["YF"]), roundto(s - R, t.tick))
                    self.assertEqual(first["ANGLE"][:4], "90.0")

    def test_far_ridges_against_the_material_left(self):
        for args, R, s, r, W in self.JOBS:
            with self.subTest(args=args):
                t = Table(args, R, s, r)
                m = Mirrored(t, D(W))
                half = D(5).scaleb(-t.places - 2)
                for k in range(1, len(m.cuts)):
                    want = m.ridge(k - 1, k)
                    got = D(m.cuts[k - 1]["RIDGE"])  # the band is the farther cut's
                    self.assertLessEqual(abs(got - want), half + want * D("1e-6"), (k, got, want))
                if "-f" in args:
                    H = D(args[args.index("-f") + 1])
                    for k in range(1, len(m.cuts)):
                        self.assertLessEqual(m.ridge(k - 1, k), H * (1 + D("1e-9")))
                    for k in range(1, len(m.cuts) - 1):
                        self.assertGreater(m.ridge(k - 1, k + 1), H, k)

    def test_a_sharp_tools_far_half_mirrors_its_near_half(self):
        for args in (("-d", "1", "-a", "5"), ("-d", "1", "-s", "1.25", "-x", "0.05"),
                     ("-u", "mm", "-d", "30", "-s", "32", "-a", "2.5"), ("-d", "2", "-a", "0.9")):
            with self.subTest(args=args):
                t = Table(args + ("-n", "0.000001", "--places", "5"), 1, 1)
                R = D(args[args.index("-d") + 1]) / 2
                near = [row for row in t.rows if row["HALF"] == "near"]
                far = [row for row in t.rows if row["HALF"] == "far"]
                # Each far cut the mirror of a near one (XF' = 2R - XF, the
                # same WD), down to the neck of almost nothing.
                for p, q in zip(reversed(near), far):
                    self.assertLessEqual(abs(D(q["XF"]) - (2 * R - D(p["XF"]))), t.tick, (p, q))
                    self.assertEqual(p["WD"], q["WD"])
                self.assertEqual(len(far), len(near))
                # A band's ridge is its farther cut's: the near half's k-th
                # is the far half's mirror of it.
                for p, q in zip(reversed(near), far[1:]):
                    self.assertLessEqual(abs(D(p["RIDGE"]) - D(q["RIDGE"])), 2 * t.tick / 10, (p, q))

    def test_max_depth_splits_the_far_half_too(self):
        t = Table(("-d", "1", "-s", "1.5", "-a", "10", "-n", "0.25", "--max-depth", "0.05"), 1, 1)
        far = [row for row in t.rows if row["HALF"] == "far"]
        # The first far cut takes the collar beyond the equator down from
        # the stock; each pass at most the depth below the one before.
        first = [row for row in far if row["N"] == far[0]["N"]]
        self.assertEqual([int(row["PASS"]) for row in first], list(range(1, len(first) + 1)))
        self.assertEqual(len(first), 5)  # 0.25 deep in passes of 0.05
        prev = D(0)
        for row in far:
            if row["PASS"] == "1" and row is not first[0]:
                prev = D(t.rows[t.rows.index(row) - 1]["YF"])
            self.assertLessEqual(D(row["YF"]) - prev, D("0.05"), row)
            prev = D(row["YF"])

    def test_report_and_csv(self):
        status, report, err = run("-d", "1", "-a", "10", "-n", "0.25", "-w", "0.1", "-r", "0.02")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("\r\nTool width = 0.1000 in\r\nNeck diameter = 0.2500 in, length 0.2500 in\r\n",
                      report)
        self.assertIn("\r\nPart off in the neck at XF 1.100, the blade's chuck-side face, its other face at\r\n"
                      "the far pole (XF 1.000): the stub left on the ball, 0.250 in across, stands\r\n",
                      report)
        self.assertIn("tailstock side: a parting or grooving tool, or a round\r\ninsert on a neutral holder",
                      report)
        self.assertEqual(Table(("-d", "1", "-n", "0.25"), 1, 1).rows[-1]["HALF"], "neck")
        self.assertNotIn("HALF", run("-d", "1", "--csv")[1])
        # A neck too short to part off beyond the far pole says so.
        self.assertIn("\r\nPart off in the neck at XF 0.772, its end: short of the far pole (XF 1.000),\r\n",
                      run("-d", "1", "-n", "0.999", "-a", "30")[1])
        # The default neck is a quarter of the sphere's diameter past the
        # far half's last contact, or the tool's width if more.
        t = Table(("-d", "1", "-n", "0.25", "-w", "0.3"), 1, 1)
        self.assertTrue(any("length 0.3000" in c for c in t.comments), t.comments)

    def test_part_off_clears_the_ball(self):
        # Arguments, sphere radius, neck diameter, the blade's width (0: XF
        # is where the cut's ball side stands).
        jobs = [
            (("-d", "1", "-a", "10", "-n", "0.25"), "0.5", "0.25", 0),
            (("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-a", "10", "-n", "12"), 15, 12, 0),
            (("-u", "mm", "-d", "30", "-s", "32", "-r", "0.4", "-a", "10", "-n", "12", "-w", "3"),
             15, 12, 3),
            (("-d", "1", "-s", "1.25", "-w", "0.125", "-x", "0.03", "-n", "0.5", "--places", "4"),
             "0.5", "0.5", "0.125"),
            (("-d", "1", "-r", "0.02", "-a", "5", "-n", "0.3", "-w", "0.3"), "0.5", "0.3", "0.3"),
            # The neck too short for the blade beyond the far pole.
            (("-d", "1", "-n", "0.999", "-a", "30"), "0.5", "0.999", 0),
            (("-d", "1", "-n", "0.999", "-a", "30", "-w", "0.1"), "0.5", "0.999", "0.1"),
            (("-d", "1", "-n", "0.9", "-a", "10", "-w", "0.2", "--neck-length", "0.2"), "0.5", "0.9",
             "0.2"),
        ]
        for args, R, n, w in jobs:
            with self.subTest(args):
                R, n, w = D(R), D(n), D(w)
                t = Table(args, R, 0)
                neckend = D(t.rows[-1]["XF"])
                status, report, err = run(*args)
                self.assertEqual(status, 0, err)
                said = " ".join(report.split())
                m = re.search(r"Part off in the neck at XF ([0-9.]+)", said)
                at = D(m.group(1))
                # The blade's ball side at the far pole, or as near as the
                # neck lets the blade go: never past the neck's end.
                face = min(2 * R, neckend - w)
                self.assertEqual(at, roundto(face + w, t.tick), said)
                self.assertLessEqual(at, neckend)
                self.assertIn("part off at XF %s" % m.group(1), t.comments[-1])
                if face < 2 * R:
                    self.assertIn("short of the far pole", said)
                    continue
                m = re.search(r"the stub left on the ball, ([0-9.]+) \w+ across, stands ([0-9.]+)",
                              said)
                self.assertIsNotNone(m, said)
                self.assertEqual(D(m.group(1)), roundto(n, t.tick))
                # The neck's corner at the blade's face, from the centre.
                high = ((face - R) ** 2 + (n / 2) ** 2).sqrt() - R
                self.assertLessEqual(abs(D(m.group(2)) - high), t.tick / 10 + D("1e-12"), said)
                if w:
                    self.assertIn("the blade's chuck-side face, its other face at the far pole "
                                  "(XF %s)" % roundto(2 * R, t.tick), said)

    def test_refusals(self):
        cases = [
            (("-d", "1", "-n", "0"), "sphtab: --neck: '0' is not a finite number greater than 0"),
            (("-d", "1", "-n", "-0.2"), "sphtab: --neck: '-0.2' is not a finite number greater than 0"),
            (("-d", "1", "-n", "1"), "sphtab: --neck: '1' is too large: the neck must be smaller than "
                                     "the sphere (1.0000 in)"),
            (("-d", "1", "-s", "0.8", "-n", "0.9"), "sphtab: --neck: '0.9' is too large: the neck can be "
                                                    "at most the stock (0.8000 in)"),
            (("-d", "1", "-n", "0.2", "-w", "0"), "sphtab: --width: '0' is not a finite number greater than 0"),
            (("-d", "1", "-n", "0.2", "-w", "-1"), "sphtab: --width: '-1' is not a finite number greater than 0"),
            (("-d", "1", "-n", "0.2", "-r", "0.05", "-w", "0.09"),
             "sphtab: --width: '0.09' is too small: the width must be at least twice the nose radius "
             "(0.1000 in)"),
            (("-d", "1", "--neck-length", "0.2"), "sphtab: --neck-length needs --neck"),
            (("-d", "1", "-n", "0.2", "-w", "0.1", "--neck-length", "0.05"),
             "sphtab: --neck-length: '0.05' is too short: the neck must be at least the tool's width "
             "(0.1000 in)"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.assertEqual(run(*args), (2, "", message + "\n"))


if __name__ == "__main__":
    SPHTAB = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
