"""q4edit under faults, end to end: signals, a terminal that goes away, Ctrl+Z,
a full file system and files it may not write.

After every fault the terminal must be as the shell left it (ICANON and ECHO on,
alternate screen left, cursor shown, mouse reporting off) and the saved game
must hold exactly the bytes it held, unless the user saved. Cases that mount run
in a user and mount namespace of their own as an ordinary user; what only root
may do (an immutable file) and what this machine lacks (chattr) are reported as
skipped with the reason.
"""
import atexit
import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import time

from ptylib import PtyProgram
from screenlib import pane_flags
from tmuxlib import (Q4EDIT, Session, Skipped, descendants, edit_gold, find_process, full_file_system,
                     in_mount_namespace, may_mount, needs_root, quit_program, read_bytes, require_tmux,
                     run_tests, save, write_demo_game)

WORK = tempfile.mkdtemp(prefix="q4e2e-faults-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)
os.chmod(WORK, 0o755)  # the unprivileged case reads its file here
TITLE = "Quorvandel  IV"
GOLD = 0x3583


def demo_file(directory=WORK, name="DEMO.SAV"):
    path = os.path.join(directory, name)
    write_demo_game(path)
    return path


def gold_of(data):
    return int.from_bytes(data[GOLD:GOLD + 4], "little")


def program_pid(s, timeout=5.0):
    return find_process(s, "q4edit", timeout)


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def wrapped(path, out_dir):
    """A shell that runs q4edit and then records its status and the terminal modes.

    The shell catches the terminal's signals (a handler, not SIG_IGN, so q4edit
    starts with the default actions) and so lives on to look at the terminal; it
    then keeps the pane open, since tmux changes the modes of a dead pane.
    """
    script = "trap true INT QUIT; %s %s; echo $? > %s/rc; stty -a > %s/stty; touch %s/done; exec sleep 60" % (
        Q4EDIT, shlex.quote(path), out_dir, out_dir, out_dir)
    return "sh -c %s" % shlex.quote(script)


def wait_done(s, out_dir, timeout=5.0):
    s.wait_until(lambda: os.path.exists(os.path.join(out_dir, "done")), timeout,
                 what="the program to end and the shell to look at the terminal")


def assert_terminal_restored(s, out_dir):
    stty = open(os.path.join(out_dir, "stty")).read().split()
    for flag in ("icanon", "echo"):
        assert flag in stty, "%s is off after the program ended: %s" % (flag, " ".join(stty))
    flags = pane_flags(s, "alternate_on", "cursor_flag", "mouse_any_flag", "mouse_button_flag",
                       "mouse_standard_flag", "mouse_sgr_flag")
    assert flags["alternate_on"] == "0", "the alternate screen is still on"
    assert flags["cursor_flag"] == "1", "the cursor is still hidden"
    for k in ("mouse_any_flag", "mouse_button_flag", "mouse_standard_flag", "mouse_sgr_flag"):
        assert flags[k] == "0", "mouse reporting is still on (%s)" % k


# -- signals ------------------------------------------------------------------------------
SIGNALS = [
    # name, how to deliver it, exit status the wrapper shell sees
    ("SIGINT", signal.SIGINT, None),
    ("SIGTERM", signal.SIGTERM, None),
    ("SIGHUP", signal.SIGHUP, None),
    ("SIGQUIT", signal.SIGQUIT, None),
    ("SIGSEGV", signal.SIGSEGV, 128 + signal.SIGSEGV),
    ("SIGABRT", signal.SIGABRT, 128 + signal.SIGABRT),
    ("SIGBUS", signal.SIGBUS, 128 + signal.SIGBUS),
    ("SIGFPE", signal.SIGFPE, 128 + signal.SIGFPE),
    ("Ctrl+C typed", "C-c", None),
]


def check_signal_restores_terminal_and_keeps_file(name, how, status):
    out = tempfile.mkdtemp(dir=WORK)
    path = demo_file(out)
    before = read_bytes(path)
    with Session(wrapped(path, out)) as s:
        s.wait_for(TITLE)
        pid = program_pid(s)
        edit_gold(s)  # an unsaved change that must not reach the file
        s.send("M-e")
        s.wait_for("Gegenst")  # a pull-down open, mouse and alternate screen on
        if isinstance(how, str):
            s.send(how)
        else:
            os.kill(pid, how)
        wait_done(s, out)
        rc = int(open(os.path.join(out, "rc")).read())
        if status is not None:
            assert rc == status, "%s: exit status %d, expected %d" % (name, rc, status)
        else:
            assert rc != 0, "%s: an ending by signal reported as success" % name
        assert_terminal_restored(s, out)
        assert not alive(pid), "the program is still running"
    assert read_bytes(path) == before, "%s changed the saved game" % name


# -- the terminal going away --------------------------------------------------------------
# What ending may cost once the terminal is gone: restoring, freeing, nothing more.
SHUTDOWN_CPU_MS = 20


def cpu_ns(pid):
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0])


def test_closing_the_terminal_ends_the_program_within_a_second():
    path = demo_file(tempfile.mkdtemp(dir=WORK))
    before = read_bytes(path)
    s = Session("%s %s" % (Q4EDIT, path))
    try:
        s.wait_for(TITLE)
        pid = program_pid(s)
        edit_gold(s)
        start = last = cpu_ns(pid)
    finally:
        s.close()  # kill-server: the pty master closes under the program
    gone_by = time.time() + 1.0
    while alive(pid) and time.time() < gone_by:
        try:
            last = cpu_ns(pid)  # the last look before it is gone
        except OSError:
            break
        time.sleep(0.005)
    if alive(pid):
        spent = (cpu_ns(pid) - start) / 1e6
        os.kill(pid, signal.SIGKILL)
        raise AssertionError("still running 1 s after the terminal closed (%.0f ms of CPU)" % spent)
    spent = (last - start) / 1e6
    assert spent <= SHUTDOWN_CPU_MS, "%.1f ms of CPU after the terminal closed" % spent
    assert read_bytes(path) == before, "the saved game changed"


def test_a_terminal_failing_without_a_hangup_signal_ends_the_program():
    # Not the controlling terminal: closing it sends no SIGHUP, reads just fail.
    path = demo_file(tempfile.mkdtemp(dir=WORK))
    before = read_bytes(path)
    with PtyProgram([Q4EDIT, path], controlling=False) as p:
        p.wait_for(TITLE.encode())
        start = cpu_ns(p.pid)
        p.close_terminal()
        if not p.wait_exit(1.0):
            spent = (cpu_ns(p.pid) - start) / 1e6
            raise AssertionError("still running 1 s after its terminal failed (%.0f ms of CPU)" % spent)
        total = p.rusage.ru_utime + p.rusage.ru_stime
        spent = total * 1e3 - start / 1e6
        assert spent <= SHUTDOWN_CPU_MS, "%.1f ms of CPU after the terminal failed" % spent
    assert read_bytes(path) == before


# -- Ctrl+Z ---------------------------------------------------------------------------------
def tty_modes(s):
    """The pane terminal's modes, read from outside while the shell waits."""
    tty = pane_flags(s, "pane_tty")["pane_tty"]
    return subprocess.run(["stty", "-a", "-F", tty], capture_output=True, text=True, check=True).stdout.split()


def test_ctrl_z_suspends_with_the_terminal_restored_and_fg_redraws():
    # dash, not bash: it leaves the terminal's modes as the stopped program left them.
    path = demo_file(tempfile.mkdtemp(dir=WORK))
    with Session("env PS1='$ ' sh -i") as s:
        s.wait_for("$")
        s.type("%s %s" % (Q4EDIT, path))
        s.send("Enter")
        s.wait_for(TITLE)
        s.send("M-e")
        s.wait_for("Gegenst")
        s.send("C-z")
        s.wait_until(lambda: pane_flags(s, "alternate_on")["alternate_on"] == "0",
                     what="the shell's screen")
        s.wait_for("Stopped")
        flags = pane_flags(s, "cursor_flag", "mouse_any_flag", "mouse_sgr_flag")
        assert flags == {"cursor_flag": "1", "mouse_any_flag": "0", "mouse_sgr_flag": "0"}, flags
        modes = tty_modes(s)
        assert "icanon" in modes and "echo" in modes, "suspended with the terminal raw: %s" % modes
        s.type("fg")
        s.send("Enter")
        s.wait_for(TITLE)
        s.wait_for("Gegenst")  # the open pull-down is back too
        modes = tty_modes(s)
        assert "-icanon" in modes and "-echo" in modes, "the terminal was not taken over again"
        s.send("Escape", "Escape")
        time.sleep(0.1)
        quit_program(s)
        s.wait_until(lambda: pane_flags(s, "alternate_on")["alternate_on"] == "0", what="the prompt")
        s.wait_for("$ ", 3)


# -- saving where it cannot be written ------------------------------------------------------
@in_mount_namespace
def test_a_save_into_a_full_file_system_reports_the_error_and_keeps_the_edit():
    # A hole where the gold lies: saving the gold must allocate there, and cannot.
    with full_file_system(WORK, lambda mount_point: (demo_file(mount_point), GOLD)) as (path, filler):
        before = read_bytes(path)
        with Session("%s %s" % (Q4EDIT, path)) as s:
            s.wait_for(TITLE)
            edit_gold(s, "12345")
            save(s)
            s.wait_for("Kein Speicherplatz")
            assert gold_of(read_bytes(path)) == gold_of(before), "a failed save changed the gold"
            s.send("Enter")  # close the message box
            s.wait_until(lambda: "Kein Speicherplatz" not in s.text(), what="the message box to close")
            os.remove(filler)
            save(s)  # room again: the edit kept in memory reaches the file
            s.wait_until(lambda: gold_of(read_bytes(path)) == 12345, what="the second save to write the gold")
            quit_program(s)
            s.wait_until(s.dead, what="the program to end")
        after = read_bytes(path)
        changed = [i for i in range(len(after)) if after[i] != before[i]]
        assert all(GOLD <= i < GOLD + 4 for i in changed), "bytes beyond the gold changed: %r" % changed[:10]


def read_only_unprivileged(directory):
    path = demo_file(directory)
    os.chmod(path, 0o444)
    if os.geteuid() != 0:
        return path, "", lambda: None  # the mode bits bind us already
    if shutil.which("setpriv") is None:
        raise Skipped("running as root, and setpriv is missing to drop the privileges (apt-get install util-linux)")
    return path, "setpriv --reuid=65534 --regid=65534 --clear-groups ", lambda: None


def read_only_bind_mount(directory):
    if not may_mount():
        raise Skipped("needs root: a read-only bind mount (run the case through in_mount_namespace)")
    path = demo_file(directory)
    view = tempfile.mkdtemp(dir=WORK)
    for args in (["mount", "--bind", directory, view], ["mount", "-o", "remount,ro,bind", view]):
        if subprocess.run(args, capture_output=True).returncode != 0:
            subprocess.run(["umount", view], capture_output=True)
            raise Skipped("bind mounts are not allowed here")
    return os.path.join(view, os.path.basename(path)), "", lambda: subprocess.run(["umount", view])


def read_only_immutable(directory):
    needs_root("only root may make a file immutable (chattr +i)")
    path = demo_file(directory)
    if shutil.which("chattr") is None:
        raise Skipped("chattr is missing (apt-get install e2fsprogs)")
    if subprocess.run(["chattr", "+i", path], capture_output=True).returncode != 0:
        raise Skipped("chattr +i is not supported on this file system")
    return path, "", lambda: subprocess.run(["chattr", "-i", path])


READ_ONLY = [  # name, how, mounts
    ("a file of mode 0444 for an unprivileged user", read_only_unprivileged, False),
    ("a file on a read-only bind mount", read_only_bind_mount, True),
    ("an immutable file", read_only_immutable, False),
]


def check_read_only_file_reports_at_save(name, make):
    directory = tempfile.mkdtemp(dir=WORK)
    os.chmod(directory, 0o755)
    path, prefix, undo = make(directory)
    try:
        before = read_bytes(path)
        with Session("%s%s %s" % (prefix, Q4EDIT, shlex.quote(path))) as s:
            s.wait_for(TITLE)
            s.wait_for("schreibgeschützt")  # the status line says so from the start
            edit_gold(s)
            save(s)
            s.wait_until(lambda: sum(ln.count("schreibgeschützt") for ln in s.screen()) >= 2,
                         what="a message box about the read-only file")
            s.send("Enter")
            quit_program(s)
            s.wait_until(s.dead, what="the program to end")
        assert read_bytes(path) == before, "%s was written" % name
    finally:
        undo()


def main():
    require_tmux()
    cases = []
    for name, how, status in SIGNALS:
        def case(name=name, how=how, status=status):
            check_signal_restores_terminal_and_keeps_file(name, how, status)
        case.__name__ = "test_%s_restores_the_terminal_and_leaves_the_saved_game" % (
            name.replace(" ", "_").replace("+", "_"))
        cases.append(case)
    cases += [
        test_closing_the_terminal_ends_the_program_within_a_second,
        test_a_terminal_failing_without_a_hangup_signal_ends_the_program,
        test_ctrl_z_suspends_with_the_terminal_restored_and_fg_redraws,
        test_a_save_into_a_full_file_system_reports_the_error_and_keeps_the_edit,
    ]
    for name, make, mounts in READ_ONLY:
        def case(name=name, make=make):
            check_read_only_file_reports_at_save(name, make)
        case.__name__ = "test_saving_%s_reports_it" % name.replace(" ", "_")
        cases.append(in_mount_namespace(case) if mounts else case)

    run_tests(cases, counted="fault cases")


if __name__ == "__main__":
    main()
