"""End to end: item editors in tmux, then the saved game's bytes.

A weapon's kind is changed through the lists and a misc item's number of uses
is typed; after saving, the item slots hold exactly the expected bytes (filled
slots moved to the front), byte 3 of every slot and every other byte of the
file are as they were.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402

ROSTER_BASE = 0x989
RECORD_SIZE = 354
WEAPONS = 166
ARMOUR = 202
ACCESSORIES = 238
MISC = 274
NAME = b"TESTHELDIN"


def slot_offset(category, k, character=1):
    return ROSTER_BASE + (character - 1) * RECORD_SIZE + category + 4 * k


def put_slots(data, category, slots):
    for k, slot in enumerate(slots):
        at = slot_offset(category, k)
        data[at:at + 4] = bytes(slot)


def get_slots(data, category):
    return [list(data[slot_offset(category, k):slot_offset(category, k) + 4]) for k in range(9)]


def make_saved_game(path):
    tmuxlib.write_demo_game(path)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    base = ROSTER_BASE
    data[base:base + 16] = NAME + bytes(16 - len(NAME))
    # Weapons: "Stahl Hammer Golemquetscher" with both flag bits (special 0xC3), an
    # empty slot with an attribute and a slayer code, a "Feurig. Messer" (Verflucht).
    weapons = [[43, 25, 0xC3, 0xA5], [7, 0, 2, 0x5A], [2, 5, 0x40, 0x77]]
    weapons += [[0, 0, 0, 0x10 + k] for k in range(3, 9)]
    put_slots(data, WEAPONS, weapons)
    # Misc items: an item with 5 uses, an empty slot (kind 0) with a spell and uses,
    # an item with 100 uses that is never shown.
    misc = [[3, 10, 5, 0xEE], [0, 4, 100, 0x33], [6, 2, 100, 0x44]]
    misc += [[0, 0, 0, 0x20 + k] for k in range(3, 9)]
    put_slots(data, MISC, misc)
    with open(path, "wb") as f:
        f.write(data)
    return bytes(data)


def expected_after_edit(original):
    data = bytearray(original)
    put_slots(data, WEAPONS, [
        [43, 26, 0xC3, 0xA5],  # kind 25 Hammer -> 26 Naginata, flags and slayer kept
        [2, 5, 0x40, 0x5A],    # moved up from slot 3; byte 3 stays with the position
        [0, 0, 0, 0x77],       # the slot it left
    ] + [[0, 0, 0, 0x10 + k] for k in range(3, 9)])
    put_slots(data, MISC, [
        [3, 10, 42, 0xEE],     # 42 uses typed
        [6, 2, 100, 0x33],     # moved up, its 100 uses kept: never shown
        [0, 0, 0, 0x44],
    ] + [[0, 0, 0, 0x20 + k] for k in range(3, 9)])
    return bytes(data)


def open_editor(s, letter, title_check):
    s.send("M-e")
    s.wait_for("Verschiedenes")
    s.send(letter)
    s.wait_for(title_check)


def test_weapon_kind_and_misc_charges_reach_the_file():
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "ITEMS.SAV")
        original = make_saved_game(path)
        with tmuxlib.Session("%s %s" % (tmuxlib.Q4EDIT, tmuxlib.shlex_quote(path))) as s:
            s.wait_for("Quorvandel")
            s.send("M-p")
            s.wait_for(NAME.decode())
            s.send("Enter")
            s.wait_for("Person 1")

            open_editor(s, "w", "Waffenart")
            s.wait_for("Stahl           Hammer       Golemquetscher")
            s.send("Tab", "Tab", "Down", "Enter")  # Waffenart: the next kind
            s.wait_for("Stahl           Naginata     Golemquetscher")
            s.send("Tab", "Tab", "Enter")          # on to Ok
            s.wait_until(lambda: "Waffenart" not in s.text(), what="the weapon editor to close")

            open_editor(s, "v", "Anwendungen:")
            s.send("Tab", "Tab", "Tab")
            s.type("42")
            s.send("Tab", "Enter")                 # Ok
            s.wait_until(lambda: "Anwendungen:" not in s.text(), what="the misc editor to close")

            s.send("M-d")
            s.wait_for("Speichern")
            s.send("s")
            s.wait_until(lambda: "Speichern" not in s.text(), what="the menu to close")
            s.send("M-d")
            s.wait_for("Beenden")
            s.send("b")
            s.wait_until(s.dead, what="the program to end")

        with open(path, "rb") as f:
            saved = f.read()
        expected = expected_after_edit(original)
        assert get_slots(saved, WEAPONS) == get_slots(expected, WEAPONS), get_slots(saved, WEAPONS)
        assert get_slots(saved, MISC) == get_slots(expected, MISC), get_slots(saved, MISC)
        for category in (WEAPONS, ARMOUR, ACCESSORIES, MISC):
            for k in range(9):
                at = slot_offset(category, k) + 3
                assert saved[at] == original[at], "byte 3 of slot %d at %#x changed" % (k + 1, at)
        differing = [i for i in range(len(original)) if saved[i] != expected[i]]
        assert len(saved) == len(original), "the file changed its length"
        assert not differing, "unexpected bytes changed at %s" % [hex(i) for i in differing[:10]]


if __name__ == "__main__":
    tmuxlib.require_tmux()
    if not os.path.exists(tmuxlib.Q4EDIT) or not os.path.exists(tmuxlib.Q4DEMO):
        print("SKIPPED: build q4edit and q4demo first")
        sys.exit(tmuxlib.SKIP)
    tmuxlib.run_tests([test_weapon_kind_and_misc_charges_reach_the_file])
