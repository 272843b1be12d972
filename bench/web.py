"""The rows of the web page, measured in headless Chromium: navigation to the first
full screen, a key to its screen painted, the bytes of the whole page, memory.

bench/run.py puts them in its table (rows()); alone:
    /usr/bin/python3 bench/web.py [BUILD]    # the rows as a Markdown table (BUILD holds q4demo)
The page is the one `make web` builds (Q4_WEB_SITE, else build-web/site); the
browser is Debian's chromium with chromium-driver and python3-selenium, started as
the browser tests start it (tests/web/weblib.py).
"""
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import weblib  # noqa: E402

LOADS = 10
DOWNS = 50
FRAME_MS = 1000 / 60

# The first full screen: the first animation frame at which the program's screen
# holds its menu bar, the frame that paints it (the program presents only once it
# waits for input). Milliseconds since navigation began, noted by a script that runs
# in every new document before the page's own, so that no WebDriver round trip is
# counted.
_WATCH_FIRST_SCREEN = """
    (() => {
        const drawn = () => {
            try {  // the hook may be there before the program has started
                return window.q4edit.test.screen().rows[0].startsWith('Quorvandel');
            } catch (e) {
                return false;
            }
        };
        requestAnimationFrame(function check() {
            if (window.q4edit && window.q4edit.test && drawn())
                window.benchFirstScreen = performance.now();
            else
                requestAnimationFrame(check);
        });
    })();
"""
_FIRST_SCREEN = """
    (() => {
        // The hook may be there before the program has started: ask again each frame.
        const drawn = () => {
            try {
                return window.q4edit.test.screen().rows[0].startsWith('Quorvandel');
            } catch (e) {
                return false;
            }
        };
        const watch = () => {
            if (!(window.q4edit && window.q4edit.test)) return setTimeout(watch, 1);
            window.q4edit.test.idle().then(() => requestAnimationFrame(function check() {
                if (drawn()) window.benchFirstScreen = performance.now();
                else requestAnimationFrame(check);
            }));
        };
        watch();
    })();
"""
_FIRST_SCREEN = """
    while (window.benchFirstScreen === undefined) await new Promise(r => setTimeout(r, 5));
    return window.benchFirstScreen;
"""

# Each key, from its event's time stamp to the first animation frame at which the
# program's screen shows the change: the frame that paints it (the page paints in an
# animation frame after each present). Listened for in the capture phase, before the
# page's own handler hands the key to the program, and all in the page, so that no
# WebDriver round trip is counted.
_LISTEN_TO_KEYS = """
    window.benchFrames = [];
    const rows = () => JSON.stringify(window.q4edit.test.screen().rows);
    window.addEventListener('keydown', e => {
        const at = e.timeStamp, before = rows();
        let frames = 0;
        const check = () => {
            if (rows() !== before) window.benchFrames.push(performance.now() - at);
            else if (++frames > 120) window.benchFrames.push(null);
            else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
    }, true);
"""
_NEXT_FRAME = """
    while (window.benchFrames.length < args[0]) await new Promise(r => setTimeout(r, 1));
    const ms = window.benchFrames[args[0] - 1];
    if (ms === null) throw new Error('no change on the screen within 120 frames of a Down');
    return ms;
"""

_MEMORY = """
    await window.q4edit.test.idle();
    return window.q4edit.test.memory().wasmBytes;
"""


def spread(values, unit="ms", digits=1):
    f = "%%.%df" % digits
    return (f + " %s (%s … %s)") % (statistics.median(values), unit, f % min(values), f % max(values))


def verdict(ok):
    return "met" if ok else "**missed**"


def navigation(b):
    """ms from navigation start to the first full screen, over LOADS cold loads."""
    b.driver.execute_cdp_cmd("Network.enable", {})
    b.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    watcher = b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                       {"source": _WATCH_FIRST_SCREEN})
    times = []
    for _ in range(LOADS):
        b.driver.get(b.site.url)
        b.wait_for_program()
        times.append(b.run_async(_FIRST_SCREEN))
    b.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", watcher)
    return times


def page_bytes(b):
    """(bytes transferred, the same files gzip -9) of the last load: every request."""
    entries = b.driver.execute_script("""
        return performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
            .map(e => ({url: e.name, size: e.transferSize}));""")
    sent, zipped = 0, 0
    site = weblib.site_directory()
    for e in entries:
        sent += e["size"]
        path = urllib.parse.urlsplit(e["url"]).path.lstrip("/") or "index.html"
        local = os.path.join(site, path)
        if os.path.isfile(local):
            with open(local, "rb") as f:
                zipped += len(gzip.compress(f.read(), 9))
    return sent, zipped, len(entries)


def key_latencies(b, save):
    """ms from a Down's key event to the frame after its screen, in the "Attribut"
    list of "^Waffen" (130 entries: every Down moves)."""
    b.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
    b.load()
    b.pick_file(save)
    b.send("Alt+P", "Enter", "Alt+E", "type:w")
    b.wait_for("Liste")
    b.send("Tab")
    b.idle()
    b.driver.execute_script(_LISTEN_TO_KEYS)
    times = []
    for n in range(1, DOWNS + 1):
        b.send("Down")
        times.append(b.run_async(_NEXT_FRAME, n))
    return times


def memory(b):
    """(WebAssembly memory bytes, JS heap used bytes) after the first screen."""
    b.load()
    wasm = b.run_async(_MEMORY)
    heap = b.driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
    return wasm, heap["usedSize"]


def measure(build):
    why = weblib.missing_browser()
    if why:
        return {"error": why}
    site_dir = weblib.site_directory()
    if not os.path.isfile(os.path.join(site_dir, "index.html")):
        if shutil.which("emcmake") is None:
            return {"error": "the page is not built: emscripten is not installed (apt-get install emscripten)"}
        return {"error": "the page is not built (%s; make web-site builds it)" % site_dir}
    work = tempfile.mkdtemp(prefix="q4bench-web-")
    site = weblib.Site(site_dir)
    try:
        save = os.path.join(work, "DEMO.SAV")
        subprocess.run([os.path.join(build, "q4demo"), save], check=True, capture_output=True)
        with weblib.Browser(site) as b:
            out = {"navigation": navigation(b)}
            out["bytes"] = page_bytes(b)
            out["memory"] = memory(b)
            out["keys"] = key_latencies(b, save)
        return out
    finally:
        site.close()
        shutil.rmtree(work, ignore_errors=True)


def rows(build, columns=6):
    """The web rows for bench/run.py's table: (measure, q4edit, dialog, floor,
    target, verdict), padded with empty cells to `columns`. BUILD holds q4demo."""
    m = measure(build)
    if "error" in m:
        lines = [("web page in headless Chromium", "n/a: " + m["error"], "", "", "", "")]
    else:
        nav, keys = m["navigation"], m["keys"]
        sent, zipped, files = m["bytes"]
        wasm, heap = m["memory"]
        lines = [
            ("web: navigation to the first full screen, %d cold loads from 127.0.0.1" % len(nav),
             spread(nav), "", "", "≤ 300 ms (median)", verdict(statistics.median(nav) <= 300)),
            ("web: a key to its screen painted, %d Downs in the \"Attribut\" list" % len(keys),
             spread(keys), "", "", "≤ 16.7 ms (median)",
             verdict(statistics.median(keys) <= FRAME_MS)),
            ("web: the whole page, %d files" % files,
             "%.0f KiB gzip (%.0f KiB as served)" % (zipped / 1024, sent / 1024), "", "",
             "≤ 400 KiB gzip", verdict(zipped <= 400 * 1024)),
            ("web: memory after the first screen",
             "WebAssembly %.0f KiB, JS heap %.0f KiB" % (wasm / 1024, heap / 1024), "", "", "", ""),
        ]
    return [line + ("",) * (columns - len(line)) for line in lines]


if __name__ == "__main__":
    header = ("measure", "q4edit", "dialog --menu", "floor (one_screen)", "target", "")
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build")
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows(build)]
    print("\n".join(lines))
