#!/usr/bin/env python3
"""Dialogs as a user meets them in tmux: check lists show their whole texts, a
letter typed in a list looks for an entry instead of pressing a button, and a
number field says its range on the status line and rings the bell for a key it
refuses."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402


class Program:
    """q4edit on a fresh demo saved game."""

    def __init__(self, directory):
        self.path = tmuxlib.write_demo_game(os.path.join(directory, "DEMO.SAV"))
        self.original = tmuxlib.read_bytes(self.path)
        self.s = tmuxlib.Session("%s %s" % (tmuxlib.Q4EDIT, tmuxlib.shlex_quote(self.path)))
        self.s.wait_for("DEMO.SAV")

    def first_person(self):
        self.s.send("M-p")
        self.s.wait_for("Siegfried")
        self.s.send("Enter")
        self.s.wait_for("Person 1: Siegfried")

    def editor(self, letter, shown):
        self.s.send("M-e")
        self.s.wait_for("Verschiedenes")
        self.s.type(letter)
        self.s.wait_for(shown)

    def status_line(self):
        return self.s.screen()[24]

    def bell_rung(self):
        out = self.s._tmux("display-message", "-p", "-t", "t", "#{window_bell_flag}").stdout
        return out.strip() == "1"

    def quit_unchanged(self):
        self.s.send("M-d")
        self.s.wait_for("Beenden")
        self.s.send("b")
        self.s.wait_until(self.s.dead, what="the program to end")
        assert tmuxlib.read_bytes(self.path) == self.original, "the saved game changed"

    def close(self):
        self.s.close()


def run(test):
    with tempfile.TemporaryDirectory() as tmp:
        program = Program(tmp)
        try:
            test(program)
        finally:
            program.close()


def test_key_and_quest_names_show_whole():
    def test(p):
        p.editor("h", "Schlüssel zum Hexenturm")
        for name in ("Schlüssel zum Turm der Hohen Magie", "Amulett der nördlichen Sphinx"):
            assert name in p.s.text(), "%r is not shown whole:\n%s" % (name, p.s.text())
        p.s.send("Escape")
        p.s.wait_until(lambda: "Hexenturm" not in p.s.text(), what="the keys dialog to close")
        p.editor("ä", "Urkunde für Neuburg")
        for name in ("VAARS Zepter der Zeitverzerrung", "Elixier der Wiederherstellung",
                     "Kristall der Piezo Elektrizität", "Letzter Frühlings Regen Tropfen"):
            assert name in p.s.text(), "%r is not shown whole:\n%s" % (name, p.s.text())
        p.s.send("Escape")
        p.quit_unchanged()
    run(test)


def test_a_letter_in_the_attribute_list_finds_an_entry_and_presses_nothing():
    def test(p):
        p.first_person()
        p.editor("w", "Waffenart")
        p.s.wait_for("Silber          Lang Schwert")  # the name line of slot 1
        p.s.send("Tab")  # the Attribut list
        # "o" is the hot key of Ok too; here it looks for the next entry with O.
        p.s.type("o")
        p.s.wait_for("Obsidian        Lang Schwert")
        p.s.type("o")
        p.s.wait_for("Oger            Lang Schwert")
        assert "Waffenart" in p.s.text(), "the weapon editor closed"
        # Alt+O still presses Ok from the list.
        p.s.send("M-o")
        p.s.wait_until(lambda: "Waffenart" not in p.s.text(), what="Ok to close the editor")
        p.editor("w", "Waffenart")
        p.s.wait_for("Oger            Lang Schwert")  # stored by Ok
        p.s.send("Escape")
        p.quit_unchanged()  # nothing was saved
    run(test)


def test_a_number_field_says_its_range_and_rings_for_a_refused_key():
    def test(p):
        p.first_person()
        file_line = p.status_line()
        assert "DEMO.SAV" in file_line and "Person 1: Siegfried" in file_line, file_line
        p.editor("c", "Charactereigenschaften")
        p.s.wait_until(lambda: p.status_line().startswith(
            " Kraft: 0 bis 255 - Enter zeigt den Wert im Bereich"), what="Kraft's range")
        p.s.send("Tab")
        p.s.wait_until(lambda: p.status_line().startswith(" Intellekt: 0 bis 255"),
                       what="Intellekt's range")
        assert not p.bell_rung(), "the bell rang before any key was refused"
        p.s.type("x")
        p.s.wait_until(p.bell_rung, what="the bell for a refused letter")
        p.s.send("Escape")
        p.s.wait_until(lambda: p.status_line() == file_line,
                       what="the status line to name the file and character again")
        p.quit_unchanged()
    run(test)


if __name__ == "__main__":
    tmuxlib.require_tmux()
    if not os.path.exists(tmuxlib.Q4EDIT) or not os.path.exists(tmuxlib.Q4DEMO):
        print("SKIPPED: build q4edit and q4demo first")
        sys.exit(tmuxlib.SKIP)
    tmuxlib.run_tests([
        test_key_and_quest_names_show_whole,
        test_a_letter_in_the_attribute_list_finds_an_entry_and_presses_nothing,
        test_a_number_field_says_its_range_and_rings_for_a_refused_key,
    ])
