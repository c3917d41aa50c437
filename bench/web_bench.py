"""The page's speed in headless Chromium: the largest table (32768 rows)
made and shown, from the click to the table and drawing on screen, and a
table of up to 100 rows following a keystroke. Medians of several rounds,
with the aims beside them (half a second; 20 ms).

Usage: web_bench.py WEBDIR   (after make web; needs Debian's chromium,
chromium-driver and python3-selenium)
"""
import functools
import http.server
import statistics
import sys
import threading

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.support.ui import WebDriverWait

ROUNDS = 7

# Fills the fields, then times a click (or one keystroke's input event)
# to the table made and laid out, ready for the next frame to paint; and
# to that frame.
TIMED = """
const [sphere, mode, increment, how, done] = arguments;
const set = (id, v) => { document.getElementById(id).value = v; };
set('sphere', sphere); set('stock', ''); set('increment', increment); set('nose', '');
document.getElementById(mode === 'x' ? 'mode-x' : 'mode-angle').checked = true;
document.getElementById('make').click();
requestAnimationFrame(() => requestAnimationFrame(() => {
  const t0 = performance.now();
  if (how === 'click') {
    document.getElementById('make').click();
  } else {
    const e = document.getElementById('increment');
    e.value = increment;
    e.dispatchEvent(new Event('input'));
  }
  void document.getElementById('result').offsetHeight;  // the layout, forced
  const ready = performance.now() - t0;
  requestAnimationFrame(() => {
    const rows = document.getElementById('report').textContent.split('\\n').length - 15;
    done([ready, performance.now() - t0, rows]);
  });
}));
"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    web = sys.argv[1]
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=web))
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu"):
        options.add_argument(arg)
    driver = webdriver.Chrome(options=options)
    driver.set_script_timeout(120)
    try:
        driver.get("http://127.0.0.1:%d/" % httpd.server_port)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(
            "return document.getElementById('loading').textContent === ''"))
        cases = [
            ("largest table, click to screen", "63.998046875", "x", "0.0009765625", "click", 500),
            ("100 rows, keystroke to screen", "1.98", "x", "0.01", "key", 20),
            ("19 rows, keystroke to screen", "1", "angle", "5", "key", 20),
        ]
        print("%-34s %12s %12s %8s %6s" % ("", "laid out", "next frame", "aim", "rows"))
        for name, sphere, mode, inc, how, aim in cases:
            ready, frame = [], []
            rows = 0
            for _ in range(ROUNDS):
                r, f, rows = driver.execute_async_script(TIMED, sphere, mode, inc, how)
                ready.append(r)
                frame.append(f)
            print("%-34s %9.1f ms %9.1f ms %5d ms %6d" % (name, statistics.median(ready),
                                                          statistics.median(frame), aim, rows))
    finally:
        driver.quit()
        httpd.shutdown()


if __name__ == "__main__":
    main()
