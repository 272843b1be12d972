"""q4edit without a terminal it can use: it says why in German on standard error and
ends with status 1, writes nothing to the terminal and never aborts."""
import atexit
import os
import select
import shutil
import subprocess
import tempfile
import time

from ptylib import PtyProgram
from tmuxlib import Q4EDIT, run_tests, write_demo_game

WORK = tempfile.mkdtemp(prefix="q4e2e-start-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)


def demo_file():
    path = os.path.join(WORK, "DEMO.SAV")
    if not os.path.exists(path):
        write_demo_game(path)
    return path


def run_on_pty(term):
    """Runs q4edit on a pty with TERM=term; returns (status, everything it wrote)."""
    with PtyProgram([Q4EDIT, demo_file()], env={"TERM": term}) as p:
        deadline = time.time() + 5
        while not p.wait_exit(0.05):
            ready, _, _ = select.select([p.master], [], [], 0.05)
            if ready:
                try:
                    p.output += os.read(p.master, 65536)
                except OSError:
                    pass
            assert time.time() < deadline, "q4edit kept running on TERM=%s" % term
        try:
            while select.select([p.master], [], [], 0.05)[0]:
                p.output += os.read(p.master, 65536)
        except OSError:
            pass
        return p.status, p.output.decode("utf-8", "replace")


CASES = [
    # TERM, a word of the German reason
    ("no-such-terminal-type", "Terminaltyp"),
    ("dumb", "Cursor"),
]


def test_a_terminal_type_curses_cannot_use_is_reported_and_ends_with_status_1():
    for term, reason in CASES:
        status, text = run_on_pty(term)
        assert os.WIFEXITED(status), \
            "TERM=%s: ended by signal %d:\n%s" % (term, os.WTERMSIG(status), text)
        assert os.WEXITSTATUS(status) == 1, "TERM=%s: status %d" % (term, os.WEXITSTATUS(status))
        assert "terminate called" not in text, "TERM=%s: an uncaught exception:\n%s" % (term, text)
        assert "q4edit" in text and reason in text, "TERM=%s: no reason given:\n%s" % (term, text)
        assert '"%s"' % term in text, "TERM=%s: the message does not name the type:\n%s" % (term, text)
        assert "\x1b" not in text, "TERM=%s: escape sequences on the terminal: %r" % (term, text)


def test_standard_input_or_output_not_a_terminal_is_reported_and_ends_with_status_1():
    for stdin, stdout in ((subprocess.DEVNULL, subprocess.PIPE), (None, subprocess.PIPE)):
        out = subprocess.run([Q4EDIT, demo_file()], stdin=stdin, stdout=stdout,
                             stderr=subprocess.PIPE, text=True, timeout=10)
        assert out.returncode == 1, "status %d:\n%s" % (out.returncode, out.stderr)
        assert "terminate called" not in out.stderr, out.stderr
        assert "Terminal" in out.stderr, "no reason given: %r" % out.stderr
        assert out.stdout == "", "bytes on standard output: %r" % out.stdout


if __name__ == "__main__":
    run_tests([
        test_a_terminal_type_curses_cannot_use_is_reported_and_ends_with_status_1,
        test_standard_input_or_output_not_a_terminal_is_reported_and_ends_with_status_1,
    ])
