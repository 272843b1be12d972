"""q4edit in the terminals people use: each TERM, a locale without UTF-8, and
windows of other sizes, checked end to end in tmux (capture-pane with attributes).

A terminal type whose terminfo entry this machine lacks is reported as skipped
(exit 77, with the reason), never passed silently.
"""
import atexit
import os
import shlex
import shutil
import tempfile
import time

from screenlib import attrs_of_text, cells_of, pane_flags
from tmuxlib import Q4EDIT, Session, missing_terminfo, require_tmux, run_tests, write_demo_game

WORK = tempfile.mkdtemp(prefix="q4e2e-terminals-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)
BOX_DRAWING = set("┌┐└┘─│├┤┬┴┼═║╔╗╚╝╟╢╤╧")
TITLE = "Quorvandel  IV"


def demo_file(name="DEMO.SAV"):
    path = os.path.join(WORK, name)
    if not os.path.exists(path):
        write_demo_game(path)
    return path


def session(cols=80, rows=25, term="xterm-256color", lang="C.UTF-8"):
    """q4edit on the demo game; its exit status goes to a file (tmux does not always
    learn the status of a pane's process: at times it leaves it a zombie)."""
    status = tempfile.mktemp(dir=WORK)
    script = "%s %s; echo $? > %s" % (Q4EDIT, demo_file(), status)
    s = Session("sh -c %s" % shlex.quote(script), cols=cols, rows=rows, term=term,
                env={"LANG": lang, "LC_ALL": lang})
    s.status_file = status
    return s


def start(term="xterm-256color", lang="C.UTF-8", cols=80, rows=25):
    s = session(cols, rows, term, lang)
    s.wait_for(TITLE)
    return s


def exit_status(s):
    try:
        with open(s.status_file) as f:
            text = f.read()
    except OSError:
        return None
    return int(text) if text.endswith("\n") else None


def quit_cleanly(s):
    s.send("Escape", "Escape")
    time.sleep(0.1)
    s.send("M-d")
    s.wait_for("Beenden")
    s.send("b")
    s.wait_until(lambda: exit_status(s) is not None, what="the program to end")
    assert exit_status(s) == 0, "exit status %s" % exit_status(s)
    assert pane_flags(s, "alternate_on")["alternate_on"] == "0", "the alternate screen was left"


def colour_kinds(rows):
    kinds = set()
    for cells in rows:
        for _, a in cells:
            for c in (a.fg, a.bg):
                if c is not None:
                    kinds.add(c[0] if c[0] != "ansi" else ("ansi16" if c[1] >= 8 else "ansi8"))
    return kinds


# -- one terminal type ----------------------------------------------------------------
def check_terminal(term, lang, colours):
    """colours: "256", "8" or "none" (usable through reverse video and bold alone)."""
    with start(term, lang) as s:
        s.send("M-e")
        s.wait_for("Charakter Werte")
        s.wait_for("Gegenst")
        rows = cells_of(s)
        text = s.text()

        first = attrs_of_text(rows, "Charakter Werte")
        second = attrs_of_text(rows, "Talente")
        assert first and second, "pull-down entries not found:\n" + text
        assert first[1] != second[1], "the highlighted entry looks like the others (%r)" % first[1]

        s.send("Down")
        s.wait_until(lambda: attrs_of_text(cells_of(s), "Element")[1] == first[1],
                     what="the highlight to move to the second entry")
        moved = cells_of(s)
        assert attrs_of_text(moved, "Charakter Werte")[1] == second[1], "the old entry kept its highlight"

        kinds = colour_kinds(moved)
        if colours == "256":
            assert "256" in kinds, "no 256-colour cell on %s: %r" % (term, kinds)
        elif colours == "16":
            assert "ansi16" in kinds and kinds <= {"ansi8", "ansi16"}, \
                "%s shows colours %r, expected the 16 ANSI ones" % (term, kinds)
        elif colours == "8":
            assert kinds and kinds <= {"ansi8"}, \
                "%s shows colours %r, expected the 8 ANSI ones" % (term, kinds)
        else:
            assert not kinds, "%s has no colour, yet colours were sent: %r" % (term, kinds)
            h = attrs_of_text(moved, "Elementwiederst")[1]
            assert h.reverse or h.bold, "the highlight on %s uses neither reverse video nor bold" % term

        if lang.endswith("UTF-8"):
            assert "Elementwiederstände" in text, "umlaut missing:\n" + text
            assert BOX_DRAWING & set(text), "no box-drawing character in the frame:\n" + text
        else:
            assert all(ord(c) < 128 for c in text), "non-ASCII on a terminal without UTF-8:\n" + text
            assert "Elementwiederstande" in text, "umlaut not shown as its plain letter:\n" + text
            frame_line = next((ln for ln in text.split("\n") if "qqq" in ln or "---" in ln), None)
            assert frame_line, "no line drawing for the frame:\n" + text
        quit_cleanly(s)


TERMINALS = [
    # TERM, LANG, colours the terminfo entry offers
    ("xterm-256color", "C.UTF-8", "256"),
    ("xterm", "C.UTF-8", "8"),
    ("xterm-16color", "C.UTF-8", "16"),
    ("screen", "C.UTF-8", "8"),
    ("tmux-256color", "C.UTF-8", "256"),
    ("linux", "C.UTF-8", "8"),
    ("vt100", "C.UTF-8", "none"),
    ("xterm-256color", "C", "256"),
]


# -- window sizes -----------------------------------------------------------------------
def test_a_window_of_24_rows_shows_everything_but_the_status_line():
    with start(rows=24) as s:
        s.send("M-e")
        s.wait_for("Gegenst")
        lines = s.screen()
        assert lines[0].startswith(TITLE), "the menu bar is not on the first row:\n" + s.text()
        assert "Das Fenster ist zu klein" not in s.text()
        quit_cleanly(s)


def test_a_window_of_79_columns_shows_the_notice_until_it_is_widened():
    with start(cols=80, rows=25) as s:
        s.resize(79, 25)
        s.wait_for("zu klein")
        assert TITLE not in s.text(), "the screen is still drawn into a window too small"
        s.send("M-e")  # a key the user cannot see the effect of is dropped
        time.sleep(0.3)
        assert TITLE not in s.text(), "something was drawn over the notice"
        s.resize(80, 25)
        s.wait_for(TITLE)
        assert "Charakter Werte" not in s.text(), "a key typed blind was acted on"
        s.send("M-e")
        s.wait_for("Charakter Werte")
        quit_cleanly(s)


def test_a_program_started_in_a_window_too_small_shows_the_notice():
    with session(cols=79, rows=25) as s:
        s.wait_for("zu klein")
        s.resize(80, 25)
        s.wait_for(TITLE)
        quit_cleanly(s)


def test_a_window_of_120_by_40_shows_the_screen_centred():
    with start(cols=120, rows=40) as s:
        s.wait_until(lambda: any(ln.startswith(" " * 20 + TITLE) for ln in s.screen()),
                     what="the menu bar centred")
        lines = s.screen()
        bar_row = next(i for i, ln in enumerate(lines) if TITLE in ln)
        assert bar_row == (40 - 25) // 2, "menu bar on row %d, expected %d" % (bar_row, (40 - 25) // 2)
        quit_cleanly(s)


def test_resizes_while_a_dialog_is_open_redraw_it_and_keys_still_work():
    with start() as s:
        s.send("M-d")
        s.wait_for("Beenden")
        s.send("Enter")  # "^Öffnen": the file dialog
        s.wait_for("Datei Öffnen")
        time.sleep(0.2)
        before = s.text()
        s.resize(100, 30)
        s.wait_until(lambda: any(ln.startswith(" " * 10 + TITLE) for ln in s.screen()),
                     what="the screen centred in the larger window")
        assert "Datei Öffnen" in s.text(), "the dialog is gone after the resize:\n" + s.text()
        s.resize(70, 20)
        s.wait_for("zu klein")
        s.resize(80, 25)
        s.wait_until(lambda: s.text() == before, what="the same screen as before the resize")
        s.send("Escape")
        s.wait_until(lambda: "Datei Öffnen" not in s.text(), what="the dialog to close")
        quit_cleanly(s)


def main():
    require_tmux()
    cases = []
    skipped = []
    for term, lang, colours in TERMINALS:
        name = "test_%s_with_LANG_%s_is_usable" % (
            term.replace("-", "_"), lang.replace(".", "_").replace("-", "_"))
        if missing_terminfo(term):
            skipped.append("%s: %s" % (name, missing_terminfo(term)))
            continue

        def case(term=term, lang=lang, colours=colours):
            check_terminal(term, lang, colours)
        case.__name__ = name
        cases.append(case)
    cases += [
        test_a_window_of_24_rows_shows_everything_but_the_status_line,
        test_a_window_of_79_columns_shows_the_notice_until_it_is_widened,
        test_a_program_started_in_a_window_too_small_shows_the_notice,
        test_a_window_of_120_by_40_shows_the_screen_centred,
        test_resizes_while_a_dialog_is_open_redraw_it_and_keys_still_work,
    ]
    run_tests(cases, skipped)  # cases that could not run here are never reported as passed


if __name__ == "__main__":
    main()
