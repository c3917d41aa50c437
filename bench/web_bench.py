"""The page's speed as a phone gives it: headless Chromium at 360 x 740
with its CPU slowed four times (Chrome's own throttling), each figure the
median of several rounds, with its aim beside it:

- a warm load, the page served from its own cache by its service worker,
  from the navigation to the first table's frame (aim 300 ms);
- a keystroke that completes a 100-row table's X step, from the input
  event to the frame that shows the table (aim 50 ms);
- the same for the largest table, 32768 rows (aim 600 ms), the time its
  drawing takes when it is wanted, and the page's JavaScript heap after
  it (aim 64 MB), with the engine's memory beside it;
- the same keystroke for a whole ball of about 100 rows, More options open
  with a neck given, and the time its G-code takes when it is wanted.

A frame is counted as shown when a task queued from its animation frame
runs, after the frame's paint.

Usage: web_bench.py WEBDIR [ROUNDS]   (after make web; needs Debian's
chromium, chromium-driver and python3-selenium)
"""
import functools
import http.server
import statistics
import sys
import threading

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.support.ui import WebDriverWait

SLOWDOWN = 4
PHONE = (360, 740)

# Types the last character of the X step after the rest is in (and its
# table, or refusal, shown), and times it to the frame that shows the new
# table: the report's link is new when it is made.
KEYSTROKE = """
const [sphere, step, neck, done] = arguments, el = (id) => document.getElementById(id);
const frame = (f) => requestAnimationFrame(() => setTimeout(f, 0));
el('mode-x').checked = true;
el('more').open = neck !== '';
for (const [id, v] of [['sphere', sphere], ['stock', ''], ['nose', ''], ['neck', neck],
                       ['increment', step.slice(0, -1)]]) {
  el(id).value = v; el(id).dispatchEvent(new Event('input'));
}
frame(() => frame(() => frame(() => {
  const before = el('download').href;
  const t0 = performance.now();
  el('increment').value = step;
  el('increment').dispatchEvent(new Event('input'));
  const wait = () => frame(() => {
    if (el('download').href === before) { wait(); return; }
    done([performance.now() - t0, el('table').querySelectorAll('.rows').length]);
  });
  wait();
})));
"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def median_of(rounds, f):
    return statistics.median(f() for _ in range(rounds))


def main():
    web = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=web))
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars"):
        options.add_argument(arg)
    driver = webdriver.Chrome(options=options)
    driver.set_script_timeout(300)
    url = "http://127.0.0.1:%d/?sphere=1&mode=angle&units=in" % httpd.server_port
    try:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": PHONE[0], "height": PHONE[1], "deviceScaleFactor": 1, "mobile": True})
        driver.get(url)
        WebDriverWait(driver, 60).until(lambda d: d.execute_script(
            "return navigator.serviceWorker.controller !== null"))
        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": SLOWDOWN})

        def warm():
            driver.get(url)
            WebDriverWait(driver, 60).until(lambda d: d.execute_script(
                "return performance.getEntriesByName('sphturn:first-frame').length > 0"))
            return driver.execute_script(
                "return performance.getEntriesByName('sphturn:first-frame')[0].startTime")

        print("the page at %d x %d, CPU slowed %d times, medians of %d rounds:" % (*PHONE, SLOWDOWN, rounds))
        print("  %-44s %9.1f ms   aim 300 ms" % ("warm load to the first table's frame", median_of(rounds, warm)))
        def keystroke(name, sphere, step, aim, neck=""):
            times = [driver.execute_async_script(KEYSTROKE, sphere, step, neck) for _ in range(rounds)]
            blocks = times[0][1]
            print("  %-44s %9.1f ms   aim %d ms   (%d blocks of rows)" % (
                name, statistics.median(t for t, _ in times), aim, blocks))

        keystroke("keystroke to a 100-row table's frame", "1.98", "0.01", 50)
        keystroke("keystroke to the largest table's frame", "63.998046875", "0.0009765625", 600)
        # Its drawing, made once its place nears the screen, off the table's frame.
        draw = median_of(rounds, lambda: driver.execute_script(
            "const t0 = performance.now(); Module._sphdrawing(0); return performance.now() - t0"))
        print("  %-44s %9.1f ms   (after the table's frame)" % ("the largest table's drawing made", draw))
        heap = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
        engine = driver.execute_script("return Module.HEAPU8.length")
        print("  %-44s %9.1f MB   aim 64 MB   (the engine's memory %.0f MB)" % (
            "JavaScript heap after the largest table", heap["usedSize"] / 1e6, engine / 1e6))
        keystroke("keystroke to a 97-row whole ball's frame", "1", "0.01", 50, neck="0.5")
        program = median_of(rounds, lambda: driver.execute_script(
            "const t0 = performance.now(); Module._sphgcode(); return performance.now() - t0"))
        print("  %-44s %9.1f ms   (when it is wanted)" % ("its G-code made", program))
    finally:
        driver.quit()
        httpd.shutdown()


if __name__ == "__main__":
    main()
