"""The shell end to end: start with a file, the roster menus, selection,
saving an unedited game, quitting, and the command line."""
import os
import subprocess
import time

from tmuxlib import (
    Q4EDIT,
    Session,
    read_bytes,
    run_tests,
    work_directory,
    write_demo_game,
)

WORK = work_directory("q4e2e-shell-")


def demo_file(name="DEMO.SAV"):
    path = os.path.join(WORK, name)
    write_demo_game(path)
    return path


def roster_names(path):
    data = read_bytes(path)
    names = []
    for slot in range(20):
        raw = data[0x989 + slot * 354: 0x989 + slot * 354 + 16]
        names.append(raw.replace(b"\0", b" ").decode("cp437"))
    return names


def test_roster_menus_show_the_names_and_a_choice_shows_in_the_status_line():
    path = demo_file()
    before = read_bytes(path)
    names = roster_names(path)
    with Session("%s %s" % (Q4EDIT, path)) as s:
        s.wait_for("Quorvandel  IV")
        s.send("M-p")
        s.wait_for(names[0].rstrip() or names[1].rstrip())
        screen = s.text()
        for name in names[:10]:
            if name.strip():
                assert name.rstrip() in screen, "missing %r in menu 1" % name
        s.send("Escape")
        s.send("M-r")
        time.sleep(0.2)
        screen = s.text()
        for name in names[10:]:
            if name.strip():
                assert name.rstrip() in screen, "missing %r in menu 2" % name
        s.send("Escape", "Escape")
        chosen = next(i for i, n in enumerate(names[:10]) if n.strip() and n[0] != " ")
        s.send("M-p")
        time.sleep(0.1)
        for _ in range(chosen):
            s.send("Down")
        s.send("Enter")
        s.wait_for("Person %d: %s" % (chosen + 1, names[chosen].rstrip()))
        # Save without edits: the file stays byte-identical.
        s.send("M-d")
        time.sleep(0.1)
        s.send("s")
        time.sleep(0.3)
        assert read_bytes(path) == before
        s.send("M-d")
        time.sleep(0.1)
        s.send("b")
        s.wait_until(s.dead, what="the program to end")
        assert s.exit_status() == "0"
        alt = s._tmux("display-message", "-p", "-t", "t", "#{alternate_on}").stdout.strip()
        assert alt == "0", "the alternate screen was left"


def test_a_name_with_a_zero_byte_is_shown_with_a_blank():
    path = demo_file("ZERO.SAV")
    names = roster_names(path)
    raw = read_bytes(path)
    with_zero = [i for i in range(20)
                 if raw[0x989 + i * 354] != 0 and 0 in raw[0x989 + i * 354: 0x989 + i * 354 + 16]
                 and any(raw[0x989 + i * 354 + k] not in (0, 32) for k in range(
                     raw[0x989 + i * 354: 0x989 + i * 354 + 16].index(0), 16))]
    assert with_zero, "the demo game has a name with bytes after a 0"
    slot = with_zero[0]
    with Session("%s %s" % (Q4EDIT, path)) as s:
        s.wait_for("Quorvandel  IV")
        s.send("M-p" if slot < 10 else "M-r")
        s.wait_for(names[slot].rstrip())


def test_help_version_and_a_bad_option():
    out = subprocess.run([Q4EDIT, "--help"], capture_output=True, text=True)
    assert out.returncode == 0 and "q4edit" in out.stdout and out.stderr == ""
    out = subprocess.run([Q4EDIT, "--version"], capture_output=True, text=True)
    assert out.returncode == 0 and out.stdout.startswith("q4edit ")
    out = subprocess.run([Q4EDIT, "--bogus"], capture_output=True, text=True)
    assert out.returncode == 2 and out.stdout == "" and "Aufruf" in out.stderr
    # Without a terminal it says so instead of aborting.
    out = subprocess.run([Q4EDIT], stdin=subprocess.DEVNULL, capture_output=True, text=True)
    assert out.returncode == 1 and "Terminal" in out.stderr, (out.returncode, out.stderr)


if __name__ == "__main__":
    run_tests([
        test_roster_menus_show_the_names_and_a_choice_shows_in_the_status_line,
        test_a_name_with_a_zero_byte_is_shown_with_a_blank,
        test_help_version_and_a_bad_option,
    ])
