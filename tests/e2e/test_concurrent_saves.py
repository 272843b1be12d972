"""Two q4edit instances saving the same saved game at the same moment.

Instance A changes the gold, instance B the gems, and both choose "Speichern"
together. No edit may be lost without a word: each instance either has its
edit in the file afterwards, or it asks before overwriting the other's save.
Both instances run in one tmux server, so a single tmux command hands the
final key to both within microseconds.
"""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

from tmuxlib import Q4EDIT, SKIP, read_bytes, require_tmux, shlex_quote, write_demo_game

WORK = tempfile.mkdtemp(prefix="q4e2e-concurrent-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)
TITLE = "Quorvandel  IV"
GOLD, GEMS = 0x3583, 0x3587
PAIRS = 40
QUESTION = "Datei verändert"


class Twins:
    """Two sessions, "a" and "b", of one private tmux server."""

    def __init__(self, command):
        self.socket = "q4e2e-twins-" + uuid.uuid4().hex[:12]
        env = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color "
        for name in ("a", "b"):
            self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", name, env + command)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, capture_output=True, text=True)

    def send(self, name, *keys):
        self.tmux("send-keys", "-t", name, *keys)

    def send_both(self, *keys):
        """The same keys to both panes in one tmux command."""
        self.tmux("send-keys", "-t", "a", *keys, ";", "send-keys", "-t", "b", *keys)

    def text(self, name):
        return self.tmux("capture-pane", "-p", "-t", name).stdout

    def wait_for(self, name, needle, timeout=5.0):
        deadline = time.time() + timeout
        while needle not in self.text(name):
            if time.time() > deadline:
                raise AssertionError("%s: timed out waiting for %r; screen:\n%s"
                                     % (name, needle, self.text(name)))
            time.sleep(0.02)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def stock(data, offset):
    return int.from_bytes(data[offset:offset + 4], "little")


def edit_stock(twins, name, hot_key, label, value):
    twins.send(name, "M-e")
    twins.wait_for(name, "Gegenst")
    twins.send(name, hot_key)
    twins.wait_for(name, label)
    twins.send(name, "-l", str(value))
    twins.send(name, "M-o")
    deadline = time.time() + 5
    while label in twins.text(name):
        assert time.time() < deadline, "%s: the editor did not close" % name
        time.sleep(0.02)


def one_pair(path, number):
    """Returns (the instances whose edit was lost without a question, the number that asked)."""
    gold, gems = 100000 + number, 200000 + number
    twins = Twins("%s %s" % (Q4EDIT, shlex_quote(path)))
    try:
        for name in ("a", "b"):
            twins.wait_for(name, TITLE)
        edit_stock(twins, "a", "g", "Gold:", gold)
        edit_stock(twins, "b", "d", "Edelsteine:", gems)
        twins.send_both("d")
        for name in ("a", "b"):
            twins.wait_for(name, "Speichern")
        twins.send_both("s")

        edits = {"a": (GOLD, gold), "b": (GEMS, gems)}
        settled = {}
        deadline = time.time() + 4.0  # the lock waits at most 2 s
        while len(settled) < 2 and time.time() < deadline:
            data = read_bytes(path)
            for name, (offset, value) in edits.items():
                if name in settled:
                    continue
                screen = twins.text(name)
                if QUESTION in screen:
                    settled[name] = "asked"
                elif "NICHT gespeichert" in screen:
                    settled[name] = "told"  # an error box says so: not lost silently
                elif stock(data, offset) == value:
                    settled[name] = "saved"
            time.sleep(0.02)
        # An instance that saved must still hold its edit once both are done.
        data = read_bytes(path)
        for name, (offset, value) in edits.items():
            if settled.get(name) == "saved" and stock(data, offset) != value:
                del settled[name]
        lost = [name for name in edits if name not in settled]
        asked = list(settled.values()).count("asked")
        assert asked < 2, "both instances asked; neither saved"
        return lost, asked
    finally:
        twins.close()


def test_two_instances_saving_together_lose_no_edit():
    path = os.path.join(WORK, "GAME.SAV")
    write_demo_game(path)
    lost = asked = 0
    for number in range(PAIRS):
        lost_now, asked_now = one_pair(path, number)
        asked += asked_now
        if lost_now:
            lost += 1
            print("pair %d: the edit of instance %s was lost without a question"
                  % (number, " and ".join(lost_now)))
    print("%d pairs saved together: %d times the second instance asked, %d with an edit lost"
          % (PAIRS, asked, lost))
    assert lost == 0, "%d of %d pairs lost an edit" % (lost, PAIRS)


def main():
    require_tmux()
    try:
        test_two_instances_saving_together_lose_no_edit()
        print("PASS test_two_instances_saving_together_lose_no_edit")
    except AssertionError as e:
        print("FAIL test_two_instances_saving_together_lose_no_edit -", e)
        sys.exit(1)


if __name__ == "__main__":
    sys.exit(main() or 0)
