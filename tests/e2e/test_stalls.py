"""A stall of q4edit itself is no pause of the terminal.

q4edit is stopped (SIGSTOP) in the middle of a paste, the rest of it arrives
while it is stopped, and it is continued well after the paste's time-out. What
arrived meanwhile came without a pause, so it finishes the paste: the paste's
remainder is never read as keys (here "ds", Datei / Speichern, which would
write an unsaved edit). The same holds for a machine so busy that q4edit does
not get to read, and for escape sequences.
"""
import os
import signal
import time

from tmuxlib import (Q4EDIT, Session, edit_gold, find_process, read_bytes, run_tests, save,
                     shlex_quote, work_directory, write_demo_game)

WORK = work_directory("q4e2e-stalls-")
TITLE = "Quorvandel  IV"
GOLD = 0x3583
PASTE_SILENCE = 1.0  # the paste's time-out
STALL = PASTE_SILENCE + 1.0


def stalled_between(s, pid, first, rest):
    """Sends `first`, stops q4edit once it has read it, sends `rest` while it is
    stopped, and continues it after a stall longer than every time-out."""
    s.send_raw(first)
    time.sleep(0.3)  # read and waiting for the rest
    os.kill(pid, signal.SIGSTOP)
    try:
        s.send_raw(rest)
        time.sleep(STALL)
    finally:
        os.kill(pid, signal.SIGCONT)
    time.sleep(0.5)


def check_cases(cases):
    tried = 0
    for what, first, rest in cases:
        path = write_demo_game(os.path.join(WORK, "STALL%d.SAV" % tried))
        before = read_bytes(path)
        with Session("%s %s" % (Q4EDIT, shlex_quote(path))) as s:
            s.wait_for(TITLE)
            pid = find_process(s, "q4edit")
            edit_gold(s, "4711")  # not saved
            stalled_between(s, pid, first, rest)
            screen = s.text()
            assert "Speichern" not in screen, "%s: the Datei menu opened:\n%s" % (what, screen)
            assert read_bytes(path) == before, "%s: the unsaved edit was written" % what
            # Still answering, and the edit is still there to save.
            save(s)
            s.wait_until(lambda: read_bytes(path)[GOLD:GOLD + 4] == (4711).to_bytes(4, "little"),
                         what="%s: the save" % what)
        tried += 1
    print("stall cases tried: %d" % tried)


def test_a_paste_split_by_a_stall_of_q4edit_stays_one_paste():
    check_cases([
        ("paste stopped inside its text", b"\x1b[200~Win", b"dsor\x1b[201~"),
        ("paste stopped after its start marker", b"\x1b[200~", b"dsor\x1b[201~"),
    ])


if __name__ == "__main__":
    run_tests([test_a_paste_split_by_a_stall_of_q4edit_stays_one_paste])
