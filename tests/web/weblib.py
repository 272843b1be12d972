"""Drives q4edit's web page in headless Chromium, the way a user sees it.

A Site serves the built page from 127.0.0.1 (a free port, a log of every request);
a Browser is one headless Chromium under chromedriver, with a fresh profile, that
loads the page, gives it saved games through the page's own file input or an OPFS
folder, presses real keys (WebDriver actions, not events made up in JavaScript) and
reads the screen through the page's test hook, window.q4edit.test.
Every process started here is ended when the Browser closes, or at the latest
when the test program exits.
"""
import atexit
import base64
import functools
import http.server
import json
import os
import re
import shutil
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import tmuxlib  # noqa: E402 - the shared runner, work directories and process clean-up

Skipped = tmuxlib.Skipped
SOURCE_DIR = tmuxlib.SOURCE_DIR
BUILD_DIR = tmuxlib.BUILD_DIR


def site_directory():
    """The built page (index.html and its files): Q4_WEB_SITE, else $WEB_BUILD/site
    (build-web/site), as tools/build_web.sh puts it together."""
    build = os.path.join(SOURCE_DIR, os.environ.get("WEB_BUILD") or "build-web")
    return os.environ.get("Q4_WEB_SITE") or os.path.join(build, "site")


def missing_browser():
    """Why the browser tests cannot run here (naming the Debian package), None when they can."""
    return (tmuxlib.missing_module("selenium", "python3-selenium")
            or (None if chromium_path() else "chromium is not installed (apt-get install chromium)")
            or (None if chromedriver_path() else
                "chromedriver is not installed (apt-get install chromium-driver)"))


def chromium_path():
    """Q4_CHROMIUM, else chromium on PATH; None when it cannot be run."""
    return shutil.which(os.environ.get("Q4_CHROMIUM") or "chromium")


def chromedriver_path():
    return shutil.which(os.environ.get("Q4_CHROMEDRIVER") or "chromedriver")


# -- the local web server --------------------------------------------------------------
class Site:
    """The page's folder served on 127.0.0.1 at a free port, each request logged."""

    def __init__(self, directory):
        if not os.path.isfile(os.path.join(directory, "index.html")):
            raise AssertionError("the page is not built: %s/index.html is missing" % directory)
        self.requests = []  # the paths asked for, in order
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                site.requests.append(self.path)

        handler = functools.partial(Handler, directory=directory)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# -- input -----------------------------------------------------------------------------
# The steps of the scenarios (the same the terminal side, tests/programs/
# scenario_screens, reads) and the WebDriver input each one makes.
def _webdriver_keys():
    from selenium.webdriver.common.keys import Keys
    named = {
        "Enter": Keys.ENTER, "Esc": Keys.ESCAPE, "Tab": Keys.TAB, "Space": Keys.SPACE,
        "Backspace": Keys.BACKSPACE, "Insert": Keys.INSERT, "Delete": Keys.DELETE,
        "Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "Left": Keys.ARROW_LEFT,
        "Right": Keys.ARROW_RIGHT, "Home": Keys.HOME, "End": Keys.END,
        "PgUp": Keys.PAGE_UP, "PgDn": Keys.PAGE_DOWN,
    }
    for n in range(1, 13):
        named["F%d" % n] = getattr(Keys, "F%d" % n)
    return named


MOUSE_STEP = re.compile(r"(click|dblclick|wheel-up|wheel-down):(\d+),(\d+)$")
WHEEL_PIXELS = 40  # one step of the page's wheel


def press(actions, step, screen):
    """Adds the input of one step (a key name, Alt+x, type:TEXT, click:R,C,
    dblclick:R,C, wheel-up:R,C, wheel-down:R,C; paste:TEXT is Browser.paste's) to
    WebDriver actions; mouse steps aim at the middle of that cell of the `screen`
    element."""
    from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
    from selenium.webdriver.common.keys import Keys
    mouse = MOUSE_STEP.match(step)
    if mouse:
        what, row, col = mouse.group(1), int(mouse.group(2)), int(mouse.group(3))
        size = screen.size  # offsets count from the element's centre
        dx = round(((col - 0.5) / 80 - 0.5) * size["width"])
        dy = round(((row - 0.5) / 25 - 0.5) * size["height"])
        if what.startswith("wheel"):
            pixels = WHEEL_PIXELS if what == "wheel-down" else -WHEEL_PIXELS
            actions.scroll_from_origin(ScrollOrigin.from_element(screen, dx, dy), 0, pixels)
        else:
            actions.move_to_element_with_offset(screen, dx, dy)
            actions.double_click() if what == "dblclick" else actions.click()
    elif step.startswith("type:"):
        actions.send_keys(step[5:])
    elif step.startswith("Alt+"):
        # the letter's own key: an upper-case letter would add Shift
        actions.key_down(Keys.ALT).send_keys(step[4:].lower()).key_up(Keys.ALT)
    elif step == "Shift+Tab":
        actions.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
    else:
        key = _webdriver_keys().get(step)
        if key is None:
            raise ValueError("unknown step: %s" % step)
        actions.send_keys(key)
    return actions


# JavaScript: base64 of a Uint8Array, in pieces (an argument list has a limit).
_BASE64 = """
    const base64 = bytes => {
        let text = '';
        for (let i = 0; i < bytes.length; i += 8192)
            text += String.fromCharCode(...bytes.subarray(i, i + 8192));
        return btoa(text);
    };
"""


# -- the browser ----------------------------------------------------------------------
_open_browsers = set()


@atexit.register
def _close_all():
    for browser in list(_open_browsers):
        browser.close()


class Browser:
    """One headless Chromium with a fresh profile, driven through chromedriver."""

    def __init__(self, site, downloads=None, width=1024, height=768):
        tmuxlib.require(missing_browser())
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.site = site
        self.profile = tmuxlib.work_directory("q4web-profile-")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium_path()
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + self.profile,
                     "--window-size=%d,%d" % (width, height)):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        # Its own session, so that everything below chromedriver can be found and ended.
        service = Service(chromedriver_path(), popen_kw={"start_new_session": True})
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(20)
        self.service = service
        _open_browsers.add(self)
        self.download_directory = downloads or tmuxlib.work_directory("q4web-downloads-")
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.download_directory})
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": origin_of(site.url), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def close(self):
        if self not in _open_browsers:
            return
        _open_browsers.discard(self)
        processes = tmuxlib.processes_below(self.service.process.pid)
        try:
            self.driver.quit()
        except Exception:  # noqa: BLE001 - a browser that died is ended below all the same
            pass
        tmuxlib.end_processes(processes, grace=3.0)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- network ----------------------------------------------------------------------
    def requests_sent(self):
        """The URLs of the requests the page sent since the last call (from Chromium's
        own network events, so requests to any host count, not only to our server)."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    # -- the page ---------------------------------------------------------------------
    def load(self):
        """Loads the page afresh (a new program) and waits for its first screen."""
        self.driver.get(self.site.url)
        self.wait_for_program()
        self.idle()
        self.focus()

    def wait_for_program(self, timeout=20.0):
        """Waits until the page's hook shows the program's menu bar: the program runs
        (the hook may be there before the program has started)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.driver.execute_script("""
                    try { return window.q4edit.test.screen().rows[0].startsWith('Quorvandel'); }
                    catch (e) { return false; }"""):
                return
            time.sleep(0.02)
        raise AssertionError("the page's program never showed its menu bar")

    def run_async(self, body, *args):
        """Runs JavaScript `body` (an async function body, arguments as `args`) and
        returns its result; a thrown error becomes an AssertionError."""
        script = ("const done = arguments[arguments.length - 1];"
                  "const args = Array.prototype.slice.call(arguments, 0, -1);"
                  "(async (...args) => {" + body + "})(...args)"
                  ".then(v => done({ok: v === undefined ? null : v}),"
                  " e => done({error: String(e && e.stack || e)}));")
        result = self.driver.execute_async_script(script, *args)
        if "error" in result:
            raise AssertionError("in the page: " + result["error"])
        return result["ok"]

    def idle(self):
        self.run_async("await window.q4edit.test.idle();")

    def screen(self):
        """The screen once the program waits for input: rows, bytes, attrs, cursor."""
        return self.run_async("await window.q4edit.test.idle(); return window.q4edit.test.screen();")

    def text(self):
        return "\n".join(self.screen()["rows"])

    def focus(self):
        self.driver.execute_script("document.getElementById('screen').focus();")

    def active_element_id(self):
        return self.driver.execute_script("return document.activeElement && document.activeElement.id;")

    def send(self, *steps):
        """Presses the keys and moves the mouse of the steps (see press) on the screen."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        screen = self.driver.find_element(By.ID, "screen")
        actions = ActionChains(self.driver)
        for step in steps:
            if MOUSE_STEP.match(step) or step.startswith("paste:"):
                # Chromium may deliver a wheel, a click or a paste ahead of keys sent
                # just before it (they take other paths): the program first takes those.
                actions.perform()
                self.idle()
                if step.startswith("paste:"):
                    self.paste(step[6:])
                else:
                    press(ActionChains(self.driver), step, screen).perform()
                self.idle()
                actions = ActionChains(self.driver)
            else:
                press(actions, step, screen)
        actions.perform()

    def paste(self, text):
        """Puts text on the clipboard and pastes it with Ctrl+V, as a user would."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        self.run_async("await navigator.clipboard.writeText(args[0]);", text)
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("v").key_up(Keys.CONTROL).perform()

    def wait_for(self, needle, timeout=10.0):
        deadline = time.time() + timeout
        while True:
            text = self.text()
            if needle in text:
                return text
            if time.time() > deadline:
                raise AssertionError("%r not on the page's screen:\n%s" % (needle, text))
            time.sleep(0.02)

    def pick_file(self, path):
        """Gives the page a saved game through its own file input, as a user picking it."""
        from selenium.webdriver.common.by import By
        self.driver.find_element(By.ID, "open-file").send_keys(os.path.abspath(path))
        self.idle()
        self.focus()

    def downloaded_file(self, name, timeout=5.0):
        """The bytes of a finished download (Chromium writes NAME.crdownload first)."""
        path = os.path.join(self.download_directory, name)
        deadline = time.time() + timeout
        while not os.path.exists(path) or os.path.exists(path + ".crdownload"):
            if time.time() > deadline:
                raise AssertionError("no download %s; the folder holds %s" % (
                    name, os.listdir(self.download_directory)))
            time.sleep(0.05)
        return tmuxlib.read_bytes(path)

    def downloads(self):
        """What the page offered for download so far, as (name, bytes)."""
        offered = self.run_async(_BASE64 + "return window.q4edit.test.downloads().map(d =>"
                                 " ({name: d.name, bytes: base64(new Uint8Array(d.bytes))}));")
        return [(d["name"], base64.b64decode(d["bytes"])) for d in offered]

    def drop_file(self, element_id, name, data):
        """Drops a file on the page's element, as a user dragging it from the
        desktop; whether the page took the dragover and the drop from the browser."""
        return self.run_async("""
            const [id, name, data] = args;
            const transfer = new DataTransfer();
            transfer.items.add(new File([Uint8Array.from(atob(data), c => c.charCodeAt(0))], name));
            const target = document.getElementById(id), box = target.getBoundingClientRect();
            const at = {clientX: box.left + 2, clientY: box.bottom - 2};
            const taken = {};
            for (const type of ['dragenter', 'dragover', 'drop']) {
                const event = new DragEvent(type, {bubbles: true, cancelable: true,
                                                   dataTransfer: transfer, ...at});
                target.dispatchEvent(event);
                taken[type] = event.defaultPrevented;
            }
            return taken;
        """, element_id, name, base64.b64encode(data).decode())

    # -- an OPFS folder ---------------------------------------------------------------
    def folder(self, files, directories=(), permission=None):
        """Empties the page's private folder (OPFS), puts `files` ({name: bytes}) and
        empty `directories` into it and hands it to the page as the chosen folder.
        `permission` ("granted", "denied", "prompt") stands in for the browser's answer about
        writing there, as for a folder of the disk the user did not allow."""
        encoded = {name: base64.b64encode(data).decode() for name, data in files.items()}
        self.run_async("""
            const root = await navigator.storage.getDirectory();
            for await (const name of root.keys()) await root.removeEntry(name, {recursive: true});
            for (const [name, data] of Object.entries(args[0])) {
                const file = await root.getFileHandle(name, {create: true});
                const writable = await file.createWritable();
                await writable.write(Uint8Array.from(atob(data), c => c.charCodeAt(0)));
                await writable.close();
            }
            for (const name of args[1]) await root.getDirectoryHandle(name, {create: true});
            if (args[2]) {
                root.queryPermission = async () => args[2];
                root.requestPermission = async () => 'denied';
            }
            await window.q4edit.test.useDirectory(root);
        """, encoded, list(directories), permission)
        self.idle()
        self.focus()

    def folder_file(self, name):
        """The bytes of a file of the private folder, as the page left them."""
        data = self.run_async(_BASE64 + """
            const root = await navigator.storage.getDirectory();
            const file = await (await root.getFileHandle(args[0])).getFile();
            return base64(new Uint8Array(await file.arrayBuffer()));
        """, name)
        return base64.b64decode(data)


def origin_of(url):
    parts = urllib.parse.urlsplit(url)
    return "%s://%s" % (parts.scheme, parts.netloc)

