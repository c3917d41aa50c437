"""The page in a real browser, headless Chromium driven by Selenium, as a
machinist at the lathe meets it: for a table of jobs the downloaded report
and CSV are the bytes sphtab writes for the same job, under names made
from the job and with their types; each kind of refusal shows one message
beside its field and offers nothing to save or print; the guided view
steps through every cut as the CSV has it and keeps its place over a
reload with the network gone; the job is in the address and in storage;
units convert what was typed; a decimal comma is read where the page's
language writes one; the keys a decimal keypad lacks type; on a phone's
width the table's main columns fit and nothing moves while a job is typed;
axe-core finds no violation; the drawing's numbers are readable on a
phone; the page prints on one sheet, asks nothing of another origin, and
the README's screenshot is current.

Each test starts from an empty browser (no storage, no service worker),
and the tests run in an order of their own each time: SPHTURN_WEB_SEED
repeats one.

Usage: web_test.py WEBDIR SPHTAB SOURCEDIR   (exits 77, skipped, without
Selenium, Chromium or its driver; SPHTURN_UPDATE_DOCS=1 rewrites the
README's screenshot)
"""
import base64
import functools
import hashlib
import http.server
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("python3-selenium is not installed: page tests skipped")
    sys.exit(77)

WEB = SPHTAB = SOURCE = None
PHONE, DESKTOP = (360, 740), (1280, 800)
README = (360, 1000)  # a phone's width, tall enough for the table's top


def browser_parts():
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    return chromium, driver


def start_browser(lang=None):
    chromium, driver = browser_parts()
    options = Options()
    options.binary_location = chromium
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--hide-scrollbars"):
        options.add_argument(arg)
    if lang:
        options.add_argument("--lang=" + lang)
        options.add_experimental_option("prefs", {"intl.accept_languages": lang})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    browser = webdriver.Chrome(service=Service(driver), options=options)
    browser.set_script_timeout(120)
    return browser


class Server:
    """The page's folder served on 127.0.0.1, as make serve-web serves it,
    with the hosts each request named."""

    def __init__(self):
        self.seen = []
        seen = self.seen

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                seen.append((self.headers.get("Host"), self.path))

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

        handler = functools.partial(Quiet, directory=WEB)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_port
        self.origin = "http://127.0.0.1:%d" % self.port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def csv_rows(csv):
    """The rows of sphtab's CSV, each a list of its fields, below its
    lines of units and job and its header."""
    lines = [l for l in csv.decode().split("\r\n") if l and not l.startswith("#")]
    return [l.split(",") for l in lines[1:]]


def png_pixels(path):
    sys.path.insert(0, os.path.join(SOURCE, "tests", "plot"))
    from plot_test import png_pixels as decode
    return decode(path)


# The page's text fields and its boxes to tick, by their ids; its saves.
TEXTS = ["sphere", "stock", "increment", "nose", "finish", "maxdepth", "places", "neck", "necklength",
         "width", "allowance", "feed", "finishfeed", "rpm", "css", "maxrpm"]
FLAGS = ["radiusmode", "comp"]
SAVES = ["download", "download-csv", "download-svg", "download-pdf", "download-ngc"]

# Fills the fields as typed (each an input event; a flag's box ticked or
# not as a click does), then gives what the page shows: the message above
# the table, each field's message, the G-code's reason, the saves offered
# (name, type and bytes in base64, or None), whether Print is enabled, and
# the table's blocks of rows.
FILL = """
const [fields, done] = [arguments[0], arguments[arguments.length - 1]];
const [TEXTS, FLAGS, SAVES] = %s;
const el = (id) => document.getElementById(id);""" % [TEXTS, FLAGS, SAVES] + """
if (fields.mode) el(fields.mode === 'x' ? 'mode-x' : 'mode-angle').click();
if (fields.units && el('units').value !== fields.units) {
  el('units').value = fields.units; el('units').dispatchEvent(new Event('change'));
}
for (const id of TEXTS)
  if (id in fields) { el(id).value = fields[id]; el(id).dispatchEvent(new Event('input')); }
for (const id of FLAGS)
  if (id in fields && el(id).checked !== !!fields[id]) el(id).click();
// A large table is made at the next frame, and its drawing after it.
requestAnimationFrame(() => setTimeout(() => requestAnimationFrame(() => setTimeout(report, 0)), 0));
function report() {
const saves = SAVES.map(async (id) => {
  const a = el(id);
  a.dispatchEvent(new Event('pointerdown'));  // as a finger on it does
  if (!a.getAttribute('href')) return null;
  const b = await (await fetch(a.href)).blob();
  const u = new Uint8Array(await b.arrayBuffer());
  let s = '';
  for (let i = 0; i < u.length; i += 8192) s += String.fromCharCode.apply(null, u.subarray(i, i + 8192));
  return [a.download, b.type, btoa(s)];
});
const msgs = {};
for (const id of TEXTS) msgs[id] = el(id + '-msg').textContent;
Promise.all(saves).then((s) => done({error: el('error').textContent, msgs, saves: s,
                                     why: el('gcode-why').textContent,
                                     print: !el('print').disabled,
                                     rows: el('table').querySelectorAll('.rows').length}));
}
"""


# Types a job into empty fields a character a frame, each an input event,
# and gives the sum of every layout shift meanwhile.
TYPED = """
const done = arguments[0], el = (id) => document.getElementById(id);
let total = 0;
new PerformanceObserver((l) => { for (const e of l.getEntries()) total += e.value; })
    .observe({type: 'layout-shift'});
const steps = [() => el('mode-x').click()];
const job = [['sphere', '1-1/4'], ['stock', '1 1/2'], ['increment', '1/32'], ['nose', '0.03']];
for (const [id, text] of job)
  for (let i = 1; i <= text.length; ++i)
    steps.push(() => { el(id).value = text.slice(0, i); el(id).dispatchEvent(new Event('input')); });
const next = () => {
  if (!steps.length) { setTimeout(() => done(total), 300); return; }
  steps.shift()();
  requestAnimationFrame(() => requestAnimationFrame(next));
};
next();
"""


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser()
        cls.server = Server()
        cls.origin = cls.server.origin

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="sphturn-page.")
        self.forget(self.driver, self.origin)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    @staticmethod
    def forget(driver, origin):
        """Nothing of an earlier test: the origin's storage, caches and
        service worker gone, the page closed."""
        driver.get("about:blank")
        driver.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"})
        driver.get_log("browser")

    def viewport(self, size, driver=None):
        width, height = size
        (driver or self.driver).execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})

    def open(self, size=DESKTOP, query="", driver=None, origin=None):
        driver = driver or self.driver
        self.viewport(size, driver)
        driver.get((origin or self.origin) + "/" + query)
        self.wait_ready(driver)

    def wait_ready(self, driver=None):
        WebDriverWait(driver or self.driver, 30).until(
            lambda d: d.execute_script("return document.getElementById('loading').textContent === ''"))

    def console_errors(self, driver=None):
        return [e for e in (driver or self.driver).get_log("browser") if e["level"] == "SEVERE"]

    def fill(self, driver=None, **fields):
        return (driver or self.driver).execute_async_script(FILL, fields)

    def value(self, id, driver=None):
        return (driver or self.driver).execute_script("return document.getElementById(arguments[0]).value", id)

    def sphplot(self, report, ext):
        """sphplot's drawing of the report, as a file of that kind."""
        path, out = os.path.join(self.tmp, "job.out"), os.path.join(self.tmp, "job." + ext)
        with open(path, "wb") as f:
            f.write(report)
        p = subprocess.run([os.path.join(os.path.dirname(SPHTAB), "sphplot"), path, "-o", out],
                           capture_output=True, timeout=120)
        self.assertEqual(p.returncode, 0, p.stderr)
        with open(out, "rb") as f:
            return f.read()

    def sphtab(self, *args):
        p = subprocess.run([SPHTAB, *args, "-o", "-"], capture_output=True, timeout=120)
        self.assertEqual(p.returncode, 0, p.stderr)
        return p.stdout

    # ---- the bytes, their names and types

    def test_saves_are_sphtabs_bytes_named_from_the_job(self):
        self.open()
        jobs = [
            # the page's fields, sphtab's arguments for the same job, the name
            (dict(sphere="1", mode="angle"), ("-d", "1"), "sphere-1in-a5"),
            (dict(sphere="1", mode="x"), ("-d", "1", "-x", "0.02"), "sphere-1in-x0.02"),
            (dict(sphere="1", stock="0.8", mode="x", increment="0.02"),
             ("-d", "1", "-s", "0.8", "-x", "0.02"), "sphere-1in-s0.8-x0.02"),
            (dict(sphere="30", mode="angle", units="mm"), ("-u", "mm", "-d", "30"), "sphere-30mm-a5"),
            (dict(sphere="30", stock="32", mode="x", increment="0.5", units="mm"),
             ("-u", "mm", "-d", "30", "-s", "32", "-x", "0.5"), "sphere-30mm-s32-x0.5"),
            (dict(sphere="1", stock="1.25", mode="angle", increment="3", nose="0.03"),
             ("-d", "1", "-s", "1.25", "-a", "3", "-r", "0.03"), "sphere-1in-s1.25-a3-r0.03"),
            (dict(sphere="1-1/4", stock="1 1/2", mode="x", increment="1/32"),
             ("-d", "1.25", "-s", "1.5", "-x", "0.03125"), "sphere-1.25in-s1.5-x0.0313"),
            (dict(sphere="6000000", stock="21", mode="x", increment="2e-08"),
             ("-d", "6000000", "-s", "21", "-x", "2e-08"), "sphere-6000000in-s21-x0"),
            (dict(sphere="63.998046875", mode="x", increment="0.0009765625"),
             ("-d", "63.998046875", "-x", "0.0009765625"), "sphere-63.998in-x0.001"),
            # the machinist's table's own options: a finish in place of the
            # step (the step typed is not used), passes, more places
            (dict(sphere="1", stock="1.25", finish="0.001", places="4"),
             ("-d", "1", "-s", "1.25", "-f", "0.001", "--places", "4"), "sphere-1in-s1.25-f0.001-p4"),
            (dict(sphere="30", stock="32", mode="x", increment="0.5", finish="0.01", units="mm"),
             ("-u", "mm", "-d", "30", "-s", "32", "-f", "0.01"), "sphere-30mm-s32-f0.01"),
            (dict(sphere="1", stock="1.5", mode="angle", increment="10", maxdepth="1/16"),
             ("-d", "1", "-s", "1.5", "-a", "10", "--max-depth", "0.0625"), "sphere-1in-s1.5-a10-m0.0625"),
            (dict(sphere="25", stock="40", mode="x", increment="1", nose="0.4", finish="0.005",
                  maxdepth="2", places="5", units="mm"),
             ("-u", "mm", "-d", "25", "-s", "40", "-r", "0.4", "-f", "0.005", "--max-depth", "2",
              "--places", "5"), "sphere-25mm-s40-r0.4-f0.005-m2-p5"),
        ]
        for fields, args, name in jobs:
            with self.subTest(job=fields):
                fields = dict(dict(sphere="", stock="", increment="", nose="", finish="",
                                   maxdepth="", places="", units="in"), **fields)
                got = self.fill(**fields)
                self.assertEqual(got["error"], "")
                report, csv, svg, pdf, _ = got["saves"]
                self.assertEqual(report[:2], [name + ".txt", "text/plain"])
                want = self.sphtab(*args)
                self.assertEqual(base64.b64decode(report[2]), want)
                self.assertEqual(csv[:2], [name + ".csv", "text/csv"])
                self.assertEqual(base64.b64decode(csv[2]), self.sphtab(*args, "--csv"))
                # The drawing as sphplot draws the report, as SVG and PDF.
                self.assertEqual(svg[:2], [name + ".svg", "image/svg+xml"])
                self.assertEqual(pdf[:2], [name + ".pdf", "application/pdf"])
                if len(want) < 1 << 20:
                    self.assertEqual(base64.b64decode(svg[2]), self.sphplot(want, "svg"))
                    self.assertEqual(base64.b64decode(pdf[2]), self.sphplot(want, "pdf"))
                self.assertTrue(base64.b64decode(pdf[2]).startswith(b"%PDF-"))
                self.assertTrue(got["print"])
                # The page's table is the report's, row for row, DX and DY
                # shown.
                if len(want) < 1 << 20:
                    self.driver.execute_script("const m = document.getElementById('moves');"
                                               "if (!m.checked) m.click();")
                    shown = self.driver.execute_script(
                        "return [...document.querySelectorAll('#table .rows')].map("
                        "(p) => p.textContent).join('\\n')").split("\n")
                    rows = [l for l in want.decode().split("\r\n") if re.match(r" *\d+(\.\d+)? +-?\d", l)]
                    self.assertEqual([r.split() for r in shown[:200]], [r.split() for r in rows[:200]])
        # A second table in the same page starts afresh: after an angle
        # table, the X table's first row is from the touch-off.
        self.fill(sphere="1", stock="", mode="angle", increment="", nose="", finish="", maxdepth="",
                  places="", units="in")
        got = self.fill(mode="x")
        self.assertIn(b"  0    0.000   +0.000    0.500   +0.500    0.000\r\n",
                      base64.b64decode(got["saves"][0][2]))
        self.assertEqual(self.console_errors(), [])

    def saves_of(self, fields):
        """The page's saves of the job, all fields but those given empty."""
        empty = dict.fromkeys(TEXTS, "")
        empty.update(dict.fromkeys(FLAGS, False), units="in", mode="angle")
        return self.fill(**dict(empty, **fields))

    def test_whole_ball_saves_are_sphtabs_bytes(self):
        """The far half down to a neck, and a square-ended tool: every save
        is what sphtab and sphplot write for the same job, named from it;
        the table shown and the guided view are the report's rows."""
        self.open()
        jobs = [
            # the page's fields, sphtab's arguments for the same job, the name
            (dict(sphere="1", stock="1.25", increment="10", neck="0.5"),
             ("-d", "1", "-s", "1.25", "-a", "10", "-n", "0.5"), "sphere-1in-s1.25-a10-n0.5"),
            (dict(sphere="30", stock="32", mode="x", increment="1", neck="12", necklength="10", units="mm"),
             ("-u", "mm", "-d", "30", "-s", "32", "-x", "1", "-n", "12", "--neck-length", "10"),
             "sphere-30mm-s32-x1-n12-nl10"),
            (dict(sphere="1", increment="15", nose="0.02", neck="3/8", width="1/8"),
             ("-d", "1", "-a", "15", "-r", "0.02", "-n", "0.375", "-w", "0.125"),
             "sphere-1in-a15-r0.02-n0.375-w0.125"),
            (dict(sphere="1", stock="1.5", finish="0.002", maxdepth="0.1", neck="0.25"),
             ("-d", "1", "-s", "1.5", "-f", "0.002", "--max-depth", "0.1", "-n", "0.25"),
             "sphere-1in-s1.5-f0.002-m0.1-n0.25"),
            # thin stock: the far half starts where the sphere meets the bar
            (dict(sphere="1", stock="0.9", neck="0.5", necklength="0.3"),
             ("-d", "1", "-s", "0.9", "-n", "0.5", "--neck-length", "0.3"), "sphere-1in-s0.9-a5-n0.5-nl0.3"),
            # a parting tool on the near half alone
            (dict(sphere="25", stock="30", increment="5", nose="0.4", width="3", units="mm"),
             ("-u", "mm", "-d", "25", "-s", "30", "-a", "5", "-r", "0.4", "-w", "3"), "sphere-25mm-s30-a5-r0.4-w3"),
        ]
        for fields, args, name in jobs:
            with self.subTest(job=fields):
                got = self.saves_of(fields)
                self.assertEqual(got["error"] + "".join(got["msgs"].values()), "")
                report, csv, svg, pdf, ngc = got["saves"]
                want = self.sphtab(*args)
                self.assertEqual(report[:2], [name + ".txt", "text/plain"])
                self.assertEqual(base64.b64decode(report[2]), want)
                self.assertEqual(csv[:2], [name + ".csv", "text/csv"])
                self.assertEqual(base64.b64decode(csv[2]), self.sphtab(*args, "--csv"))
                self.assertEqual(svg[:2], [name + ".svg", "image/svg+xml"])
                self.assertEqual(base64.b64decode(svg[2]), self.sphplot(want, "svg"))
                self.assertEqual(pdf[:2], [name + ".pdf", "application/pdf"])
                self.assertEqual(base64.b64decode(pdf[2]), self.sphplot(want, "pdf"))
                self.assertTrue(got["print"])
                # The program too, but for a square-ended tool.
                if "width" in fields:
                    self.assertIsNone(ngc)
                    self.assertEqual(got["why"], "G-code: Tool width is the table's: a program is for "
                                                 "a point or a round nose")
                else:
                    self.assertEqual(ngc[:2], [name + ".ngc", "text/plain"])
                    self.assertEqual(base64.b64decode(ngc[2]), self.sphtab(*args, "--gcode"))
                    self.assertEqual(got["why"], "")
                # The table shown is the report's, row for row (its first
                # block, the others as they come into view), as many rows.
                self.driver.execute_script("const m = document.getElementById('moves');"
                                           "if (!m.checked) m.click();")
                shown, count = self.driver.execute_script(
                    "return [document.querySelector('#table .rows').textContent,"
                    " +document.querySelector('#table .rows:last-child').dataset.to]")
                rows = [l for l in want.decode().split("\r\n") if re.match(r" *\d+(\.\d+)? +-?\d", l)]
                self.assertEqual([r.split() for r in shown.split("\n")], [r.split() for r in rows[:200]])
                self.assertEqual(count, len(rows))
        # The guided view steps through the whole ball, the far half's
        # passes and the neck as the CSV has them.
        args = ("-d", "1", "-s", "1.5", "-a", "15", "--max-depth", "0.1", "-n", "0.25")
        self.saves_of(dict(sphere="1", stock="1.5", increment="15", maxdepth="0.1", neck="0.25"))
        rows = csv_rows(self.sphtab(*args, "--csv"))
        self.assertEqual({r[-1] for r in rows}, {"near", "far", "neck"})
        report = [l.split() for l in self.sphtab(*args).decode().split("\r\n")
                  if re.match(r" *\d+(\.\d+)? +\d", l)]
        self.assertEqual(len(report), len(rows))
        self.driver.find_element("id", "guide").click()
        for i, row in enumerate(report):
            with self.subTest(cut=i):
                self.assertEqual(self.guided(), row)
            self.driver.find_element("id", "cut-next").click()
        # A program's option changed keeps the place: the cuts are the same.
        self.fill(rpm="800")
        self.assertEqual(self.guided(), report[-1])
        self.fill(neck="0.3")
        self.assertEqual(self.guided()[0], "0")
        self.assertEqual(self.console_errors(), [])

    def test_gcode_save_is_sphtab_gcodes_program(self):
        """The G-code save is sphtab --gcode's program of the same job, its
        own options from the fields under More options; the report's
        places are the report's alone."""
        self.open()
        jobs = [
            # the page's fields, sphtab --gcode's arguments, the program's name
            (dict(sphere="1", stock="1.25", increment="10"), ("-d", "1", "-s", "1.25", "-a", "10"),
             "sphere-1in-s1.25-a10"),
            (dict(sphere="1", stock="1.25", increment="10", neck="0.5", nose="0.015", allowance="0.02",
                  maxdepth="0.05"),
             ("-d", "1", "-s", "1.25", "-a", "10", "-r", "0.015", "-n", "0.5", "--allowance", "0.02",
              "--max-depth", "0.05"), "sphere-1in-s1.25-a10-r0.015-m0.05-n0.5-allow0.02"),
            (dict(sphere="30", stock="35", mode="x", increment="1", neck="15", necklength="8", feed="0.2",
                  finishfeed="0.05", css="120", maxrpm="1800", radiusmode=True, units="mm"),
             ("-u", "mm", "-d", "30", "-s", "35", "-x", "1", "-n", "15", "--neck-length", "8", "--feed", "0.2",
              "--finish-feed", "0.05", "--css", "120", "--max-rpm", "1800", "--radius-mode"),
             "sphere-30mm-s35-x1-n15-nl8-feed0.2-ffeed0.05-css120-max1800-g8"),
            (dict(sphere="1-1/4", finish="0.001", nose="1/32", rpm="800", comp=True),
             ("-d", "1.25", "-f", "0.001", "-r", "0.03125", "--rpm", "800", "--comp"),
             "sphere-1.25in-r0.0313-f0.001-rpm800-g42"),
            # the report's places: the program writes its own
            (dict(sphere="1", increment="5", places="5", allowance="0"), ("-d", "1", "--allowance", "0"),
             "sphere-1in-a5-p5-allow0"),
        ]
        for fields, args, name in jobs:
            with self.subTest(job=fields):
                got = self.saves_of(fields)
                self.assertEqual(got["error"] + "".join(got["msgs"].values()) + got["why"], "")
                ngc = got["saves"][4]
                self.assertEqual(ngc[:2], [name + ".ngc", "text/plain"])
                self.assertEqual(base64.b64decode(ngc[2]), self.sphtab(*args, "--gcode"))
                # The program's options name the program alone.
                self.assertNotIn("allow", got["saves"][0][0])
        # A program's option refused: beside its field in the field's words
        # (or beside the saves when it is two fields'), with the G-code
        # save alone withheld; the table and its other saves stand.
        cases = [
            (dict(allowance="0.5"), "Allowance: 0.5000 in is not less than the sphere's radius (0.5000 in)",
             "allowance"),
            (dict(allowance="-1"), "Allowance: '-1' is not a finite number of 0 or more", "allowance"),
            (dict(feed="fast"), "Roughing feed: 'fast' is not a length", "feed"),
            (dict(feed="6"), "Roughing feed: '6' is more than 0.1 in a revolution, which no lathe feeds", "feed"),
            (dict(finishfeed="0"), "Finishing feed: '0' is not a finite number greater than 0", "finishfeed"),
            (dict(rpm="5deg"), "Spindle speed: '5deg' is not a number", "rpm"),
            (dict(rpm="3000", maxrpm="2500"), "Spindle speed: '3000' is more than Top spindle speed (2500)",
             "rpm"),
            (dict(rpm="600", css="100"), "G-code: give Spindle speed or Surface speed, not both", None),
            (dict(width="0.1"), "G-code: Tool width is the table's: a program is for a point or a round nose",
             None),
        ]
        for fields, message, field in cases:
            with self.subTest(fields=fields):
                got = self.saves_of(dict(sphere="1", increment="10", **fields))
                shown = [m for m in [got["error"], got["why"], *got["msgs"].values()] if m]
                self.assertEqual(shown, [message], "one message, once")
                self.assertEqual(got["msgs"][field] if field else got["why"], message)
                self.assertIsNone(got["saves"][4])
                self.assertTrue(all(got["saves"][:4]))
                self.assertTrue(got["print"])
                self.assertEqual(self.driver.execute_script(
                    "return document.getElementById('download-ngc').getAttribute('aria-disabled')"), "true")
        # A job whose program cannot be roughed says so when it is wanted.
        # (The sphere grown by the allowance needs more rows than a table
        # holds.)
        got = self.saves_of(dict(sphere="2.6", stock="3", mode="x", increment="0.00002", allowance="0.02"))
        self.assertEqual(got["error"], "")
        self.assertTrue(all(got["saves"][:4]))
        self.assertIsNone(got["saves"][4])
        p = subprocess.run([SPHTAB, "-d", "2.6", "-s", "3", "-x", "0.00002", "--allowance", "0.02", "--gcode",
                            "-o", "-"], capture_output=True, timeout=120)
        self.assertEqual(p.returncode, 1)
        self.assertEqual(got["why"], "G-code: " + p.stderr.decode()[len("sphtab: "):].rstrip("\n"))
        self.assertEqual(self.console_errors(), [])

    def test_the_longest_report_fits_the_page(self):
        """A report as long as the page's table makes: 32727 rows of numbers
        near the largest its three places hold. The page offers all its
        bytes."""
        self.open()
        want = self.sphtab("-d", "4e12", "-a", "0.00275")
        self.assertGreater(len(want), 2 << 20)
        got = self.driver.execute_async_script("""
            const done = arguments[0], el = (id) => document.getElementById(id);
            el('sphere').value = '4e12'; el('increment').value = '0.00275';
            el('increment').dispatchEvent(new Event('input'));
            requestAnimationFrame(async () => {
              const a = el('download');
              if (!a.href) { done([el('error').textContent, null]); return; }
              const b = await (await fetch(a.href)).arrayBuffer();
              const h = new Uint8Array(await crypto.subtle.digest('SHA-256', b));
              done(['', [...h].map((x) => x.toString(16).padStart(2, '0')).join('')]);
            });""")
        self.assertEqual(got, ["", hashlib.sha256(want).hexdigest()])

    def test_a_large_table_is_made_once_a_frame(self):
        """After a small table a keystroke's table is made at once; after a
        large one at the next frame, once for every keystroke before it."""
        self.open()
        got = self.driver.execute_async_script("""
            const done = arguments[0], el = (id) => document.getElementById(id);
            const type = (id, v) => { el(id).value = v; el(id).dispatchEvent(new Event('input')); };
            const name = () => el('download').download;
            el('mode-x').click();
            type('sphere', '1'); type('increment', '0.1');
            const small = name();
            type('sphere', '63.998046875'); type('increment', '0.0009765625');  // 32768 rows
            requestAnimationFrame(() => setTimeout(() => {
              const large = name();
              const before = el('download').href;
              type('sphere', '2'); type('increment', '0.1'); type('increment', '0.2');
              const held = [name(), el('download').href === before];
              requestAnimationFrame(() => setTimeout(() => done([small, large, held, name()]), 0));
            }, 0));""")
        small, large, held, after = got
        self.assertEqual(small, "sphere-1in-x0.1.txt")
        self.assertEqual(large, "sphere-63.998in-x0.001.txt")
        self.assertEqual(held, [large, True])
        self.assertEqual(after, "sphere-2in-x0.2.txt")
        # The rows of a large table are all there, laid out as they come
        # into view: its last row at the page's end.
        self.fill(sphere="63.998046875", increment="0.0009765625")
        self.driver.execute_script("window.scrollTo(0, document.documentElement.scrollHeight)")
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return document.querySelector('#table .rows:last-child').textContent !== ''"))
        last = self.driver.execute_script(
            "return document.querySelector('#table .rows:last-child').textContent.split('\\n').pop()")
        want = self.sphtab("-d", "63.998046875", "-x", "0.0009765625").decode().split("\r\n")
        want = [l for l in want if re.match(r" *\d+ ", l)][-1]
        self.assertEqual(last, want)

    # ---- refusals

    def test_a_refusal_is_one_message_beside_its_field_and_nothing_to_save(self):
        self.open(PHONE)
        cases = [
            # the page's fields, the message, the field it stands beside
            (dict(sphere="1,25"), "Sphere diameter: '1,25' is not a length (write 1.25)", "sphere"),
            (dict(sphere=""), "Sphere diameter is required", "sphere"),
            (dict(sphere="1", stock="-1"), "Stock diameter: '-1' is too small: it must be greater than 0",
             "stock"),
            (dict(sphere="1", mode="angle", increment="95"),
             "Angle step: '95' is too large: the angle step must be 90 degrees or less", "increment"),
            (dict(sphere="1", mode="x", increment="30cm"), "X step: '30cm' is not a length", "increment"),
            (dict(sphere="1", mode="angle", increment="", nose="0.5"),
             "Nose radius: '0.5' is too large: the nose radius must be smaller than the sphere's "
             "radius (0.5 in)", "nose"),
            (dict(sphere="1", mode="x", increment="1e-9"),
             "TOO MANY CUTS: USE A LARGER INCREMENT (the smallest that fits: 0.0001 in)", None),
            (dict(sphere="1.7e308", mode="x", increment="1e307"),
             "the sphere or the stock is too large to write to 3 places", None),
            # the machinist's table's options, by sphtab's rules in the
            # fields' own words
            (dict(sphere="1", finish="0"), "Finish: '0' is not a finite number greater than 0", "finish"),
            (dict(sphere="1", maxdepth="1x"), "Largest depth of cut: '1x' is not a length", "maxdepth"),
            (dict(sphere="1", places="6"), "Places: '6' is not 3, 4 or 5", "places"),
            (dict(sphere="1", places="4", finish="1e-7"),
             "Finish: '1e-7' is finer than 4 places can hold (give more Places)", "finish"),
            (dict(sphere="1", maxdepth="0.0001"),
             "Largest depth of cut: '0.0001' is finer than 3 places can hold (give more Places)",
             "maxdepth"),
            # the whole ball's: a neck that cannot be, a tool too narrow
            (dict(sphere="1", neck="0"), "Neck diameter: '0' is not a finite number greater than 0", "neck"),
            (dict(sphere="1", neck="1"),
             "Neck diameter: '1' is too large: the neck must be smaller than the sphere (1.0000 in)", "neck"),
            (dict(sphere="1", stock="0.5", neck="0.75"),
             "Neck diameter: '0.75' is too large: the neck can be at most the stock (0.5000 in)", "neck"),
            (dict(sphere="1", necklength="0.25"), "Neck length needs Neck diameter", "necklength"),
            (dict(sphere="1", neck="0.5", width="0.125", necklength="0.1"),
             "Neck length: '0.1' is too short: the neck must be at least the tool's width (0.1250 in)",
             "necklength"),
            (dict(sphere="1", width="-1"), "Tool width: '-1' is not a finite number greater than 0", "width"),
            (dict(sphere="1", nose="0.05", width="0.05"),
             "Tool width: '0.05' is too small: the width must be at least twice the nose radius (0.1000 in)",
             "width"),
        ]
        for fields, message, field in cases:
            with self.subTest(fields=fields):
                fields = dict(dict(stock="", increment="", nose="", finish="", maxdepth="", places="",
                                   neck="", necklength="", width=""), **fields)
                got = self.fill(**fields)
                shown = [m for m in [got["error"], *got["msgs"].values()] if m]
                self.assertEqual(shown, [message], "one message, once")
                self.assertEqual(got["msgs"][field] if field else got["error"], message)
                self.assertEqual(got["saves"], [None] * len(SAVES))
                self.assertEqual(got["why"], "")
                self.assertFalse(got["print"])
                self.assertEqual(got["rows"], 0)
                self.assertFalse(self.driver.execute_script(
                    "return document.getElementById('guide').disabled === false"))
        # And an accepted job clears them all.
        got = self.fill(sphere="1", stock="", mode="angle", increment="", nose="", finish="",
                        maxdepth="", places="", neck="", necklength="", width="")
        self.assertEqual([got["error"], *got["msgs"].values()], [""] * (1 + len(TEXTS)))
        # A finish takes the step's place: the step typed is kept, not used,
        # and its field says so.
        got = self.fill(increment="3", finish="0.005")
        self.assertEqual(got["error"] + "".join(got["msgs"].values()), "")
        self.assertEqual(base64.b64decode(got["saves"][0][2]), self.sphtab("-d", "1", "-f", "0.005"))
        self.assertEqual(self.driver.execute_script(
            "const i = document.getElementById('increment'); return [i.disabled, i.value, i.placeholder]"),
            [True, "3", "not used with a finish"])
        got = self.fill(finish="")
        self.assertEqual(base64.b64decode(got["saves"][0][2]), self.sphtab("-d", "1", "-a", "3"))
        self.assertTrue(all(got["saves"]))
        self.assertTrue(got["print"])

    # ---- the guided view

    def guided(self):
        return self.driver.execute_script("""
            const t = (id) => document.getElementById(id).textContent;
            return [document.getElementById('guided').hidden ? null : t('cut-n'),
                    t('cut-xf'), t('cut-dx'), t('cut-yf'), t('cut-dy'), t('cut-wd')];""")

    def test_guided_view_numbers_passes_as_the_report_does(self):
        """A cut taken in passes: each pass a step of its own, numbered as
        the report numbers it (1.1, 1.2, then the cut's own row, 1)."""
        self.open(PHONE, "?sphere=1&stock=1.5&mode=angle&increment=10&maxdepth=0.1&units=in")
        report = self.sphtab("-d", "1", "-s", "1.5", "-a", "10", "--max-depth", "0.1").decode()
        want = [l.split() for l in report.split("\r\n") if re.match(r" *\d+(\.\d+)? +\d", l)]
        self.assertIn("1.1", [r[0] for r in want])
        self.driver.find_element("id", "guide").click()
        for row in want:
            self.assertEqual(self.guided(), row)
            self.driver.find_element("id", "cut-next").click()
        self.assertEqual(self.driver.find_element("id", "cut-of").text, "of %s, in" % want[-1][0])

    def test_guided_view_steps_through_every_cut_as_the_csv_has_it(self):
        self.open(PHONE, "?sphere=1&stock=1.25&mode=angle&increment=3&nose=0.03&units=in")
        want = [[N, XF, DX, YF, DY, WD] for N, _, XF, DX, YF, DY, WD, *_ in
                csv_rows(self.sphtab("-d", "1", "-s", "1.25", "-a", "3", "-r", "0.03", "--csv"))]
        self.assertGreater(len(want), 20)
        self.driver.find_element("id", "guide").click()
        sizes = self.driver.execute_script("""
            const h = (id) => document.getElementById(id).getBoundingClientRect().height;
            // A digit's own height, as the face draws it.
            const ctx = document.createElement('canvas').getContext('2d');
            const font = (id) => {
              const cs = getComputedStyle(document.getElementById(id));
              ctx.font = `${cs.fontWeight} ${cs.fontSize} ${cs.fontFamily}`;
              const m = ctx.measureText('0123456789');
              return m.actualBoundingBoxAscent + m.actualBoundingBoxDescent; };
            return [font('cut-xf'), font('cut-yf'), font('cut-wd'), h('cut-next'), h('cut-prev'),
                    document.getElementById('cut-next').getBoundingClientRect().width];""")
        for size in sizes[:3]:
            self.assertGreaterEqual(size, 48)
        for size in sizes[3:]:
            self.assertGreaterEqual(size, 64)
        body = self.driver.find_element("tag name", "body")
        for i, row in enumerate(want):
            with self.subTest(cut=i):
                self.assertEqual(self.guided(), row)
            # Next by the button and by the arrow keys, in turn.
            if i % 2:
                self.driver.find_element("id", "cut-next").click()
            else:
                body.send_keys(Keys.ARROW_RIGHT)
        # At the last cut Next does nothing; Back and the left arrow go back.
        self.assertEqual(self.guided(), want[-1])
        self.driver.find_element("id", "cut-prev").click()
        body.send_keys(Keys.ARROW_LEFT)
        self.assertEqual(self.guided(), want[-3])
        self.assertRegex(self.guided()[5], r"^\d+\.\d{3}$")
        body.send_keys(Keys.ESCAPE)
        self.assertIsNone(self.guided()[0])
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "guide")
        # The wake lock refused (headless, no permission): the view works
        # the same, and says nothing. Given, it is held while the view shows.
        self.assertEqual(self.console_errors(), [])
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.origin, "permissions": ["wakeLockScreen"]})
        self.driver.find_element("id", "guide").click()
        awake = lambda: self.driver.execute_script("return document.getElementById('guided').dataset.awake || ''")
        WebDriverWait(self.driver, 10).until(lambda d: awake() == "1")
        self.driver.find_element("id", "guided-close").click()
        WebDriverWait(self.driver, 10).until(lambda d: awake() == "")

    def test_the_place_and_the_job_are_kept_over_an_offline_reload(self):
        server = Server()
        try:
            self.forget(self.driver, server.origin)
            self.open(PHONE, "?sphere=2&mode=x&increment=0.1", origin=server.origin)
            # The worker installed, every file kept, and the page its own.
            WebDriverWait(self.driver, 30).until(lambda d: d.execute_script(
                "return navigator.serviceWorker.controller !== null"))
            manifest = self.driver.execute_async_script("""
                const done = arguments[0];
                fetch('manifest.webmanifest').then(r => r.json()).then(m =>
                    fetch(m.icons[0].src).then(r => r.text().then(t =>
                        done([m.name, m.display, r.ok, r.headers.get('content-type'), t.slice(0, 4)]))));
            """)
            self.assertEqual(manifest[1], "standalone")
            # Installable from the browser's menu, as the browser itself says.
            errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
            self.assertEqual(errors.get("installabilityErrors"), [])
            self.assertTrue(manifest[2])
            self.assertIn("svg", manifest[3])
            self.assertEqual(manifest[4], "<svg")
            self.driver.find_element("id", "guide").click()
            for _ in range(5):
                self.driver.find_element("id", "cut-next").click()
            at = self.guided()
            self.assertEqual(at[0], "5")
        finally:
            server.stop()
        # The network gone: the page comes back at the same cut of the same
        # job, from its bare address too, and makes new tables.
        for query in ("?sphere=2&mode=x&increment=0.1", ""):
            with self.subTest(query=query):
                self.driver.get(server.origin + "/" + query)
                self.wait_ready()
                self.assertEqual(self.guided(), at)
        self.driver.find_element("id", "guided-close").click()
        got = self.fill(sphere="3")
        self.assertEqual(got["error"], "")
        self.assertIn(b"Sphere diameter = 3.0000 in", base64.b64decode(got["saves"][0][2]))
        self.assertEqual(self.console_errors(), [])

    # ---- the job kept and shared

    def test_the_job_is_in_the_address_and_in_storage(self):
        self.open()
        got = self.fill(sphere="1-1/4", stock="1 1/2", mode="x", increment="1/32", nose="0.03")
        report = got["saves"][0][2]
        address = self.driver.current_url
        self.assertIn("sphere=1-1%2F4", address)
        for key in ("stock=1+1%2F2", "mode=x", "increment=1%2F32", "nose=0.03", "units=in"):
            self.assertIn(key, address)
        # The address opens the same job in a browser that has kept
        # nothing (a link sent to another phone) ...
        other = start_browser()
        try:
            self.open(DESKTOP, driver=other, query=address[len(self.origin) + 1:])
            fields = [self.value(f, other) for f in ("sphere", "stock", "increment", "nose", "units")]
            self.assertEqual(fields, ["1-1/4", "1 1/2", "1/32", "0.03", "in"])
            self.assertEqual(self.fill(other)["saves"][0][2], report)
        finally:
            other.quit()
        # ... and the bare address, in this one, the last job.
        self.driver.get(self.origin + "/")
        self.wait_ready()
        self.assertEqual(self.fill()["saves"][0][2], report)
        self.assertEqual(self.driver.current_url, address)
        # An address of another job wins over the one kept.
        self.driver.get(self.origin + "/?sphere=2&units=mm")
        self.wait_ready()
        self.assertEqual([self.value("sphere"), self.value("stock"), self.value("units")], ["2", "", "mm"])
        # The machinist's table's options too, More options open to show them.
        got = self.fill(sphere="1", stock="1.25", finish="0.005", maxdepth="0.1", places="4", units="in")
        address = self.driver.current_url
        for key in ("finish=0.005", "maxdepth=0.1", "places=4"):
            self.assertIn(key, address)
        self.driver.get(self.origin + "/")
        self.driver.get(address)
        self.wait_ready()
        self.assertTrue(self.driver.execute_script("return document.getElementById('more').open"))
        self.assertEqual(self.fill()["saves"][0][2], got["saves"][0][2])
        self.assertEqual(base64.b64decode(got["saves"][0][2]),
                         self.sphtab("-d", "1", "-s", "1.25", "-f", "0.005", "--max-depth", "0.1",
                                     "--places", "4"))
        # The whole ball's and the program's, a ticked box as 1.
        got = self.fill(finish="", maxdepth="", places="", neck="0.5", necklength="0.3", allowance="0.02",
                        rpm="700", radiusmode=True)
        address = self.driver.current_url
        for key in ("neck=0.5", "necklength=0.3", "allowance=0.02", "rpm=700", "radiusmode=1"):
            self.assertIn(key, address)
        self.assertNotIn("comp=", address)
        self.driver.get(self.origin + "/?sphere=3")
        self.wait_ready()
        self.assertFalse(self.driver.execute_script("return document.getElementById('radiusmode').checked"))
        self.driver.get(self.origin + "/")
        self.wait_ready()
        self.assertEqual(self.value("neck"), "")
        self.driver.get(address)
        self.wait_ready()
        self.assertTrue(self.driver.execute_script("return document.getElementById('radiusmode').checked"))
        again = self.fill()
        self.assertEqual(again["saves"][4], got["saves"][4])
        self.assertEqual(base64.b64decode(got["saves"][4][2]),
                         self.sphtab("-d", "1", "-s", "1.25", "-n", "0.5", "--neck-length", "0.3",
                                     "--allowance", "0.02", "--rpm", "700", "--radius-mode", "--gcode"))

    # ---- fields for a phone

    def test_labels_carry_units_and_the_unit_switch_converts_what_was_typed(self):
        self.open()
        labels = lambda: self.driver.execute_script(
            "return ['sphere', 'stock', 'increment', 'nose'].map("
            "id => document.getElementById(id + '-label').textContent)")
        self.fill(sphere="1", mode="angle")
        self.assertEqual(labels(), ["Sphere diameter (in)", "Stock diameter (in)", "Angle step (deg)",
                                    "Nose radius (in)"])
        cases = [
            # typed in inches, shown in mm, then back in inches
            (dict(sphere="1", stock="1-1/4", increment="1/32", nose="0.03"),
             ["25.4", "31.75", "0.79375", "0.762"], ["1", "1.25", "0.03125", "0.03"]),
            (dict(sphere="5/8", stock="2 1/2", increment="", nose=""),
             ["15.875", "63.5", "", ""], ["0.625", "2.5", "", ""]),
            # a length with its own unit, or none at all, is left as it is
            (dict(sphere="10mm", stock="3x", increment="0.1", nose="0"),
             ["10mm", "3x", "2.54", "0"], ["10mm", "3x", "0.1", "0"]),
        ]
        for fields, mm, back in cases:
            with self.subTest(fields=fields):
                self.fill(mode="x", units="in", **fields)
                got = self.fill(units="mm")
                shown = [self.value(f) for f in ("sphere", "stock", "increment", "nose")]
                self.assertEqual(shown, mm)
                if not fields["stock"].endswith("x"):
                    self.assertEqual(got["error"], "")
                    self.assertIn("(mm)", labels()[0])
                self.fill(units="in")
                self.assertEqual([self.value(f) for f in ("sphere", "stock", "increment", "nose")], back)
        # Millimetres that are no round number of inches: to five decimals.
        self.fill(units="mm", sphere="10", stock="", increment="", nose="")
        self.fill(units="in")
        self.assertEqual(self.value("sphere"), "0.3937")
        # In angle mode the step is an angle, and stays as typed.
        self.fill(mode="angle", increment="3", units="mm")
        self.assertEqual(self.value("increment"), "3")
        # The finish and the depth of cut are lengths; the places a count.
        self.fill(units="in", sphere="1", increment="", finish="0.001", maxdepth="1/8", places="4")
        self.assertEqual(self.driver.execute_script(
            "return ['finish', 'maxdepth', 'places'].map(id => document.getElementById(id + '-label').textContent)"),
            ["Finish (in)", "Largest depth of cut (in)", "Places (decimals)"])
        self.fill(units="mm")
        self.assertEqual([self.value(f) for f in ("finish", "maxdepth", "places")], ["0.0254", "3.175", "4"])
        # The whole ball's lengths and the program's: a feed is a length a
        # revolution, a surface speed feet or metres a minute; a spindle
        # speed keeps its figure.
        ids = ("neck", "necklength", "width", "allowance", "feed", "finishfeed", "rpm", "css", "maxrpm")
        self.fill(units="in", finish="", maxdepth="", places="", neck="1/2", necklength="0.3", width="1/8",
                  allowance="0.01", feed="0.006", finishfeed="0.003", rpm="", css="300", maxrpm="1500")
        self.assertEqual(self.driver.execute_script(
            "return arguments[0].map(id => document.getElementById(id + '-label').textContent)", ids),
            ["Neck diameter (in)", "Neck length (in)", "Tool width (in)", "Allowance (in)",
             "Roughing feed (in/rev)", "Finishing feed (in/rev)", "Spindle speed (rpm)",
             "Surface speed (ft/min)", "Top spindle speed (rpm)"])
        got = self.fill(units="mm")
        self.assertEqual([self.value(f) for f in ids],
                         ["12.7", "7.62", "3.175", "0.254", "0.1524", "0.0762", "", "91.44", "1500"])
        self.assertEqual(self.driver.execute_script(
            "return ['feed', 'css'].map(id => document.getElementById(id + '-label').textContent)"),
            ["Roughing feed (mm/rev)", "Surface speed (m/min)"])
        self.fill(units="in")
        self.assertEqual([self.value(f) for f in ids],
                         ["0.5", "0.3", "0.125", "0.01", "0.006", "0.003", "", "300", "1500"])

    def test_a_decimal_comma_is_read_where_the_language_writes_one(self):
        german = start_browser("de-DE")
        try:
            self.forget(german, self.origin)
            self.open(PHONE, driver=german)
            self.assertTrue(german.execute_script("return navigator.language").startswith("de"))
            got = self.fill(german, sphere="1,5", stock="1,75", mode="x", increment="0,05", units="in")
            self.assertEqual(got["error"] + "".join(got["msgs"].values()), "")
            self.assertEqual(base64.b64decode(got["saves"][0][2]),
                             self.sphtab("-d", "1.5", "-s", "1.75", "-x", "0.05"))
            # The whole ball's and the program's fields read the comma too.
            got = self.fill(german, neck="0,5", allowance="0,02")
            self.assertEqual(got["error"] + "".join(got["msgs"].values()) + got["why"], "")
            job = ("-d", "1.5", "-s", "1.75", "-x", "0.05", "-n", "0.5")
            self.assertEqual(base64.b64decode(got["saves"][0][2]), self.sphtab(*job))
            self.assertEqual(base64.b64decode(got["saves"][4][2]),
                             self.sphtab(*job, "--allowance", "0.02", "--gcode"))
            self.fill(german, neck="", allowance="")
            # Converted values are written with the language's comma.
            self.fill(german, units="mm")
            self.assertEqual([self.value(f, german) for f in ("sphere", "stock", "increment")],
                             ["38,1", "44,45", "1,27"])
            # A refusal quotes the text as it was typed.
            got = self.fill(german, sphere="1,5x")
            self.assertEqual(got["msgs"]["sphere"], "Sphere diameter: '1,5x' is not a length")
            self.assertEqual(self.console_errors(german), [])
        finally:
            german.quit()
        # In English the comma is refused, with the hint of a point.
        self.open(PHONE)
        got = self.fill(sphere="1,5")
        self.assertEqual(got["msgs"]["sphere"], "Sphere diameter: '1,5' is not a length (write 1.5)")

    def test_the_keys_a_decimal_keypad_lacks(self):
        self.open(PHONE)
        kinds = self.driver.execute_script(
            "return ['sphere', 'stock', 'increment', 'nose'].map(id => document.getElementById(id).inputMode)")
        self.assertEqual(kinds, ["decimal"] * 4)
        field = self.driver.find_element("id", "sphere")
        field.clear()
        field.click()
        keys = {k.get_attribute("data-key"): k for k in self.driver.find_elements("css selector", "#keys button")}
        self.assertTrue(self.driver.find_element("id", "keys").is_displayed())
        for size in self.driver.execute_script(
                "return [...document.querySelectorAll('#keys button')].map(b => b.getBoundingClientRect().height)"):
            self.assertGreaterEqual(size, 48)
        # 1-1/4 and 2 1/2 typed with the page's keys between the digits.
        for typed, want in ((["1", "-", "1", "/", "4"], "1-1/4"), (["2", " ", "1", "/", "2"], "2 1/2")):
            with self.subTest(typed=want):
                field.clear()
                for k in typed:
                    if k in keys:
                        keys[k].click()
                    else:
                        field.send_keys(k)
                self.assertEqual(self.value("sphere"), want)
                self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "sphere")
        self.assertEqual(self.fill()["msgs"]["sphere"], "")
        # Not for an angle.
        self.driver.find_element("id", "increment").click()
        self.assertFalse(self.driver.find_element("id", "keys").is_displayed())

    # ---- the table on a phone, steady while typing

    def test_on_a_phone_the_table_fits_and_the_page_scrolls_as_one(self):
        self.open(PHONE)
        self.fill(sphere="1.5", stock="2", mode="x", increment="0.02")
        got = self.driver.execute_script("""
            const t = document.getElementById('table'), r = t.querySelector('.rows');
            const boxes = [...document.querySelectorAll('main *')].filter((e) => {
              const s = getComputedStyle(e);
              return /(auto|scroll)/.test(s.overflowY) && e.scrollHeight > e.clientHeight; });
            return [document.documentElement.scrollWidth, innerWidth, t.scrollWidth, t.clientWidth,
                    r.getBoundingClientRect().top, boxes.map((e) => e.id || e.className),
                    t.querySelector('.colhead').textContent.trim().split(/ +/)];""")
        width, inner, tablewidth, tableclient, firstrow, traps, columns = got
        self.assertLessEqual(width, inner, "the page scrolls sideways")
        self.assertLessEqual(tablewidth, tableclient, "the table scrolls sideways")
        self.assertEqual(columns, ["N", "XF", "YF", "WD"])
        self.assertLess(firstrow + 40, PHONE[1], "no row on the first screen")
        self.assertEqual(traps, [], "a box scrolls on its own")
        # DX and DY on demand.
        self.driver.find_element("id", "moves").click()
        self.assertEqual(self.driver.execute_script(
            "return document.querySelector('#table .colhead').textContent.trim().split(/ +/)"),
            ["N", "XF", "DX", "YF", "DY", "WD"])
        # Every control is large enough for a finger.
        small = self.driver.execute_script("""
            return [...document.querySelectorAll('input[type=text], select, button, .button, summary')]
                .filter((e) => e.offsetParent !== null)
                .map(e => [e.id || e.textContent, e.getBoundingClientRect().height])
                .filter(([id, h]) => h < 44);""")
        self.assertEqual(small, [])
        # At a desk the table takes the page's height: no box of its own.
        self.open(DESKTOP)
        self.fill(sphere="3", stock="3", mode="x", increment="0.02")
        table, inner, page = self.driver.execute_script("""
            return [document.getElementById('table').getBoundingClientRect().height, innerHeight,
                    document.documentElement.scrollHeight];""")
        self.assertGreater(table, inner)
        self.assertGreater(page, table)

    def test_nothing_moves_while_a_job_is_typed(self):
        """The layout's shifts while a job is typed a character a frame,
        from empty fields, every shift counted (none is excused as
        following an input)."""
        for size in (PHONE, DESKTOP):
            with self.subTest(size=size):
                self.open(size, "?units=in")
                shift = self.driver.execute_async_script(TYPED)
                self.assertLess(shift, 0.05)

    # ---- accessibility and the drawing

    def axe(self):
        with open(os.path.join(SOURCE, "tests", "web", "node_modules", "axe-core", "axe.min.js")) as f:
            self.driver.execute_script(f.read())
        return self.driver.execute_async_script("""
            const done = arguments[0];
            axe.run(document, {resultTypes: ['violations']}).then((r) => done(r.violations.map(
                (v) => [v.id, v.help, v.nodes.map((n) => n.target.join(' '))])));""")

    def test_axe_finds_no_violation(self):
        for size in (PHONE, DESKTOP):
            self.open(size, "?sphere=1&mode=x&increment=0.05&nose=0.02")
            for guided in (False, True):
                with self.subTest(size=size, guided=guided):
                    if guided:
                        self.driver.find_element("id", "guide").click()
                    self.assertEqual(self.axe(), [])
            # And with a refused job's message showing.
            self.driver.find_element("id", "guided-close").click()
            self.fill(sphere="1x")
            with self.subTest(size=size, refused=True):
                self.assertEqual(self.axe(), [])
            # More options open and closed, with a whole ball for a parting
            # tool (the G-code's reason showing) and a program's option
            # refused beside its field.
            self.fill(sphere="1", neck="0.5", width="0.1", rpm="fast")
            for more in (True, False):
                self.driver.execute_script("document.getElementById('more').open = arguments[0]", more)
                with self.subTest(size=size, more=more):
                    self.assertEqual(self.axe(), [])
            got = self.fill(width="", rpm="fast")
            self.assertTrue(got["msgs"]["rpm"])
            self.driver.execute_script("document.getElementById('more').open = true")
            with self.subTest(size=size, more=True, refused="rpm"):
                self.assertEqual(self.axe(), [])
            self.fill(neck="", rpm="")

    def test_the_drawing_is_readable_on_a_phone_and_opens_full_screen(self):
        self.open(PHONE, "?sphere=1&mode=x&increment=0.05")
        # Below the table, it is drawn as it comes near the screen.
        self.assertIsNone(self.driver.execute_script("return document.getElementById('drawing')"))
        self.driver.execute_script("document.getElementById('picture-box').scrollIntoView()")
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return document.getElementById('drawing') !== null"))
        # Laid out for the screen, not the printed page shrunk: every text
        # on it 11 px high and more, the whole of it in the phone's width,
        # no box of its own to move along sideways.
        heights, width, picture, client = self.driver.execute_script("""
            const p = document.getElementById('picture');
            return [[...document.querySelectorAll('#drawing #numbers text, #drawing #title tspan')]
                        .map((t) => t.getBoundingClientRect().height),
                    document.documentElement.scrollWidth, p.scrollWidth, p.clientWidth];""")
        self.assertGreater(len(heights), 4)
        self.assertGreaterEqual(min(heights), 11)
        self.assertLessEqual(width, PHONE[0])
        self.assertLessEqual(picture, client)
        box = self.driver.execute_script(
            "return document.getElementById('drawing').getBoundingClientRect().right")
        self.assertLessEqual(box, PHONE[0])
        self.driver.find_element("id", "fullscreen").click()
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return document.fullscreenElement && document.fullscreenElement.id"))
        self.assertEqual(self.driver.execute_script("return document.fullscreenElement.id"), "picture")

    def test_print_puts_table_and_drawing_on_one_page(self):
        self.open()
        self.fill(sphere="1", mode="angle")
        for paper, (w, h) in (("A4", (8.27, 11.69)), ("Letter", (8.5, 11.0))):
            with self.subTest(paper=paper):
                pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", {
                    "paperWidth": w, "paperHeight": h, "printBackground": True})["data"])
                pages = len(re.findall(rb"/Type\s*/Page[^s]", pdf))
                self.assertEqual(pages, 1)
                # The whole report's table, DX and DY too.
                path = os.path.join(self.tmp, "page.pdf")
                with open(path, "wb") as f:
                    f.write(pdf)
                if shutil.which("pdftotext"):
                    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                                          check=True).stdout.decode()
                    self.assertRegex(text, r"N +XF +DX +YF +DY +WD")
                    self.assertIn("Sphere diameter = 1.0000 in", text)

    def test_no_request_leaves_the_origin(self):
        self.open()
        self.fill(sphere="1", mode="x")
        names = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)"
            ".concat([location.href])")
        self.assertTrue(names)
        for name in names:
            self.assertTrue(name.startswith(self.origin + "/") or name.startswith("blob:" + self.origin),
                            name)
        hosts = {host for host, _ in self.server.seen}
        self.assertEqual(hosts - {"127.0.0.1:%d" % self.server.port}, set(), hosts)
        # Nothing in the page names another origin.
        for f in os.listdir(WEB):
            if f.endswith((".html", ".js", ".css", ".webmanifest", ".svg")):
                with open(os.path.join(WEB, f), encoding="utf-8") as text:
                    body = text.read()
                self.assertNotRegex(body, r"(src|href)=[\"']?(https?:)?//", f)

    def test_readme_screenshot_is_current(self):
        self.open(README, "?sphere=1&mode=x")
        self.driver.execute_script("window.scrollTo(0, 0); document.activeElement.blur()")
        path = os.path.join(self.tmp, "phone.png")
        self.driver.save_screenshot(path)
        docs = os.path.join(SOURCE, "docs", "page.png")
        if os.environ.get("SPHTURN_UPDATE_DOCS"):
            shutil.copy(path, docs)
        _, _, now = png_pixels(path)
        _, _, kept = png_pixels(docs)
        same = sum(a == b for r1, r2 in zip(now, kept) for a, b in zip(r1, r2))
        total = sum(len(r) for r in now)
        self.assertEqual(len(now), len(kept), "docs/page.png is stale: SPHTURN_UPDATE_DOCS=1 make test-web")
        # Text is antialiased a little differently from one machine to the
        # next; a changed page changes far more than this.
        self.assertGreater(same / total, 0.98, "docs/page.png is stale: SPHTURN_UPDATE_DOCS=1 make test-web")


if __name__ == "__main__":
    WEB, SPHTAB, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
    chromium, driver = browser_parts()
    if not chromium or not driver:
        print("Chromium or its driver is not installed: page tests skipped")
        sys.exit(77)
    if not os.path.exists(os.path.join(WEB, "sphturn.wasm")):
        print("no page in %s: make web first" % WEB)
        sys.exit(1)
    # The tests in an order of their own each run, so that none leans on
    # another having run first.
    seed = int(os.environ.get("SPHTURN_WEB_SEED") or random.randrange(1 << 30))
    print("page tests in the order of seed %d (SPHTURN_WEB_SEED=%d repeats it)" % (seed, seed))
    tests = list(unittest.defaultTestLoader.loadTestsFromTestCase(Page))
    random.Random(seed).shuffle(tests)
    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestSuite(tests))
    sys.exit(0 if result.wasSuccessful() else 1)
