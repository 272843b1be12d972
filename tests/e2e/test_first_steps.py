"""The first steps of someone new to q4edit, end to end: menu letters typed on a
keyboard without umlauts, an entry that cannot run yet saying what it needs
(with the bell), and a window too small saying what size is needed and how to
leave.
"""
import os
import time

from ptylib import PtyProgram
from tmuxlib import Q4EDIT, Session, quit_program, run_tests, work_directory, write_demo_game

TITLE = "Quorvandel  IV"
WORK = work_directory("q4e2e-first-steps-")
DEMO = write_demo_game(os.path.join(WORK, "DEMO.SAV"))
NO_GAME = "Zuerst einen Spielstand öffnen: Datei / Öffnen"
NO_CHARACTER = 'Zuerst eine Person wählen: Menü "Person 1-10" oder "Person 11-20"'


def status_line(s):
    return s.screen()[24].strip()


def test_o_and_shift_o_open_oeffnen_from_the_file_menu_alone_and_with_alt():
    with Session(Q4EDIT) as s:
        s.wait_for(TITLE)
        for keys in (["M-d", "o"], ["M-d", "O"], ["F10", "M-o"]):
            s.send(*keys)
            s.wait_for("Datei Öffnen")
            s.send("Escape")
            s.wait_until(lambda: "Datei Öffnen" not in s.text(), what="the file dialog to close")
        quit_program(s, wait=True)


def test_a_letter_another_entry_has_keeps_its_meaning():
    # "Accessoires" has a: it opens with a, not "Gegenstände" (ä).
    with Session("%s %s" % (Q4EDIT, DEMO)) as s:
        s.wait_for(TITLE)
        s.send("M-p", "Enter")  # the first character
        s.wait_for("Person 1:")
        s.send("M-e", "a")
        s.wait_for("Liste")  # the title of the item editors
        assert "Phirnawurzeln" not in s.text(), "the quest items opened:\n" + s.text()
        s.send("Escape")
        s.wait_until(lambda: "Liste" not in s.text(), what="the editor to close")
        quit_program(s, wait=True)


def test_a_refused_entry_says_what_is_missing_until_the_next_key():
    with Session("%s %s" % (Q4EDIT, DEMO)) as s:
        s.wait_for(TITLE)
        idle = status_line(s)
        s.send("M-e", "Enter")  # "Charakter Werte" with nobody chosen
        s.wait_until(lambda: status_line(s) == NO_CHARACTER, what="the status line to say what is missing")
        assert "Charakter Werte" not in s.text(), "the menu stayed open:\n" + s.text()
        s.send("Left")  # any key brings the usual line back
        s.wait_until(lambda: status_line(s) == idle, what="the status line back")
        quit_program(s, wait=True)
    with Session(Q4EDIT) as s:
        s.wait_for(TITLE)
        s.send("M-d", "s")  # "Speichern" without a saved game
        s.wait_until(lambda: status_line(s) == NO_GAME, what="the status line to say what is missing")
        quit_program(s, wait=True)


def test_a_refused_entry_rings_the_bell_once():
    with PtyProgram([Q4EDIT]) as p:
        p.wait_for(b"Quorvandel")
        time.sleep(0.2)
        start = len(p.output)
        os.write(p.master, b"\x1be")  # Alt+E
        time.sleep(0.1)
        os.write(p.master, b"\r")  # "Charakter Werte"
        p.wait_for("Spielstand".encode())
        time.sleep(0.3)  # a second bell would come now
        p.wait_for(b"Datei")
        assert p.output[start:].count(b"\x07") == 1, p.output[start:]


def test_a_window_too_small_names_the_size_and_ctrl_c_ends_the_program():
    # The shell lives on past Ctrl+C (a handler, so q4edit gets the default) to tell the status.
    with Session("trap true INT; " + Q4EDIT, cols=60, rows=20) as s:
        s.wait_for("zu klein")
        text = " ".join(line.strip() for line in s.screen())
        assert "mindestens 80 x 24 Zeichen" in text, text
        assert "Strg+C beendet q4edit, ohne zu speichern." in text, text
        s.send("C-c")
        s.wait_until(s.dead, what="the program to end")
        assert s.exit_status() == "130", s.exit_status()


if __name__ == "__main__":
    run_tests([
        test_o_and_shift_o_open_oeffnen_from_the_file_menu_alone_and_with_alt,
        test_a_letter_another_entry_has_keeps_its_meaning,
        test_a_refused_entry_says_what_is_missing_until_the_next_key,
        test_a_refused_entry_rings_the_bell_once,
        test_a_window_too_small_names_the_size_and_ctrl_c_ends_the_program,
    ])
