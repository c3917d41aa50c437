"""The page in a real browser, headless Chromium driven by Selenium, as a
machinist at the lathe meets it: for a table of jobs the downloaded bytes
are those sphtab writes for the same job; each kind of refusal shows its
message and offers no download; with the server stopped the page reloads
and makes a table (its service worker); the manifest and icon load; no
request leaves the page's origin and the console shows no error; on a
phone's width and a desktop's nothing scrolls sideways; and the README's
screenshot is current.

Usage: web_test.py WEBDIR SPHTAB SOURCEDIR   (exits 77, skipped, without
Selenium, Chromium or its driver; SPHTURN_UPDATE_DOCS=1 rewrites the
README's screenshot)
"""
import base64
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import unittest

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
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


class Quiet(http.server.SimpleHTTPRequestHandler):
    seen = []

    def log_message(self, *args):
        Quiet.seen.append((self.headers.get("Host"), self.path))

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class Server:
    """The page's folder served on 127.0.0.1, as make serve-web serves it."""

    def __init__(self, port=0):
        handler = functools.partial(Quiet, directory=WEB)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.port = self.httpd.server_port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def png_pixels(path):
    sys.path.insert(0, os.path.join(SOURCE, "tests", "plot"))
    from plot_test import png_pixels as decode
    return decode(path)


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        chromium, driver = browser_parts()
        options = Options()
        options.binary_location = chromium
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--hide-scrollbars"):
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.driver = webdriver.Chrome(service=Service(driver), options=options)
        cls.driver.set_script_timeout(60)
        cls.server = Server()
        cls.origin = "http://127.0.0.1:%d" % cls.server.port

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()

    def viewport(self, size):
        width, height = size
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})

    def open(self, size=DESKTOP):
        self.viewport(size)
        self.driver.get(self.origin + "/")
        self.wait_ready()

    def wait_ready(self):
        WebDriverWait(self.driver, 30).until(
            lambda d: d.execute_script("return document.getElementById('loading').textContent === ''"))

    def console_errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def job(self, sphere, stock="", mode="angle", increment="", units="in", nose=""):
        """Fills the fields as typed and makes the table at once; returns
        the error, the report's text and the download's bytes (None when
        none is offered)."""
        return self.driver.execute_async_script("""
            const [sphere, stock, mode, increment, units, nose, done] = arguments;
            const set = (id, v) => { const e = document.getElementById(id); e.value = v;
                                     e.dispatchEvent(new Event('input')); };
            set('sphere', sphere); set('stock', stock); set('increment', increment);
            set('nose', nose);
            document.getElementById(mode === 'x' ? 'mode-x' : 'mode-angle').checked = true;
            document.getElementById('units').value = units;
            document.getElementById('make').click();
            const a = document.getElementById('download');
            const error = document.getElementById('error').textContent;
            const report = document.getElementById('report').textContent;
            if (!a.getAttribute('href')) { done([error, report, null]); return; }
            fetch(a.href).then(r => r.arrayBuffer()).then(b => {
                let s = ''; const u = new Uint8Array(b);
                for (let i = 0; i < u.length; i += 8192)
                    s += String.fromCharCode.apply(null, u.subarray(i, i + 8192));
                done([error, report, btoa(s)]);
            });
        """, sphere, stock, mode, increment, units, nose)

    def sphtab(self, *args):
        p = subprocess.run([SPHTAB, *args, "-o", "-"], capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        return p.stdout

    def test_downloads_are_sphtabs_bytes(self):
        self.open()
        jobs = [
            # the page's fields, and sphtab's arguments for the same job
            (("1",), ("-d", "1")),
            (("1", "", "x"), ("-d", "1", "-x", "0.02")),
            (("1", "0.8", "x", "0.02"), ("-d", "1", "-s", "0.8", "-x", "0.02")),
            (("1", "0.8", "angle", "5"), ("-d", "1", "-s", "0.8")),
            (("30", "32", "x", "0.5", "mm"), ("-u", "mm", "-d", "30", "-s", "32", "-x", "0.5")),
            (("1", "1.25", "angle", "3", "in", "0.03"), ("-d", "1", "-s", "1.25", "-a", "3", "-r", "0.03")),
            (("1-1/4", "1 1/2", "x", "1/32"), ("-d", "1.25", "-s", "1.5", "-x", "0.03125")),
            (("6000000", "21", "x", "2e-08"), ("-d", "6000000", "-s", "21", "-x", "2e-08")),
            (("63.998046875", "", "x", "0.0009765625"), ("-d", "63.998046875", "-x", "0.0009765625")),
        ]
        for fields, args in jobs:
            with self.subTest(job=fields):
                error, report, data = self.job(*fields)
                self.assertEqual(error, "")
                self.assertIsNotNone(data, "no download offered")
                want = self.sphtab(*args)
                self.assertEqual(base64.b64decode(data), want)
                self.assertEqual(report, want.decode().replace("\r\n", "\n"))
        # A second table in the same page starts afresh: after an angle
        # table, the X table's first row is from the touch-off.
        self.job("1")
        _, report, _ = self.job("1", "", "x")
        self.assertIn("  0    0.000   +0.000    0.500   +0.500    0.000\n", report)
        self.assertEqual(self.console_errors(), [])

    def test_refusals_show_their_message_and_no_download(self):
        self.open()
        cases = [
            # the page's fields, the message, the field it stands beside
            (("1,25",), "Sphere diameter: '1,25' is not a length (write 1.25)", "sphere"),
            (("",), "Sphere diameter is required", None),
            (("1", "-1"), "Stock diameter: '-1' is not a finite number greater than 0", "stock"),
            (("1", "", "angle", "95"), "Increment: '95' is more than 90 degrees", "increment"),
            (("1", "", "x", "30cm"), "Increment: '30cm' is not a length", "increment"),
            (("1", "", "angle", "", "in", "0.5"),
             "Nose radius: '0.5' is not 0 or more and less than the sphere's radius (0.5000 in)",
             "nose"),
            (("1", "", "x", "1e-9"),
             "TOO MANY CUTS: USE A LARGER INCREMENT (the smallest that fits: 0.0001 in)", None),
            (("1.7e308", "", "x", "1e307"),
             "the sphere or the stock is too large to write to 3 places", None),
        ]
        for fields, message, field in cases:
            with self.subTest(fields=fields):
                error, report, data = self.job(*fields)
                self.assertEqual(error, message)
                self.assertEqual(report, "")
                self.assertIsNone(data)
                if field:
                    beside = self.driver.execute_script(
                        "return document.getElementById(arguments[0] + '-msg').textContent", field)
                    self.assertEqual(beside, message)
        # And an accepted job clears them all.
        error, _, data = self.job("1")
        self.assertEqual(error, "")
        self.assertIsNotNone(data)
        self.assertEqual(self.driver.execute_script(
            "return [...document.querySelectorAll('.msg')].map(e => e.textContent).join('')"), "")

    def test_offline_after_the_first_visit(self):
        server = Server()
        origin = "http://127.0.0.1:%d" % server.port
        try:
            self.viewport(PHONE)
            self.driver.get(origin + "/")
            self.wait_ready()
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
        finally:
            server.stop()
        # The network gone: the page comes back and works.
        self.driver.get(origin + "/")
        self.wait_ready()
        error, report, data = self.job("2", "", "x", "0.1")
        self.assertEqual(error, "")
        self.assertIn("Sphere diameter = 2.0000 in", report)
        self.assertIsNotNone(data)
        self.assertEqual(self.console_errors(), [])

    def test_print_puts_table_and_drawing_on_one_page(self):
        self.open()
        self.job("1")
        for paper, (w, h) in (("A4", (8.27, 11.69)), ("Letter", (8.5, 11.0))):
            with self.subTest(paper=paper):
                pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", {
                    "paperWidth": w, "paperHeight": h, "printBackground": True})["data"])
                pages = len(re.findall(rb"/Type\s*/Page[^s]", pdf))
                self.assertEqual(pages, 1)

    def test_no_request_leaves_the_origin(self):
        self.open()
        self.job("1", "", "x")
        names = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)"
            ".concat([location.href])")
        self.assertTrue(names)
        for name in names:
            self.assertTrue(name.startswith(self.origin + "/") or name.startswith("blob:" + self.origin),
                            name)
        hosts = {host for host, _ in Quiet.seen}
        self.assertEqual(hosts - {"127.0.0.1:%d" % self.server.port}, set(), hosts)
        # Nothing in the page names another origin.
        for f in os.listdir(WEB):
            if f.endswith((".html", ".js", ".css", ".webmanifest", ".svg")):
                with open(os.path.join(WEB, f), encoding="utf-8") as text:
                    body = text.read()
                self.assertNotRegex(body, r"(src|href)=[\"']?(https?:)?//", f)

    def test_phone_and_desktop_without_sideways_scroll(self):
        for size in (PHONE, DESKTOP):
            with self.subTest(size=size):
                self.open(size)
                self.job("1.5", "2", "x", "0.02")
                widths = self.driver.execute_script(
                    "return [document.documentElement.scrollWidth, window.innerWidth,"
                    " document.getElementById('report').scrollWidth,"
                    " document.getElementById('report').clientWidth]")
                self.assertLessEqual(widths[0], widths[1], "the page scrolls sideways")
                # The report is wider than a phone: it scrolls in its own box.
                if size == PHONE:
                    self.assertGreater(widths[2], widths[3])
                # Every control is large enough for a finger.
                small = self.driver.execute_script("""
                    return [...document.querySelectorAll('input[type=text], select, button, .button')]
                        .map(e => [e.id, e.getBoundingClientRect().height])
                        .filter(([id, h]) => h < 44);""")
                self.assertEqual(small, [])
                path = os.path.join(self.tmp, "page-%dx%d.png" % size)
                self.driver.save_screenshot(path)
                width, height, rows = png_pixels(path)
                self.assertEqual((width, height), size)
                colours = {px for row in rows[::8] for px in row[::8]}
                self.assertGreater(len(colours), 3, "the screenshot is blank")

    def test_readme_screenshot_is_current(self):
        self.open(README)
        self.job("1", "", "x")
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

    def setUp(self):
        import tempfile
        self.tmp = tempfile.mkdtemp(prefix="sphturn-page.")

    def tearDown(self):
        shutil.rmtree(self.tmp)


if __name__ == "__main__":
    WEB, SPHTAB, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
    chromium, driver = browser_parts()
    if not chromium or not driver:
        print("Chromium or its driver is not installed: page tests skipped")
        sys.exit(77)
    if not os.path.exists(os.path.join(WEB, "sphturn.wasm")):
        print("no page in %s: make web first" % WEB)
        sys.exit(1)
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
