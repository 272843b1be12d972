"""The file dialog end to end: "Öffnen" in a directory of saved games, into a
subdirectory and back, a file chosen from the list, its names in the roster;
Esc leaves the open saved game as it was."""
import os
import tempfile
import time

from tmuxlib import Q4EDIT, Session, read_bytes, run_tests, write_demo_game

NAME_OFFSET = 0x989  # first roster record; its name is 16 bytes


def demo_file(path, first_name):
    write_demo_game(path)
    with open(path, "r+b") as f:
        f.seek(NAME_OFFSET)
        f.write(first_name.encode("ascii").ljust(16, b"\0"))


def list_entries(s, first_col):
    """The entries of a list of the centred dialog (rows 10..18, 14 columns)."""
    rows = s.screen()[9:18]
    return [r[first_col - 1:first_col + 13].strip() for r in rows if r[first_col - 1:first_col + 13].strip()]


def files(s):
    return list_entries(s, 17)


def directories(s):
    return list_entries(s, 34)


def open_dialog(s):
    s.send("M-d")
    s.wait_for("Beenden")
    s.send("Enter")
    s.wait_for("Datei Öffnen")


def test_browsing_into_a_subdirectory_and_back_then_opening_a_file_from_the_list():
    work = tempfile.mkdtemp(prefix="q4e2e-dialog-")
    os.mkdir(os.path.join(work, "unter"))
    demo_file(os.path.join(work, "ERSTES.SAV"), "OBEN")
    demo_file(os.path.join(work, "unter", "zweites.sav"), "UNTEN")
    with open(os.path.join(work, ".versteckt.sav"), "wb") as f:
        f.write(b"\0" * 13843)
    before = read_bytes(os.path.join(work, "unter", "zweites.sav"))
    shown = os.path.basename(work)  # the field shows the end of a long path
    with Session(Q4EDIT, cwd=work) as s:
        s.wait_for("Quorvandel  IV")
        open_dialog(s)
        s.wait_for(shown + "/*.sav")
        s.wait_until(lambda: files(s) == ["ERSTES.SAV"], what="the file list")
        assert directories(s) == ["../", "unter/"]

        s.send("M-v", "Down", "Enter")  # unter/
        s.wait_until(lambda: files(s) == ["zweites.sav"], what="the subdirectory")
        assert directories(s) == ["../"]
        s.send("Enter")  # "../" is the first entry; the focus stayed in the list
        s.wait_until(lambda: files(s) == ["ERSTES.SAV"], what="the directory again")
        assert directories(s) == ["../", "unter/"]

        s.send("M-v", "Down", "Enter")
        s.wait_until(lambda: files(s) == ["zweites.sav"], what="the subdirectory")
        s.send("M-d", "Enter")  # the file list, its first entry
        s.wait_until(lambda: "Datei Öffnen" not in s.text(), what="the dialog to close")
        s.wait_for("zweites.sav")  # the status line names the open file
        s.send("M-p")
        s.wait_for("UNTEN")
        s.send("Escape", "Escape")
        time.sleep(0.2)

        # Esc in the dialog: the saved game that was open stays open.
        open_dialog(s)
        s.send("Escape")
        s.wait_until(lambda: "Datei Öffnen" not in s.text(), what="the dialog to close")
        assert "zweites.sav" in s.screen()[24]
        s.send("M-p")
        s.wait_for("UNTEN")
        assert "OBEN" not in s.text()
        s.send("Escape", "Escape")
    assert read_bytes(os.path.join(work, "unter", "zweites.sav")) == before


if __name__ == "__main__":
    run_tests([test_browsing_into_a_subdirectory_and_back_then_opening_a_file_from_the_list])
