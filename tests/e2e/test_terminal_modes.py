"""q4edit and the terminal's modes end to end: ending by a signal the way a shell
expects, XON/XOFF off while it runs, NO_COLOR, bracketed paste that never acts as
keys, and a window reporting an absurd size.
"""
import atexit
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from ptylib import PtyProgram
from screenlib import cells_of, pane_flags
from tmuxlib import (Q4EDIT, SKIP, Session, edit_gold, find_process, quit_program, read_bytes, require_tmux,
                     run_tests, write_demo_game)

WORK = tempfile.mkdtemp(prefix="q4e2e-modes-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)
TITLE = "Quorvandel  IV"


def demo_file():
    return write_demo_game(os.path.join(tempfile.mkdtemp(dir=WORK), "DEMO.SAV"))


def wrapped(path, out):
    """A shell that notes the terminal's modes, runs q4edit, then notes its status and
    the modes again. It catches INT and QUIT (a handler, so q4edit starts with the
    default actions) to live on after Ctrl+C, and keeps the pane open."""
    script = ("trap true INT QUIT; ulimit -c 0; stty -g > {o}/before; {q} {p}; echo $? > {o}/rc; "
              "stty -g > {o}/after; stty -a > {o}/stty; touch {o}/done; exec sleep 60").format(
        o=out, q=Q4EDIT, p=shlex.quote(path))
    return "sh -c %s" % shlex.quote(script)


def tty_modes(s):
    """The pane terminal's modes, read from outside."""
    tty = pane_flags(s, "pane_tty")["pane_tty"]
    return subprocess.run(["stty", "-a", "-F", tty], capture_output=True, text=True, check=True).stdout.split()


def paste(s, text):
    """Pastes as a terminal does: bracketed where the program asked for it (tmux -p)."""
    s._tmux("set-buffer", "-b", "q4paste", "--", text)
    s._tmux("paste-buffer", "-p", "-b", "q4paste", "-t", "t")
    time.sleep(0.3)


# -- signals and flow control -------------------------------------------------------------
def test_signals_end_the_program_by_that_signal_with_the_modes_as_before():
    cases = [
        ("Ctrl+C", "C-c", 128 + signal.SIGINT),
        ("SIGQUIT", signal.SIGQUIT, 128 + signal.SIGQUIT),
        ("SIGTERM", signal.SIGTERM, 128 + signal.SIGTERM),
        ("SIGHUP", signal.SIGHUP, 128 + signal.SIGHUP),
    ]
    for name, how, status in cases:
        out = tempfile.mkdtemp(dir=WORK)
        path = demo_file()
        before = read_bytes(path)
        with Session(wrapped(path, out)) as s:
            s.wait_for(TITLE)
            s.send("M-e")
            s.wait_for("Gegenst")
            if isinstance(how, str):
                s.send(how)
            else:
                os.kill(find_process(s, "q4edit"), how)
            s.wait_until(lambda: os.path.exists(os.path.join(out, "done")), what="%s: the end" % name)
            rc = int(open(os.path.join(out, "rc")).read())
            assert rc == status, "%s: the shell saw status %d, expected %d" % (name, rc, status)
            modes_before = open(os.path.join(out, "before")).read()
            modes_after = open(os.path.join(out, "after")).read()
            assert modes_after == modes_before, "%s: the modes changed:\n%s\n%s" % (name, modes_before, modes_after)
            stty = open(os.path.join(out, "stty")).read().split()
            assert {"icanon", "echo", "ixon"} <= set(stty), "%s: %s" % (name, " ".join(stty))
            assert pane_flags(s, "alternate_on")["alternate_on"] == "0", "%s: alternate screen left on" % name
        assert read_bytes(path) == before, "%s changed the saved game" % name


def test_flow_control_and_paste_are_off_while_suspended_and_on_again_after_fg():
    path = demo_file()
    # dash, not bash: it leaves the terminal's modes as the stopped program left them.
    with Session("env PS1='$ ' sh -i") as s:
        s.wait_for("$")
        assert "ixon" in tty_modes(s), "the shell's terminal has no XON/XOFF to begin with"
        s.type("%s %s" % (Q4EDIT, path))
        s.send("Enter")
        s.wait_for(TITLE)
        assert "-ixon" in tty_modes(s), "XON/XOFF is on while q4edit runs"
        s.send("C-s")  # with flow control on, the terminal would stop showing output
        s.send("M-e")
        s.wait_for("Gegenst")
        s.send("Escape", "Escape")
        s.send("C-z")
        s.wait_for("Stopped")
        assert "ixon" in tty_modes(s), "XON/XOFF not back while suspended"
        paste(s, "fg")  # bracketed paste left on, the shell would read "ESC[200~fg"
        s.send("Enter")
        s.wait_for(TITLE)
        assert "-ixon" in tty_modes(s), "XON/XOFF on again after fg"
        time.sleep(0.1)
        screen = s.text()
        paste(s, "Windsor")
        assert s.text() == screen, "bracketed paste is off after fg:\n" + s.text()
        quit_program(s)
        s.wait_until(lambda: pane_flags(s, "alternate_on")["alternate_on"] == "0", what="the prompt")
        s.wait_for("$ ")
        assert "ixon" in tty_modes(s), "XON/XOFF not back after q4edit ended"


# -- NO_COLOR -----------------------------------------------------------------------------
def colours_shown(s):
    return {c for cells in cells_of(s) for _, a in cells for c in (a.fg, a.bg) if c is not None}


def test_no_color_shows_the_screen_in_reverse_video_and_bold():
    for value, coloured in (("1", False), ("", True)):
        with Session("%s %s" % (Q4EDIT, demo_file()), env={"NO_COLOR": value}) as s:
            s.wait_for(TITLE)
            s.send("M-e")
            s.wait_for("Gegenst")
            time.sleep(0.1)
            if coloured:
                assert colours_shown(s), "NO_COLOR empty: the colours must stay"
            else:
                assert not colours_shown(s), "NO_COLOR=1, yet colours were sent: %r" % colours_shown(s)
                looks = {a for cells in cells_of(s) for _, a in cells}
                assert any(a.reverse for a in looks) and len(looks) > 1, "no structure without colour"
            s.send("Escape", "Escape")
            quit_program(s)
            s.wait_until(lambda: s.exit_status() != "", what="the program to end")


# -- bracketed paste ------------------------------------------------------------------------
def test_a_paste_at_the_menu_bar_opens_no_menu_and_writes_nothing():
    path = demo_file()
    before = read_bytes(path)
    with Session("%s %s" % (Q4EDIT, path)) as s:
        s.wait_for(TITLE)
        edit_gold(s, "4711")
        screen = s.text()
        paste(s, "Windsor")  # d opens "Datei", s would choose "Speichern"
        assert s.text() == screen, "the paste acted as keys:\n" + s.text()
        assert read_bytes(path) == before, "the paste saved the game"
        s.send("M-e")
        s.wait_for("Gegenst")
        time.sleep(0.1)
        screen = s.text()
        paste(s, "Windsor")  # nor may it close an open pull-down
        assert s.text() == screen, "the paste changed the open pull-down:\n" + s.text()
        s.send("Escape", "Escape")
        time.sleep(0.1)
        quit_program(s)
        s.wait_until(lambda: s.exit_status() != "", what="the program to end")
    assert read_bytes(path) == before


def test_a_paste_in_a_list_moves_nothing_and_writes_nothing():
    path = demo_file()
    before = read_bytes(path)
    with Session("%s %s" % (Q4EDIT, path)) as s:
        s.wait_for(TITLE)
        s.send("M-p")
        s.wait_for("Siegfried")
        s.send("Enter")
        s.wait_for("Person 1")
        s.send("M-e")
        s.wait_for("Verschiedenes")
        s.send("w")
        s.wait_for("Waffenart")
        s.send("Tab", "Tab")  # the list of weapon kinds
        time.sleep(0.2)
        screen = s.text()
        paste(s, "Windsor\r")
        assert s.text() == screen, "the paste acted as keys in the list:\n" + s.text()
        s.send("Escape")
        s.wait_until(lambda: "Waffenart" not in s.text(), what="the editor to close")
        time.sleep(0.1)
        quit_program(s)
        s.wait_until(lambda: s.exit_status() != "", what="the program to end")
    assert read_bytes(path) == before


# -- absurd window sizes ----------------------------------------------------------------------
def private_kib(pid):
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.startswith("Private_Dirty:"):
                return int(line.split()[1])
    return None


def test_a_window_of_32768_rows_does_not_crash_and_stays_small():
    for rows, cols in ((32768, 80), (5000, 5000)):
        with PtyProgram([Q4EDIT, demo_file()], rows=rows, cols=cols) as p:
            p.wait_for(TITLE.encode())
            p.wait_for(b"DEMO.SAV")  # the status line: the whole screen is out
            used = private_kib(p.pid)
            assert used is not None and used < 8 * 1024, \
                "%d x %d: %s KiB private memory" % (rows, cols, used)
            os.write(p.master, b"\x1bd")
            p.wait_for(b"eenden")  # "^Beenden": its hot key in a colour of its own
            os.write(p.master, b"b")
            assert p.wait_exit(5.0), "%d x %d: still running" % (rows, cols)
            assert os.WIFEXITED(p.status) and os.WEXITSTATUS(p.status) == 0, \
                "%d x %d: ended with status %r" % (rows, cols, p.status)


def test_the_answer_to_the_exit_request_never_reaches_the_shell_over_a_slow_link():
    """At exit q4edit asks the terminal where its cursor is and reads input away until the
    answer; over a link with a round trip of 150 ms (ssh) that answer comes late, and read
    after q4edit had ended it would reach the shell as typed text."""
    game = demo_file()
    script = ("{q} {p}; sleep 0.5; stty -icanon -echo min 0 time 2; head -c 30 | od -An -c; "
              "echo END").format(q=Q4EDIT, p=shlex.quote(game))
    with PtyProgram(["/bin/sh", "-c", script]) as p:
        p.wait_for(TITLE.encode())
        p.wait_for(b"DEMO.SAV")
        os.write(p.master, b"\x1bd")
        p.wait_for(b"eenden")
        os.write(p.master, b"b")
        p.wait_for(b"\x1b[6n")
        time.sleep(0.15)
        os.write(p.master, b"\x1b[25;80R")
        p.wait_for(b"END")
        after = p.output[p.output.rindex(b"\x1b[6n"):]
        assert b"033" not in after and b"R" not in after.replace(b"END", b""), \
            "the shell read the answer: %r" % after


if __name__ == "__main__":
    require_tmux()
    if not os.path.exists(Q4EDIT):
        print("SKIPPED: %s is not built" % Q4EDIT)
        sys.exit(SKIP)
    run_tests([
        test_signals_end_the_program_by_that_signal_with_the_modes_as_before,
        test_flow_control_and_paste_are_off_while_suspended_and_on_again_after_fg,
        test_no_color_shows_the_screen_in_reverse_video_and_bold,
        test_a_paste_at_the_menu_bar_opens_no_menu_and_writes_nothing,
        test_a_paste_in_a_list_moves_nothing_and_writes_nothing,
        test_a_window_of_32768_rows_does_not_crash_and_stays_small,
        test_the_answer_to_the_exit_request_never_reaches_the_shell_over_a_slow_link,
    ])
