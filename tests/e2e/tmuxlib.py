"""Drives a program in a private tmux server, the way a user sees it.

Each Session uses its own tmux socket, so end-to-end tests can run in parallel;
the sockets live in a folder of the test program's own (tmux leaves a socket
behind after kill-server), which goes when the program exits, as does every
process a session started.
A test that needs a facility this machine lacks (tmux, a terminfo entry, a Python
module) raises Skipped naming the Debian package; the test program then exits with
77, which CTest reports as skipped.
"""
import atexit
import contextlib
import functools
import importlib.util
import os
import shutil
import signal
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


# Sessions still open when the test program ends (a test that failed half-way) are
# closed then, what outlived its session is ended, and the status files live in one
# directory removed at the end.
_open_sessions = set()
_outliving = []  # (pid, start time) of every process that ran in a closed session
_STATUS_DIR = tempfile.mkdtemp(prefix="q4e2e-status-")
# tmux -L puts its sockets below TMUX_TMPDIR, for this program and every tmux it starts.
_SOCKET_DIR = tempfile.mkdtemp(prefix="q4e2e-tmux-")
os.environ["TMUX_TMPDIR"] = _SOCKET_DIR
_work_directories = [_STATUS_DIR, _SOCKET_DIR]


def work_directory(prefix):
    """A fresh temporary directory, removed with everything in it when the test program ends."""
    path = tempfile.mkdtemp(prefix=prefix)
    _work_directories.append(path)
    return path


@atexit.register
def _end_everything():
    for session in list(_open_sessions):
        session.close()
    end_processes(_outliving)
    for path in _work_directories:
        shutil.rmtree(path, ignore_errors=True)


# A user and a mount namespace of their own, where an ordinary user may mount:
# the user keeps its uid, and the mounts are seen by the test and what it starts only.
_UNSHARE = ["unshare", "--user", "--map-current-user", "--keep-caps", "--mount"]
_IN_NAMESPACE = "Q4_E2E_MOUNT_NAMESPACE"


def may_mount():
    return os.geteuid() == 0 or os.environ.get(_IN_NAMESPACE) == "1"


def needs_root(what):
    """Skipped for what only root may do (no namespace lends it), saying so."""
    if os.geteuid() != 0:
        raise Skipped("needs root: %s; this runs as uid %d (make test as root runs it)" % (what, os.geteuid()))


def in_mount_namespace(test):
    """A test that mounts: as an ordinary user it runs again, alone, in a user and
    mount namespace of its own (unshare, util-linux) where the kernel allows it."""
    @functools.wraps(test)
    def run():
        if may_mount():
            return test()
        if shutil.which("unshare") is None:
            raise Skipped("needs root: mounting as an ordinary user needs unshare (apt-get install util-linux)")
        probe = subprocess.run(_UNSHARE + ["true"], capture_output=True, text=True)
        if probe.returncode != 0:
            raise Skipped("needs root: this kernel lends no user namespace to mount in (%s)"
                          % probe.stderr.strip())
        done = subprocess.run(_UNSHARE + [sys.executable, os.path.abspath(sys.argv[0]), "--only", test.__name__],
                              env=dict(os.environ, **{_IN_NAMESPACE: "1"}), capture_output=True, text=True)
        output = done.stdout + done.stderr
        if done.returncode == SKIP:
            reasons = [ln.split(": ", 1)[-1] for ln in output.splitlines() if ln.startswith("SKIPPED")]
            raise Skipped("; ".join(reasons) or "skipped in its namespace")
        if done.returncode != 0:
            raise AssertionError("in its own mount namespace:\n" + output)
    return run


@contextlib.contextmanager
def full_file_system(parent, place_file):
    """A 64 KiB tmpfs in a new folder below `parent` (root, or a mount namespace, see
    in_mount_namespace): place_file(mount_point) puts a file there and returns (path,
    offset); the page of that offset becomes a hole, and the rest of the file system
    is filled, so that writing there fails with ENOSPC. Yields the path and the
    filler's path; unmounted at the end."""
    if not may_mount():
        raise Skipped("needs root: a full file system is mounted (run the test through in_mount_namespace)")
    if shutil.which("fallocate") is None:
        raise Skipped("fallocate (util-linux) is missing to make a hole in the file")
    mount_point = tempfile.mkdtemp(dir=parent)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount_point],
                      capture_output=True).returncode != 0:
        raise Skipped("mounting a small tmpfs is not allowed here")
    try:
        path, offset = place_file(mount_point)
        page = offset // 4096 * 4096
        subprocess.run(["fallocate", "--punch-hole", "--offset", str(page), "--length", "4096", path],
                       check=True)
        filler = os.path.join(mount_point, "filler")
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            while os.write(fd, b"\xff" * 4096) > 0:
                pass
        except OSError:
            pass  # full
        finally:
            os.close(fd)
        yield path, filler
    finally:
        subprocess.run(["umount", "-l", mount_point], capture_output=True)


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


def start_time(pid):
    """The start time of pid (clock ticks since boot), None once it has ended (a
    zombie too); tells a process from a later one that got the same pid."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return None if fields[0] == "Z" else int(fields[19])
    except (OSError, IndexError, ValueError):
        return None


def processes_below(pid):
    """pid and everything below it, each with its start time."""
    if pid is None:
        return []
    return [(p, start_time(p)) for p in [pid] + descendants(pid)]


def end_processes(processes, grace=1.0):
    """Waits up to `grace` seconds for the processes to end, then kills the rest."""
    def alive():
        return [(p, t) for p, t in processes if t is not None and start_time(p) == t]
    deadline = time.time() + grace
    while alive() and time.time() < deadline:
        time.sleep(0.02)
    for p, _ in alive():
        try:
            os.kill(p, signal.SIGKILL)
        except ProcessLookupError:
            pass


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


class Skipped(Exception):
    """A case this machine cannot run; the message says why and names the package."""


def skip_now(why):
    """Ends the test program as skipped (CTest counts exit 77 as skipped)."""
    print("SKIPPED:", why)
    sys.exit(SKIP)


def missing_program(program, package):
    """Why `program` cannot run here (naming its Debian package), None when it can."""
    if shutil.which(program) is None:
        return "%s is not installed (apt-get install %s)" % (program, package)
    return None


def missing_terminfo(term, package="ncurses-term"):
    """Why TERM=term cannot be tried here, None when its terminfo entry exists."""
    if subprocess.run(["infocmp", term], capture_output=True).returncode != 0:
        return "no terminfo entry for %s on this machine (apt-get install %s)" % (term, package)
    return None


def missing_module(module, package):
    """Why the Python module cannot be imported here, None when it can."""
    if importlib.util.find_spec(module) is None:
        return "the Python module %s is missing (apt-get install %s)" % (module, package)
    return None


def require(why_not):
    """Raises Skipped when a missing_* check found something missing."""
    if why_not:
        raise Skipped(why_not)


def require_tmux():
    why = missing_program("tmux", "tmux")
    if why:
        skip_now(why)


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
        fd, self.status_file = tempfile.mkstemp(dir=_STATUS_DIR)
        os.close(fd)
        wrapped = "%s; echo $? > %s" % (command, shlex_quote(self.status_file))
        shell_cmd = "cd %s && env %s sh -c %s" % (shlex_quote(cwd or os.getcwd()), exports,
                                                  shlex_quote(wrapped))
        _open_sessions.add(self)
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

    def _pane_pid_or_none(self):
        out = self._tmux("display-message", "-p", "-t", "t", "#{pane_pid}", check=False).stdout.strip()
        return int(out) if out.isdigit() else None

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
        # tmux's hang-up does not end everything: `script`, for one, waits for its
        # child after its terminal is gone, and the child waits for keys. What is
        # left is ended at exit, not here: tests watch how a program ends after
        # its terminal closed.
        _outliving.extend(processes_below(self._pane_pid_or_none()))
        self._tmux("kill-server", check=False)
        _open_sessions.discard(self)
        try:
            os.unlink(self.status_file)
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# -- the steps through the program's menus that many tests take ---------------------------
def edit_gold(s, value="12345"):
    """Changes the party's gold through its editor: in the model only, the file
    changes only if something saves."""
    s.send("M-e")
    s.wait_for("Gegenst")
    s.send("g")
    s.wait_for("Gold:")
    s.type(value)
    s.send("M-o")
    s.wait_until(lambda: "Gold:" not in s.text(), what="the gold editor to close")


def save(s):
    """Chooses "Speichern" in the file menu."""
    s.send("M-d")
    s.wait_for("Speichern")
    s.send("s")


def quit_program(s, wait=False):
    """Chooses "Beenden"; with `wait`, until the program has ended (not for a program
    run from a shell that stays)."""
    s.send("M-d")
    s.wait_for("Beenden")
    s.send("b")
    if wait:
        s.wait_until(s.dead, what="the program to end")


def shlex_quote(s):
    import shlex
    return shlex.quote(str(s))


def selected(tests):
    """The tests to run: all, or the one that `--only NAME` names (see in_mount_namespace)."""
    if "--only" in sys.argv[1:-1]:
        name = sys.argv[sys.argv.index("--only") + 1]
        return [t for t in tests if t.__name__ == name]
    return list(tests)


def run_tests(tests, skipped=(), counted=None):
    """Runs test functions, prints a line each; exits 1 on any failure, else 77 when
    a case was skipped (here or in `skipped`: reasons found before), else 0. With
    `counted` ("fault cases"), a line of counts comes before the end."""
    failed, skipped_here = 0, []
    tests = selected(tests)
    for t in tests:
        try:
            t()
            print("PASS", t.__name__)
        except Skipped as why:
            skipped_here.append("%s: %s" % (t.__name__, why))
        except Exception as e:  # noqa: BLE001 - report every failure and go on
            failed += 1
            print("FAIL", t.__name__, "-", e)
    if counted:
        print("%d %s: %d passed, %d failed, %d skipped" % (
            len(tests), counted, len(tests) - failed - len(skipped_here), failed, len(skipped_here)))
    finish(failed, list(skipped) + skipped_here)


def finish(failed, skipped):
    """The exit of a test program: failures first, then skips, never a silent pass."""
    for why in skipped:
        print("SKIPPED", why)
    if failed:
        sys.exit(1)
    if skipped:
        sys.exit(SKIP)
    sys.exit(0)
