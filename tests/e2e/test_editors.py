#!/usr/bin/env python3
"""The character and party editors end to end: q4edit in tmux changes a saved
game's bytes exactly where each editor's fields lie, and nowhere else, once the
user has chosen "Speichern"."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402

ROSTER_BASE = 0x989
RECORD_SIZE = 354
GOLD = 0x3583
GEMS = 0x3587
FOOD = 0x356F
QUEST_ZERO = 0x35F0
KEYS = 0x35F1
QUEST_FROM_ONE = 0x35F8


def record(slot):
    return ROSTER_BASE + (slot - 1) * RECORD_SIZE


def quest_offset(index):
    return QUEST_ZERO if index == 0 else QUEST_FROM_ONE + index - 1


def s16(data, offset):
    v = data[offset] | data[offset + 1] << 8
    return v - 65536 if v >= 32768 else v


def put16(data, offset, value):
    value &= 0xFFFF
    data[offset] = value & 0xFF
    data[offset + 1] = value >> 8


def demo_file(directory):
    path = os.path.join(directory, "DEMO.SAV")
    tmuxlib.write_demo_game(path)
    with open(path, "rb") as f:
        return path, bytearray(f.read())


class Editor:
    """q4edit on one saved game, driven by the keys a user presses."""

    def __init__(self, path):
        self.session = tmuxlib.Session("%s %s" % (tmuxlib.Q4EDIT, tmuxlib.shlex_quote(path)))
        self.session.wait_for("Quorvandel")
        self.session.wait_for("DEMO.SAV")  # the status line names the open file

    def person(self, slot):
        menu = "M-p" if slot <= 10 else "M-r"
        self.session.send(menu)
        self.session.wait_for("Siegfried" if slot <= 10 else "Mechthild")
        for _ in range((slot - 1) % 10):
            self.session.send("Down")
        self.session.send("Enter")

    def edit(self, hot_key, title):
        self.session.send("M-e")
        self.session.wait_for("Gegenst")
        self.type(hot_key)
        self.session.wait_for(title)

    def keys(self, *keys):
        for k in keys:
            self.session.send(k)

    def type(self, text):
        # As raw bytes: tmux would take a text beginning with "-" for an option.
        self.session.send_raw(text.encode("utf-8"))

    def gone(self, text):
        self.session.wait_until(lambda: text not in self.session.text(), what="%r to go" % text)

    def save_and_quit(self):
        self.session.send("M-d")
        self.session.wait_for("Speichern")
        self.type("s")
        self.session.send("M-d")
        self.session.wait_for("Beenden")
        self.type("b")
        self.session.wait_until(self.session.dead, timeout=10, what="q4edit to end")
        self.session.close()


def expect_file(path, expected, what):
    with open(path, "rb") as f:
        actual = f.read()
    if actual == bytes(expected):
        return
    wrong = [i for i in range(max(len(actual), len(expected)))
             if i >= len(actual) or i >= len(expected) or actual[i] != expected[i]]
    detail = ", ".join("0x%04X: %s instead of %s" % (
        i, actual[i] if i < len(actual) else "-", expected[i] if i < len(expected) else "-")
        for i in wrong[:12])
    raise AssertionError("%s: %d bytes differ (%s)" % (what, len(wrong), detail))


def test_character_editors_write_only_their_fields():
    with tempfile.TemporaryDirectory() as d:
        path, before = demo_file(d)
        expected = bytearray(before)
        q = Editor(path)

        # Slot 1: "Kraft" 201 (attributes, which clear the screen when they end).
        q.person(1)
        q.edit("c", "Charactereigenschaften")
        q.type("201")
        q.keys("M-o")
        q.gone("Charactereigenschaften")
        expected[record(1) + 20] = 201

        # Slot 1: natural age 40 -> birth year = current year - 40.
        q.edit("l", "Alter")
        q.type("40")
        q.keys("Tab", "Tab", "Tab", "Enter")
        q.gone("unnat")
        put16(expected, record(1) + 346, s16(before, 0x356B) - 40)

        # Slot 1: hit points -5, stored and written back as 16 bits.
        q.edit("f", "Trefferpunkte")
        q.keys("M-t")
        q.type("-5")
        q.keys("Tab", "Tab", "Tab", "Enter")
        q.gone("Spruchpunkte")
        put16(expected, record(1) + 342, -5)

        # Slot 2 (class 1): toggle spell place 1; every flag is stored as 0 or 1.
        q.person(2)
        q.edit("s", "Zaubersprüche")
        q.keys("Space", "M-o")
        q.gone("Zaubersprüche")
        for place in range(39):
            held = before[record(2) + 121 + place] >= 1
            expected[record(2) + 121 + place] = int(held != (place == 0))

        # Slot 2: toggle skill 18, the last item of the second list.
        q.edit("t", "Talente")
        q.keys("Tab", "End", "Space", "M-o")
        q.gone("Talente ")
        for k in range(18):
            held = before[record(2) + 39 + k] >= 1
            expected[record(2) + 39 + k] = int(held != (k == 17))

        q.save_and_quit()
        expect_file(path, expected, "after the character editors")


def test_party_editors_write_gold_food_keys_and_quest_items():
    with tempfile.TemporaryDirectory() as d:
        path, before = demo_file(d)
        expected = bytearray(before)
        q = Editor(path)  # the party editors need no selected character

        q.edit("g", " Gold ")
        q.type("123456789")
        q.keys("M-o")
        q.gone(" Gold ")
        expected[GOLD:GOLD + 4] = (123456789).to_bytes(4, "little")

        q.edit("n", " Essen ")
        q.type("10000")
        q.keys("M-o")
        q.gone(" Essen ")
        expected[FOOD:FOOD + 2] = bytes([16, 39])

        # Quest items: toggle "Urkunde für Neuburg" (index 0, apart from the others).
        q.edit("ä", "Phirnawurzeln")
        q.keys("Space", "Tab", "Tab", "Tab", "Enter")
        q.gone("Phirnawurzeln")
        for index in range(28):
            if index in (10, 19):
                continue  # the counters keep their bytes
            held = before[quest_offset(index)] == 1
            expected[quest_offset(index)] = int(held != (index == 0))

        # Keys: toggle "Stein des Terrors", keys[4].
        q.edit("h", "Hexenturm")
        q.keys("Down", "Down", "Down", "Down", "Space", "Tab", "Tab", "Enter")
        q.gone("Hexenturm")
        for k in range(7):
            held = before[KEYS + k] == 1
            expected[KEYS + k] = int(held != (k == 4))

        q.save_and_quit()
        expect_file(path, expected, "after the party editors")


def test_cancelled_editors_change_nothing():
    with tempfile.TemporaryDirectory() as d:
        path, before = demo_file(d)
        q = Editor(path)
        q.person(1)
        q.edit("c", "Charactereigenschaften")
        q.type("99")
        q.keys("Escape")
        q.gone("Charactereigenschaften")
        q.edit("d", "Edelsteine")
        q.type("5")
        q.keys("Escape")
        q.gone("Edelsteine:")
        q.save_and_quit()
        expect_file(path, before, "after Esc in two editors")


if __name__ == "__main__":
    tmuxlib.require_tmux()
    for program in (tmuxlib.Q4EDIT, tmuxlib.Q4DEMO):
        if not os.path.exists(program):
            print("SKIPPED: %s is not built" % program)
            sys.exit(tmuxlib.SKIP)
    tmuxlib.run_tests([
        test_character_editors_write_only_their_fields,
        test_party_editors_write_gold_food_keys_and_quest_items,
        test_cancelled_editors_change_nothing,
    ])
