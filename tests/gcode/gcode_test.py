"""sphtab --gcode through LinuxCNC's own interpreter: each program of a
table of jobs is run by rs274, must reach its end without an error, and
the moves it prints are played on the bar, the tool's shape swept along
every feed, to prove what the program does to the material:
- no rapid passes through material still there;
- no point of the sphere is cut away (beyond a hundred-thousandth of its
  diameter or the printed resolution, whichever is larger);
- no roughing pass is deeper than --max-depth;
- the roughing leaves at most the allowance and the ridge of the table's
  steps (worked out here from the steps, independently), band by band;
- after the finishing every point of the sphere from the pole's pip to the
  equator (or to a thinner bar, or on to the neck and along it) is cut to
  within a ten-thousandth of its diameter, and no move leaves the bar and
  its clearance.
The program's text is checked for its set-up, its words and its order.

Usage: gcode_test.py SPHTAB
It skips (77) where rs274 is missing (Debian's linuxcnc-uspace, which CI
installs), and fails there under CI.
"""
import math
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import missing  # noqa: E402

SPHTAB = None
RS274 = shutil.which("rs274")

# How finely the bar's profile is sampled along Z, in samples.
SAMPLES = 5000
# How finely the sphere's surface is looked at, in points over half a turn.
SURFACE = 2400
# How many windows along the ball the roughing is compared in with the
# steps worked out here.
WINDOWS = 40


# -- the interpreter ---------------------------------------------------------

CANON = re.compile(r"^\s*\d+\s+N\.+\s+([A-Z_]+)\((.*)\)\s*$")


def interpret(program, home):
    """rs274's canonical calls for program, as (name, args) pairs; each run
    has a HOME of its own, where it maps its tool data."""
    out = os.path.join(home, "canon.txt")
    env = dict(os.environ, HOME=home)
    p = subprocess.run([RS274, "-g", program, out], stdin=subprocess.DEVNULL,
                       capture_output=True, env=env, timeout=120)
    with open(out) as f:
        text = f.read()
    calls = []
    for line in text.splitlines():
        m = CANON.match(line.replace("executing", ""))
        if m:
            calls.append((m.group(1), m.group(2)))
    return p.returncode, p.stderr.decode(errors="replace"), calls


def numbers(args):
    return [float(v) for v in re.split(r"[,\s]+", args.strip()) if v]


class Move:
    """A move of the tool's point: a rapid, a straight feed or an arc feed
    (in the ZX plane), from start to end, each a (z, x)."""

    def __init__(self, kind, start, end, centre=None, turn=0, phase=""):
        self.kind, self.start, self.end = kind, start, end
        self.centre, self.turn, self.phase = centre, turn, phase


def moves_of(calls):
    """The moves, the spindle's and the feed's events, in order; the first
    move is from the interpreter's origin, which is no place of the tool's
    and is left out."""
    pos = None
    phase = ""
    events = []
    for name, args in calls:
        if name == "COMMENT":
            text = args.strip('"')
            if text in ("roughing", "finishing"):
                phase = text
            continue
        if name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED"):
            v = numbers(args)
            end = (v[2], v[0])
            if pos is not None:
                kind = "rapid" if name == "STRAIGHT_TRAVERSE" else "feed"
                events.append(Move(kind, pos, end, phase=phase))
            pos = end
        elif name == "ARC_FEED":
            v = numbers(args)
            end, centre, turn = (v[0], v[1]), (v[2], v[3]), int(v[4])
            events.append(Move("arc", pos, end, centre, turn, phase))
            pos = end
        else:
            events.append((name, args))
    return events


# -- the tool's shape swept along a move --------------------------------------

def angle_in(a, a0, sweep):
    """True when the angle a lies on the arc from a0 turning by sweep."""
    d = (a - a0) % (2 * math.pi) if sweep > 0 else (a0 - a) % (2 * math.pi)
    return d <= abs(sweep) + 1e-12


class Swept:
    """The lowest X the tool reaches at each Z along one move: the point
    itself (a sharp tool) or a nose of radius r about its centre, r toward
    the tailstock and r above the imaginary point (orientation 2). Above
    it the holder takes everything, so that lowest X is what is cut to."""

    def __init__(self, move, r):
        self.r = r
        (z0, x0), (z1, x1) = move.start, move.end
        self.c0 = (z0 + r, x0 + r)
        self.c1 = (z1 + r, x1 + r)
        self.arc = None
        if move.kind == "arc":
            oz, ox = move.centre
            rho0 = math.hypot(z0 - oz, x0 - ox)
            rho1 = math.hypot(z1 - oz, x1 - ox)
            a0 = math.atan2(x0 - ox, z0 - oz)
            a1 = math.atan2(x1 - ox, z1 - oz)
            if move.turn > 0:
                sweep = (a1 - a0) % (2 * math.pi) or 2 * math.pi
            else:
                sweep = -((a0 - a1) % (2 * math.pi) or 2 * math.pi)
            self.arc = (oz + r, ox + r, rho0, rho1, a0, sweep)
            rho = max(rho0, rho1) + r
            self.zlo, self.zhi = oz + r - rho, oz + r + rho
        else:
            self.zlo = min(self.c0[0], self.c1[0]) - r
            self.zhi = max(self.c0[0], self.c1[0]) + r

    def lowest(self, z):
        """The lowest X of the swept shape at z, or None where it has none."""
        if z < self.zlo - 1e-12 or z > self.zhi + 1e-12:
            return None
        r = self.r
        best = None

        def take(x):
            nonlocal best
            if best is None or x < best:
                best = x

        for cz, cx in (self.c0, self.c1):
            d = z - cz
            if abs(d) <= r:
                take(cx - math.sqrt(max(r * r - d * d, 0.0)))
        if self.arc:
            oz, ox, rho0, rho1, a0, sweep = self.arc
            d = z - oz
            # The interpreter's arc is a spiral where its ends' radii
            # differ (by the rounding of the words): the radius goes from
            # one to the other with the angle, found here by iteration.
            for offset in ((r, -r) if r > 0 else (0.0,)):
                for side in (-1, 1):
                    for rho in (rho0, rho1):
                        for _ in range(4):
                            radius = rho + offset
                            if radius < 0 or abs(d) > radius:
                                break
                            x = ox + side * math.sqrt(max(radius * radius - d * d, 0.0))
                            a = math.atan2(x - ox, d)
                            if not angle_in(a, a0, sweep):
                                break
                            f = ((a - a0) % (2 * math.pi) if sweep > 0
                                 else (a0 - a) % (2 * math.pi)) / abs(sweep)
                            rho = rho0 + (rho1 - rho0) * min(f, 1.0)
                        else:
                            take(x)
        else:
            (z0, x0), (z1, x1) = self.c0, self.c1
            if z0 != z1:
                s = (x1 - x0) / (z1 - z0)
                k = math.sqrt(1 + s * s)
                cz = z - r * s / k
                if min(z0, z1) <= cz <= max(z0, z1):
                    take(x0 + s * (cz - z0) - r / k)
            elif r == 0 and abs(z - z0) <= 1e-12:
                take(min(x0, x1))
        return best


# -- the bar --------------------------------------------------------------------

class Bar:
    """The bar as a profile, its radius at each sampled Z; the end face at
    Z 0, nothing beyond it. Exact radii at any Z come from the cuts."""

    def __init__(self, stkrad, zlo, zhi, samples=SAMPLES):
        self.stkrad = stkrad
        self.zlo, self.h = zlo, (zhi - zlo) / samples
        self.z = [zlo + (i + 0.5) * self.h for i in range(samples)]
        self.rad = [stkrad if z < 0 else 0.0 for z in self.z]
        self.cuts = []

    def span(self, sw):
        i0 = max(0, int((sw.zlo - self.zlo) / self.h) - 1)
        i1 = min(len(self.z), int((sw.zhi - self.zlo) / self.h) + 2)
        return range(i0, i1)

    def through(self, sw, tol):
        """The first Z where the shape meets material standing, or None."""
        for i in self.span(sw):
            lo = sw.lowest(self.z[i])
            if lo is not None and self.rad[i] > tol and lo < self.rad[i] - tol:
                return self.z[i]
        return None

    def cut(self, sw):
        """Cuts the shape away; returns the deepest it took radially."""
        deepest = 0.0
        for i in self.span(sw):
            lo = sw.lowest(self.z[i])
            if lo is not None and lo < self.rad[i]:
                deepest = max(deepest, self.rad[i] - max(lo, 0.0))
                self.rad[i] = max(lo, 0.0)
        self.cuts.append(sw)
        return deepest

    def radius(self, z, upto=None):
        """The exact radius left at z by the cuts (the first upto of them)."""
        if z >= 0:
            return 0.0
        rad = self.stkrad
        for sw in self.cuts[:upto] if upto is not None else self.cuts:
            lo = sw.lowest(z)
            if lo is not None and lo < rad:
                rad = max(lo, 0.0)
        return rad


# -- the geometry a job should come to, worked out here --------------------------

def nose_row(rc, r, xf):
    """The imaginary point's radius at xf (from the grown pole) on the circle
    of radius rc about (rc, -r)."""
    d = xf - rc
    return math.sqrt(max(rc * rc - d * d, 0.0)) - r


def reference_cuts(job):
    """The roughing's cuts from first principles: the sphere grown by the
    allowance, its steps k times the step to the equator (and the equator),
    a centreline cut for a nose, up to where a cut no longer meets the bar.
    Each as (XF from the end face, radius)."""
    R = job["R"] + job["allowance"]
    r, a, stk = job["nose"], job["allowance"], job["stock"] / 2
    rc = R + r
    cuts = []
    if job.get("xstep"):
        n = math.ceil(rc / job["xstep"] - 1e-9)
        xfs = [min(k * job["xstep"], rc) for k in range(n + 1)]
    else:
        n = math.ceil(90 / job["angle"] - 1e-9)
        xfs = [rc - rc * math.cos(math.radians(min(k * job["angle"], 90))) for k in range(n + 1)]
    if r > 0:
        cuts.append((rc - math.sqrt(rc * rc - r * r) - a, 0.0))
    for xf in xfs:
        y = nose_row(rc, r, xf)
        if y < 0:
            continue
        if y > stk:
            break
        cuts.append((xf - a, y))
    return cuts


def far_cuts(job):
    """The far half's cuts from first principles, with a neck: counted from
    the equator as the near half's are from the pole (the k-th contact k
    steps past the equator's, by angle or along the bed), from the equator
    toward the chuck, those on the bar and above the neck, then the cut at
    the neck's radius (the allowance on it too). Each as (XF from the end
    face, radius)."""
    R = job["R"] + job["allowance"]
    r, a, stk = job["nose"], job["allowance"], job["stock"] / 2
    rc = R + r
    rn = min(job["neck"] / 2 + job["allowance"], stk)
    cuts = []
    for k in range(100000):
        if job.get("xstep"):
            d = k * job["xstep"]  # the nose's centre past the sphere's
            if d >= rc:
                break
            xc, yc = R + d, math.sqrt(rc * rc - d * d)
        else:
            t = math.radians(90 + k * job["angle"])
            if t >= math.pi:
                break
            xc, yc = R - rc * math.cos(t), rc * math.sin(t)
        if yc - r < rn:
            break
        if yc - r <= stk:
            cuts.append((xc + r - a, yc - r))
    xc = R + math.sqrt(rc * rc - (rn + r) ** 2)
    cuts.append((xc + r - a, rn))
    return cuts


def neck_end(job):
    """Where the neck ends toward the chuck, as XF: its length past the far
    half's last contact, the nose touching the sphere and the neck."""
    R, r, D = job["R"], job["nose"], 2 * job["R"]
    rn = job["neck"] / 2
    xc = R + math.sqrt((R + r) ** 2 - (rn + r) ** 2)
    contact = R + (xc - R) * R / (R + r)
    return contact + (job.get("neck_length") or max(D / 4, 2 * r))


def last_angle(job):
    """The angle from the pole at which the finishing leaves the sphere:
    the equator, where a thinner bar meets it, or, with a neck, where the
    nose touches both the sphere and the neck."""
    R, r = job["R"], job["nose"]
    if job.get("neck"):
        return math.pi - math.asin((job["neck"] / 2 + r) / (R + r))
    return math.asin(min(job["stock"] / 2 / R, 1.0))


def pip_angle(R, r):
    """The angle from the pole at which the nose touches the sphere when its
    imaginary point is on the axis: the centreline cut's pip."""
    if r == 0:
        return 0.0
    zs = -(R + r) + math.sqrt((R + r) ** 2 - r * r)
    return math.atan2(r, zs + r + R)


def excess(bar, centre, radius, zfrom, zto, windows=1):
    """The most the sampled profile stands above the sphere of the radius
    about (Z centre, X 0) along its normal, between zfrom and zto, in each
    of as many windows of equal length."""
    worst = [0.0] * windows
    for z, rad in zip(bar.z, bar.rad):
        if zfrom <= z <= zto and rad > 0:
            w = min(int((z - zfrom) / (zto - zfrom) * windows), windows - 1)
            worst[w] = max(worst[w], math.hypot(z - centre, rad) - radius)
    return worst if windows > 1 else worst[0]


# -- one job ---------------------------------------------------------------------

def run_job(job):
    """Runs one job whole; returns the list of its faults (empty: none)."""
    faults = []
    work = tempfile.mkdtemp(prefix="gcode.")
    try:
        return check_job(job, work, faults)
    finally:
        shutil.rmtree(work)


def check_job(job, work, faults):
    args = list(job["args"]) + ["-u", job["units"], "--gcode", "-o", "P.NGC"]
    p = subprocess.run([SPHTAB, *args], cwd=work, capture_output=True, timeout=120,
                       stdin=subprocess.DEVNULL)
    if p.returncode != 0:
        return ["sphtab exited %d: %s" % (p.returncode, p.stderr.decode())]
    return check_program(job, work, os.path.join(work, "P.NGC"), faults)


def check_program(job, work, program, faults):
    """The faults of the program sphtab wrote for job, in the folder work."""
    mm = job["units"] == "mm"
    with open(program, "rb") as f:
        text = f.read().decode()
    faults += check_text(job, text)
    status, err, calls = interpret(program, work)
    if status != 0:
        return faults + ["rs274 exited %d: %s" % (status, err.strip())]
    names = [n for n, _ in calls]
    if "PROGRAM_END" not in names:
        faults.append("the interpreter never reached the program's end")
    faults += check_setup(job, calls)
    events = moves_of(calls)
    moves = [e for e in events if isinstance(e, Move)]
    faults += check_spindle(events)
    faults += check_material(job, moves, mm, text)
    return faults


def check_text(job, text):
    faults = []
    lines = text.replace("\r\n", "\n").split("\n")
    code = [l for l in lines if l and not l.startswith("(")]
    places = 4 if job["units"] == "mm" else 5
    first = code[0].split()
    want = ["G18", "G8" if job.get("radius_mode") else "G7",
            "G21" if job["units"] == "mm" else "G20", "G90", "G40", "G95"]
    if first != want:
        faults.append("set-up line %r, not %r" % (code[0], " ".join(want)))
    for l in code:
        for w in re.findall(r"[XZIKR](-?[0-9.]+)", l):
            if "." not in w or len(w.split(".")[1]) != places:
                faults.append("word %r of %r not to %d places" % (w, l, places))
                break
    if code[-2:] != ["M5", "M2"]:
        faults.append("the program does not end with M5, M2: %r" % code[-2:])
    comments = "\n".join(l for l in lines if l.startswith("("))
    if "--max-depth %.*f" % (places, job["max_depth"]) not in comments:
        faults.append("the comment block does not give --max-depth %g" % job["max_depth"])
    for word in ("touch-off", "tool", "--allowance", "--feed", "--finish-feed",
                 "part off", "--sphere", "--stock"):
        if word not in comments:
            faults.append("the comment block never says %r" % word)
    if job.get("neck"):
        # Parted off with the blade's ball side at the far pole, or as near
        # as the neck's end lets it be.
        z = -min(2 * job["R"], neck_end(job))
        m = re.search(r"part off in the neck, the blade's\)\n\(side toward the ball at Z(\S+),",
                      comments)
        if not m or abs(float(m.group(1)) - z) > 10 ** -places:
            faults.append("the part-off comment does not give the blade's side at Z %.5f" % z)
    arcs = [l for l in code if l.startswith(("G2 ", "G3 ", "G42 G3"))]
    # The arcs end where the sphere meets a thinner bar and, with a neck,
    # where it meets the neck: one arc, or two either side of a thin bar's
    # band. G7's X words are diameters, an arc's I stays a radius.
    R, r = job["R"], job["nose"]
    comp = job.get("comp")
    ends = []
    s = min(job["stock"] / 2 / R, 1.0)
    if s < 1 or not job.get("neck"):
        ends.append(R * s if comp else (R + r) * s - r)
    if job.get("neck"):
        ends.append(job["neck"] / 2)
    if len(arcs) != len(ends):
        faults.append("%d arcs, not %d" % (len(arcs), len(ends)))
    for l, want in zip(arcs, ends):
        m = re.match(r"G3 X(\S+) Z\S+ I(\S+)", l)
        x = float(m.group(1)) / (1 if job.get("radius_mode") else 2)
        if abs(x - want) > 1e-3 * R:
            faults.append("arc %r does not end at X %.5f" % (l, want))
    m = re.match(r"G3 X\S+ Z\S+ I(\S+)", arcs[0]) if arcs else None
    if m and abs(float(m.group(1)) - (0.0 if comp else -r)) > 1e-3 * R:
        faults.append("arc %r: its I is not the nose's" % arcs[0])
    has42 = any("G42" in l for l in code)
    if job.get("comp"):
        tool = "G10 L1 P1 R%.*f Q2" % (places, job["nose"])
        if tool not in code or not has42:
            faults.append("--comp without %r and G42" % tool)
    elif has42 or any("G41" in l for l in code):
        faults.append("a compensated path under G41/G42")
    return faults


def check_setup(job, calls):
    faults = []
    names = [n for n, _ in calls]
    units = [a for n, a in calls if n == "USE_LENGTH_UNITS"]
    want = "CANON_UNITS_MM" if job["units"] == "mm" else "CANON_UNITS_INCHES"
    if not units or units[-1] != want:
        faults.append("units %r, not %s" % (units, want))
    if ("SELECT_PLANE", "CANON_PLANE_XZ") not in calls:
        faults.append("never in the XZ plane")
    if ("SET_FEED_MODE", "0, 1") not in calls:
        faults.append("never a feed per revolution")
    rates = [numbers(a)[0] for n, a in calls if n == "SET_FEED_RATE" and numbers(a)[0] > 0]
    feed, finish = job["feeds"]
    if not rates or abs(rates[0] - feed) > 1e-4 or abs(rates[-1] - finish) > 1e-4:
        faults.append("feeds %r, not %g then %g" % (rates, feed, finish))
    speeds = [numbers(a)[1] for n, a in calls if n == "SET_SPINDLE_SPEED"]
    if job.get("css"):
        modes = [a for n, a in calls if n == "SET_SPINDLE_MODE"]
        if not modes or numbers(modes[0])[1] != job["max_rpm"] or speeds[:1] != [job["css"]]:
            faults.append("surface speed %r %r, not %g capped at %g"
                          % (modes, speeds, job["css"], job["max_rpm"]))
    elif speeds[:1] != [job.get("rpm", 500)]:
        faults.append("spindle speed %r, not %g" % (speeds, job.get("rpm", 500)))
    del names
    return faults


def check_spindle(events):
    """The spindle turns before the first feed and is stopped (M5) after the
    last, before the end's own stop."""
    faults = []
    running = False
    stops_after = 0
    for e in events:
        if isinstance(e, Move):
            if e.kind != "rapid" and not running:
                faults.append("a feed before the spindle runs")
                break
            stops_after = 0
        elif e[0] == "START_SPINDLE_CLOCKWISE":
            running = True
        elif e[0] == "STOP_SPINDLE_TURNING":
            stops_after += 1
        elif e[0] == "PROGRAM_END":
            break
    if stops_after < 2:
        faults.append("no M5 after the last move (the end's own stop alone)")
    return faults


def check_material(job, moves, mm, text):
    faults = []
    R, r = job["R"], job["nose"]
    D, stk = 2 * R, job["stock"] / 2
    a = job["allowance"]
    clear = 2.5 if mm else 0.1
    res = 1e-4  # the interpreter prints four decimals
    tol = max(1e-5 * D, res)
    tol_finish = max(1e-4 * D, res)
    centre = -R

    # Every move within the stock and the clearance.
    xmin = -(2 * r) - res if job.get("comp") else -res
    neck = job.get("neck")
    zmin = -(neck_end(job) + 2 * r + 0.01 * R) if neck else -(R + r + res)
    for m in moves:
        for z, x in (m.start, m.end):
            if z > clear + res or x > stk + clear + res or x < xmin or z < zmin:
                faults.append("a %s to (Z %g, X %g) leaves the stock and its clearance"
                              % (m.kind, z, x))
                return faults

    zlo = min(-(D + 2 * r + clear), zmin - 2 * r - clear)
    bar = Bar(stk, zlo, 0.0)
    roughed = None
    deepest = 0.0
    for m in moves:
        sw = Swept(m, r)
        if m.phase == "finishing" and roughed is None:
            roughed = list(bar.rad), len(bar.cuts)
        if m.kind == "rapid":
            z = bar.through(sw, tol)
            if z is not None:
                faults.append("a rapid from %r to %r passes through material at Z %.5f"
                              % (m.start, m.end, z))
            # A sharp point's rapid straight along X meets a single Z.
            if r == 0 and m.start[0] == m.end[0]:
                z = m.start[0]
                if bar.radius(z) > min(m.start[1], m.end[1]) + tol:
                    faults.append("a rapid along X at Z %.5f passes through material" % z)
            bar.cut(sw)
            continue
        d = bar.cut(sw)
        along_z = abs(m.end[0] - m.start[0]) > abs(m.end[1] - m.start[1])
        if m.phase == "roughing" and m.kind == "feed" and along_z:
            deepest = max(deepest, d)
    if roughed is None:
        return faults + ["no finishing"]

    if deepest > job["max_depth"] + 2 * res:
        faults.append("a pass %.5f deep, deeper than --max-depth %g" % (deepest, job["max_depth"]))

    # No point of the sphere cut away: its surface, brought in by the
    # tolerance along the normal, is all still there.
    for k in range(SURFACE + 1):
        t = math.pi * k / SURFACE
        z, x = centre + (R - tol) * math.cos(t), (R - tol) * math.sin(t)
        if x >= stk or x <= 0:
            continue
        if bar.radius(z) < x:
            faults.append("the sphere is cut away at %.3f deg from the pole (Z %.5f: %.5f < %.5f)"
                          % (math.degrees(t), z, bar.radius(z), x))
            break

    # The neck: not cut into, and finished, from where the nose leaves the
    # sphere to where it reaches the neck's end.
    zjoin = -R
    if neck:
        rn = neck / 2
        zjoin = -R - math.sqrt(R * R - rn * rn)
        zc = -R - math.sqrt((R + r) ** 2 - (rn + r) ** 2)
        zend = -neck_end(job) + 2 * r + 0.01 * R
        for k in range(SURFACE // 4 + 1):
            z = zjoin + (zend - zjoin) * k / (SURFACE // 4)
            if bar.radius(z) < rn - tol:
                faults.append("the neck is cut into at Z %.5f (%.5f)" % (z, bar.radius(z)))
                break
            if z <= zc and bar.radius(z) > rn + tol_finish:
                faults.append("the finish leaves the neck at Z %.5f (%.5f)" % (z, bar.radius(z)))
                break

    # The finished surface: the sphere, from the pip to the equator, out
    # by the tolerance along the normal, is all cut away.
    t0 = 0.0 if job.get("comp") else pip_angle(R, r)
    t1 = last_angle(job)
    for k in range(SURFACE // 2 + 1):
        t = t0 + (t1 - t0) * k / (SURFACE // 2)
        z, x = centre + (R + tol_finish) * math.cos(t), (R + tol_finish) * math.sin(t)
        if z >= 0:
            continue
        if bar.radius(z) > x:
            faults.append("the finish leaves material at %.3f deg (Z %.5f: %.5f > %.5f)"
                          % (math.degrees(t), z, bar.radius(z), x))
            break

    # The roughing leaves at most the allowance and its steps' ridge: the
    # ridge of the steps worked out here, cut the same way, or the finish
    # the steps were chosen by.
    if job.get("finish"):
        ridge = job["finish"]
    else:
        ref = Bar(stk, zlo, 0.0)
        near = reference_cuts(job)
        for xf, y in near:
            if xf <= 0:
                continue
            ref.cut(Swept(Move("feed", (clear, y), (-xf, y)), r))
            ref.cut(Swept(Move("feed", (-xf, y), (-xf, stk + clear)), r))
        if neck:
            end = -neck_end(job)
            for xf, y in far_cuts(job):
                ref.cut(Swept(Move("feed", (-xf, stk + clear), (-xf, y)), r))
                ref.cut(Swept(Move("feed", (-xf, y), (end, y)), r))
        ridge = excess(ref, centre, R + a, zjoin, 0.0)
        # Band by band too: each window of the bar left no higher than the
        # steps worked out here leave it and the windows either side.
        mine = excess(ref, centre, R + a, zjoin, 0.0, WINDOWS)
    bar.rad = roughed[0]
    left = excess(bar, centre, R, zjoin, 0.0)
    if left > a + ridge + bar.h + tol:
        faults.append("the roughing leaves %.5f, more than the allowance %g and the ridge %.5f"
                      % (left, a, ridge))
    if not job.get("finish"):
        theirs = excess(bar, centre, R, zjoin, 0.0, WINDOWS)
        for w, high in enumerate(theirs):
            near = max(mine[max(w - 1, 0):w + 2])
            if high > a + near + bar.h + tol:
                faults.append("the roughing leaves %.5f near Z %.4f, where the steps leave %.5f"
                              % (high - a, zjoin * (1 - (w + 0.5) / WINDOWS), near))
                break
    # The ridge the comment block states holds, and is the steps' own.
    m = re.search(r"\(and ridges of at most (\S+) ", text)
    said = float(m.group(1)) if m else None
    # (The table counts the bar from the grown sphere's pole, which is in
    # the air: its ridge may stand up to the allowance above the steps'.)
    if said is None or left > a + said + bar.h + tol or said > ridge + a + bar.h + tol:
        faults.append("the comment's ridge %r, for %.5f left by the roughing and %.5f worked out"
                      % (said, left - a, ridge))
    return faults


# -- the jobs --------------------------------------------------------------------

def job(units, sphere, stock, step, nose=0.0, allowance=None, max_depth=None, comp=False,
        radius_mode=False, css=None, max_rpm=None, rpm=None, feeds=None, neck=None,
        neck_length=None):
    mm = units == "mm"
    j = {"units": units, "R": sphere / 2, "stock": stock, "nose": nose,
         "allowance": (0.25 if mm else 0.01) if allowance is None else allowance,
         "feeds": feeds or ((0.15, 0.08) if mm else (0.006, 0.003)),
         "comp": comp, "radius_mode": radius_mode,
         # Without --max-depth a program still roughs in light passes.
         "max_depth": max_depth or (1.25 if mm else 0.05)}
    args = ["-d", repr(sphere), "-s", repr(stock)]
    kind, value = step
    j[kind] = value
    args += [{"angle": "-a", "xstep": "-x", "finish": "--finish"}[kind], repr(value)]
    if nose:
        args += ["-r", repr(nose)]
    if allowance is not None:
        args += ["--allowance", repr(allowance)]
    if max_depth:
        args += ["--max-depth", repr(max_depth)]
    if comp:
        args += ["--comp"]
    if radius_mode:
        args += ["--radius-mode"]
    if css:
        j["css"], j["max_rpm"] = css, max_rpm or 2000
        args += ["--css", repr(css)] + (["--max-rpm", repr(max_rpm)] if max_rpm else [])
    if rpm:
        j["rpm"] = rpm
        args += ["--rpm", repr(rpm)]
    if feeds:
        args += ["--feed", repr(feeds[0]), "--finish-feed", repr(feeds[1])]
    if neck:
        j["neck"] = neck
        args += ["--neck", repr(neck)]
    if neck_length:
        j["neck_length"] = neck_length
        args += ["--neck-length", repr(neck_length)]
    j["args"] = args
    return j


JOBS = [
    # inches, angle steps, sharp and nosed, G7 and G8
    job("in", 1.0, 1.25, ("angle", 10)),
    job("in", 1.0, 1.25, ("angle", 7), nose=0.015),
    job("in", 1.0, 1.25, ("angle", 5), nose=0.03, radius_mode=True),
    # a step that divides the radius, and one that does not
    job("in", 1.0, 1.25, ("xstep", 0.05)),
    job("in", 1.5, 1.75, ("xstep", 0.07), nose=0.01, max_depth=0.04),
    # millimetres
    job("mm", 30.0, 32.0, ("angle", 2), nose=0.4),
    job("mm", 25.0, 30.0, ("xstep", 1.0), nose=0.8, max_depth=1.0, radius_mode=True),
    job("mm", 25.0, 25.0, ("angle", 6)),
    # the bar no thicker than the sphere, and thinner
    job("in", 1.0, 1.0, ("angle", 5), nose=0.015),
    job("mm", 30.0, 26.0, ("xstep", 1.5), nose=0.4),
    # no allowance: the finishing takes the ridges alone
    job("in", 1.0, 1.25, ("angle", 6), nose=0.015, allowance=0.0),
    # bar three times the ball, in passes; a nose near the sphere's radius
    job("in", 1.0, 3.0, ("angle", 9), nose=0.03, max_depth=0.1),
    job("mm", 3.0, 4.0, ("angle", 10), nose=1.2),
    # the bar half the ball, and an allowance the bar cannot hold
    job("in", 1.0, 0.5, ("angle", 10)),
    job("mm", 25.0, 25.0, ("xstep", 1.0), nose=0.4, allowance=3.0),
    # the control's own compensation: the sphere's arc under G42
    job("mm", 25.0, 30.0, ("angle", 5), nose=0.4, comp=True),
    job("in", 1.0, 1.25, ("xstep", 0.04), nose=0.015, comp=True, radius_mode=True),
    job("in", 1.0, 1.25, ("angle", 10), comp=True),
    job("mm", 30.0, 26.0, ("angle", 4), nose=0.4, comp=True),
    # steps chosen by the finish, with and without passes
    job("in", 1.0, 1.25, ("finish", 0.002), nose=0.015),
    job("mm", 30.0, 32.0, ("finish", 0.05), nose=0.4, max_depth=0.5, comp=True),
    job("in", 1.25, 1.5, ("finish", 0.001), max_depth=0.03, radius_mode=True),
    # the whole ball down to a neck: steps, a nose, passes, thin bar, G42
    job("in", 1.0, 1.25, ("angle", 10), neck=0.4),
    job("in", 1.0, 1.25, ("angle", 6), nose=0.015, neck=0.3, max_depth=0.06),
    job("mm", 30.0, 32.0, ("xstep", 1.0), nose=0.4, neck=10.0, neck_length=12.0,
        radius_mode=True),
    job("mm", 30.0, 32.0, ("finish", 0.05), nose=0.8, neck=8.0, comp=True),
    job("in", 1.0, 0.8, ("angle", 5), nose=0.015, neck=0.4),
    job("in", 1.0, 0.8, ("angle", 5), nose=0.015, neck=0.4, comp=True),
    job("mm", 25.0, 30.0, ("angle", 4), neck=24.0, max_depth=1.0),
    job("in", 1.0, 1.0, ("xstep", 0.04), neck=0.25, comp=True),
    # speeds and feeds given
    job("in", 2.0, 2.25, ("angle", 4), nose=0.03, css=300, max_rpm=1500, feeds=(0.008, 0.002),
        max_depth=0.05, allowance=0.02),
    job("mm", 40.0, 45.0, ("angle", 3), nose=0.8, rpm=800, allowance=0.1, max_depth=1.5),
]


class Programs(unittest.TestCase):
    def test_every_job(self):
        with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
            results = pool.map(run_job, JOBS)
        for j, faults in zip(JOBS, results):
            with self.subTest(" ".join(j["args"] + ["-u", j["units"]])):
                self.assertEqual(faults, [])


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="gcode.")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_tab(self, *args):
        p = subprocess.run([SPHTAB, *args], cwd=self.dir, capture_output=True, timeout=120,
                           stdin=subprocess.DEVNULL)
        return p.returncode, p.stdout, p.stderr.decode()

    def test_refusals(self):
        cases = [
            (("--csv",), "sphtab: give --csv or --gcode, not both"),
            (("--rpm", "500", "--css", "300"), "sphtab: give --rpm or --css, not both"),
            (("--feed", "0"), "sphtab: --feed: '0' is not a finite number greater than 0"),
            (("--finish-feed", "fast"), "sphtab: --finish-feed: 'fast' is not a length"),
            # A feed no lathe takes: a feed a minute, or the point slipped.
            (("--feed", "5"), "sphtab: --feed: '5' is more than 0.1 in a revolution, which no "
                              "lathe feeds"),
            (("--finish-feed", "0.11"), "sphtab: --finish-feed: '0.11' is more than 0.1 in a "
                                        "revolution, which no lathe feeds"),
            (("-u", "mm", "--feed", "150"), "sphtab: --feed: '150' is more than 2.5 mm a "
                                            "revolution, which no lathe feeds"),
            (("-u", "mm", "--finish-feed", "0.2in"), "sphtab: --finish-feed: '0.2in' is more "
                                                     "than 2.5 mm a revolution, which no lathe "
                                                     "feeds"),
            (("--rpm", "500deg"), "sphtab: --rpm: '500deg' is not a number"),
            (("--css", "-3"), "sphtab: --css: '-3' is not a finite number greater than 0"),
            (("--rpm", "2500", "--max-rpm", "2000"), "sphtab: --rpm: '2500' is more than "
                                                     "--max-rpm (2000)"),
            (("--allowance", "0.5"), "sphtab: --allowance: 0.5000 in is not less than the "
                                     "sphere's radius (0.5000 in)"),
            (("--allowance", "-0.01"), "sphtab: --allowance: '-0.01' is not a finite number "
                                       "of 0 or more"),
            (("--max-depth", "0"), "sphtab: --max-depth: '0' is not a finite number greater "
                                   "than 0"),
            (("--places", "4"), "sphtab: --places is the report's: a program has 5 decimals "
                                "in inches, 4 in mm"),
            (("--classic",), "sphtab: give --classic or --gcode, not both"),
            (("--width", "0.1"), "sphtab: --width is the table's: a program is for a point or "
                                 "a round nose"),
        ]
        for extra, message in cases:
            with self.subTest(extra):
                status, out, err = self.run_tab("-d", "1", "--gcode", *extra)
                self.assertEqual((status, out, err), (2, b"", message + "\n"))
                self.assertEqual(os.listdir(self.dir), [])
        for extra in (("--feed", ".01"), ("--comp",), ("--radius-mode",), ("--css", "300")):
            with self.subTest(extra):
                status, out, err = self.run_tab("-d", "1", *extra)
                self.assertEqual(status, 2)
                self.assertEqual(err, "sphtab: %s is for a program: give --gcode too\n" % extra[0])

    def test_where_the_program_goes(self):
        status, out, err = self.run_tab("-d", "1", "--gcode")
        self.assertEqual((status, out, err), (0, b"", ""))
        self.assertEqual(os.listdir(self.dir), ["SPHTURN.NGC"])
        with open(os.path.join(self.dir, "SPHTURN.NGC"), "rb") as f:
            written = f.read()
        status, out, err = self.run_tab("-d", "1", "--gcode", "-o", "-")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.replace(b"\r\n", b"\n"), written.replace(b"\r\n", b"\n"))
        self.assertIn(b"G18 G7 G20 G90 G40 G95", out)


def main():
    global SPHTAB
    SPHTAB = os.path.abspath(sys.argv.pop(1))
    if RS274 is None:
        missing.skip_all("no rs274 (Debian's linuxcnc-uspace)")
    unittest.main()


if __name__ == "__main__":
    main()
