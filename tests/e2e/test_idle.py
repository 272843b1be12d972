"""While q4edit waits for a key it sleeps in the kernel: no wake-up, no CPU and no
output, in the menu bar, in an editor and in the file dialog (whose information
line changes with the highlighted file, not with the clock)."""
import atexit
import os
import shutil
import tempfile
import time

from tmuxlib import Q4EDIT, Session, find_process, run_tests, write_demo_game

WORK = tempfile.mkdtemp(prefix="q4e2e-idle-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)
WAIT_SECONDS = 1.5


def demo_file():
    path = os.path.join(WORK, "DEMO.SAV")
    if not os.path.exists(path):
        write_demo_game(path)
    return path


def activity(pid):
    """Context switches (every wake-up counts one) and CPU ticks of the process so far."""
    switches = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                switches += int(line.split()[1])
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return switches, int(fields[11]) + int(fields[12])


def program_pid(s):
    return find_process(s, "q4edit")


def assert_sleeps(s, where):
    time.sleep(0.3)  # let the last redraw go out
    pid = program_pid(s)
    screen = s.text()
    switches, ticks = activity(pid)
    time.sleep(WAIT_SECONDS)
    switches_after, ticks_after = activity(pid)
    assert switches_after == switches, "%d wake-ups in %.1f s of waiting %s" % (
        switches_after - switches, WAIT_SECONDS, where)
    assert ticks_after == ticks, "CPU used while waiting %s" % where
    assert s.text() == screen, "the screen changed while waiting %s" % where


def test_waiting_in_the_menu_bar_an_editor_and_the_file_dialog_wakes_nothing():
    with Session("%s %s" % (Q4EDIT, demo_file()), cwd=WORK) as s:
        s.wait_for("Quorvandel  IV")
        assert_sleeps(s, "in the menu bar")
        s.send("M-e")
        s.wait_for("Gegenst")
        assert_sleeps(s, "in an open pull-down")
        s.send("g")
        s.wait_for("Gold:")
        assert_sleeps(s, "in the gold editor")
        s.send("Escape")
        s.send("M-d")
        s.wait_for("Beenden")
        s.send("Enter")
        s.wait_for("Datei Öffnen")
        assert_sleeps(s, "in the file dialog")
        s.send("Down")
        time.sleep(0.2)
        assert_sleeps(s, "in the file dialog after a move")


if __name__ == "__main__":
    run_tests([test_waiting_in_the_menu_bar_an_editor_and_the_file_dialog_wakes_nothing])
