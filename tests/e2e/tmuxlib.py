"""Drives a program in a private tmux server, the way a user sees it.

Each Session uses its own tmux socket, so end-to-end tests can run in parallel.
A test that needs tmux exits with 77 (reported by CTest as skipped) when tmux
is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

SKIP = 77

BUILD_DIR = os.environ.get("Q4_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SOURCE_DIR = os.environ.get("Q4_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
Q4EDIT = os.path.join(BUILD_DIR, "q4edit")
Q4DEMO = os.path.join(BUILD_DIR, "q4demo")


def write_demo_game(path):
    """Writes a fresh demo saved game (build/q4demo) to path and returns path."""
    subprocess.run([Q4DEMO, path], check=True, capture_output=True)
    return path


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def descendants(pid):
    """Every process below pid (children, their children, ...)."""
    found = []
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = [int(k) for k in f.read().split()]
    except OSError:
        return found
    for child in children:
        found.append(child)
        found += descendants(child)
    return found


def find_process(session, name, timeout=5.0):
    """The pid of the process called `name` in the session's pane (its shell forks it)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        root = session.pane_pid()
        for pid in [root] + descendants(root):
            try:
                with open("/proc/%d/comm" % pid) as f:
                    if f.read().strip() == name:
                        return pid
            except OSError:
                pass
        time.sleep(0.05)
    raise AssertionError("%s is not running; screen:\n%s" % (name, session.text()))


def require_tmux():
    if shutil.which("tmux") is None:
        print("SKIPPED: tmux is not installed")
        sys.exit(SKIP)


class Session:
    def __init__(self, command, cols=80, rows=25, env=None, cwd=None, term="xterm-256color"):
        require_tmux()
        self.socket = "q4e2e-" + uuid.uuid4().hex[:12]
        full_env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": term}
        if env:
            full_env.update(env)
        exports = " ".join("%s=%s" % (k, shlex_quote(v)) for k, v in full_env.items())
        # tmux does not always collect a finished pane's status, so the shell
        # that runs the command writes it to a file of its own.
        fd, self.status_file = tempfile.mkstemp(prefix="q4e2e-status-")
        os.close(fd)
        wrapped = "%s; echo $? > %s" % (command, shlex_quote(self.status_file))
        shell_cmd = "cd %s && env %s sh -c %s" % (shlex_quote(cwd or os.getcwd()), exports,
                                                  shlex_quote(wrapped))
        self._tmux("new-session", "-d", "-x", str(cols), "-y", str(rows), "-s", "t", shell_cmd)
        self._tmux("set-option", "-t", "t", "remain-on-exit", "on")
        self.cols = cols
        self.rows = rows

    def _tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=check, capture_output=True, text=True)

    def send(self, *keys):
        """tmux key names ("Down", "Enter", "M-d", "F10") or literal text with literal=True."""
        for k in keys:
            self._tmux("send-keys", "-t", "t", k)

    def type(self, text):
        self._tmux("send-keys", "-t", "t", "-l", "--", text)

    def send_raw(self, data: bytes):
        hexes = ["%02x" % b for b in data]
        self._tmux("send-keys", "-t", "t", "-H", *hexes)

    def screen(self):
        out = self._tmux("capture-pane", "-p", "-t", "t").stdout
        lines = out.split("\n")
        return (lines + [""] * self.rows)[: self.rows]

    def screen_with_attributes(self):
        return self._tmux("capture-pane", "-p", "-e", "-t", "t").stdout

    def text(self):
        return "\n".join(self.screen())

    def wait_for(self, needle, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if needle in self.text():
                return True
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %r; screen:\n%s" % (needle, self.text()))

    def wait_until(self, predicate, timeout=5.0, what="condition"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if predicate():
                return True
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.text()))

    def pane_pid(self):
        return int(self._tmux("display-message", "-p", "-t", "t", "#{pane_pid}").stdout.strip())

    def dead(self):
        out = self._tmux("display-message", "-p", "-t", "t", "#{pane_dead}", check=False).stdout.strip()
        return out == "1"

    def exit_status(self, timeout=3.0):
        """The program's exit status as text once it has ended ('' if it does not)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            with open(self.status_file) as f:
                status = f.read().strip()
            if status:
                return status
            time.sleep(0.05)
        return ""

    def resize(self, cols, rows):
        self._tmux("resize-window", "-t", "t", "-x", str(cols), "-y", str(rows))
        self.cols, self.rows = cols, rows

    def close(self):
        self._tmux("kill-server", check=False)
        try:
            os.unlink(self.status_file)
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def shlex_quote(s):
    import shlex
    return shlex.quote(str(s))


def run_tests(tests):
    """Runs test functions, prints a line each, exits non-zero on any failure."""
    failed = 0
    for t in tests:
        try:
            t()
            print("PASS", t.__name__)
        except Exception as e:  # noqa: BLE001 - report every failure and go on
            failed += 1
            print("FAIL", t.__name__, "-", e)
    sys.exit(1 if failed else 0)
