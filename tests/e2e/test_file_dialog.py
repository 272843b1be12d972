"""The file dialog end to end: "Öffnen" in a directory of saved games, into a
subdirectory and back, a file chosen from the list, its names in the roster;
Esc leaves the open saved game as it was. Names the screen cannot show, umlauts
in any case, typed directories, hidden names and "~", the folder of the open
game, and long names on row 25."""
import os
import time

from tmuxlib import (
    Q4EDIT,
    Session,
    read_bytes,
    run_tests,
    work_directory,
    write_demo_game,
)

NAME_OFFSET = 0x989  # first roster record; its name is 16 bytes


def demo_file(path, first_name):
    write_demo_game(os.fsdecode(path))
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
    work = work_directory("q4e2e-dialog-")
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


def roster_shows(s, name):
    """The first roster menu names `name`; the menu is closed again."""
    s.send("M-p")
    s.wait_for(name)
    s.send("Escape", "Escape")
    time.sleep(0.2)


def accept_and_wait(s):
    s.wait_until(lambda: "Datei Öffnen" not in s.text(), what="the dialog to close")


def type_path(s, text):
    s.type(text)
    s.send("Enter")


def test_names_the_screen_cannot_show_are_listed_with_question_marks_and_open():
    work = work_directory("q4e2e-names-")
    names = [  # (bytes on disk, as listed, first character's name)
        ("日本.sav".encode(), "??.sav", "NIPPON"),
        ("€uro.sav".encode(), "?uro.sav", "EURO"),
        (b"caf\xe9.sav", "caf?.sav", "LATIN"),  # Latin-1, not UTF-8
    ]
    for raw, _, first in names:
        demo_file(os.path.join(os.fsencode(work), raw), first)
    with Session(Q4EDIT, cwd=work) as s:
        s.wait_for("Quorvandel  IV")
        for position, (raw, shown, first) in enumerate(names):
            open_dialog(s)
            s.wait_until(lambda: files(s) == [n[1] for n in names], what="all three names")
            s.send("M-d", *["Down"] * position)
            s.wait_until(lambda: s.screen()[24].strip().endswith("/" + shown), what="row 25")
            s.send("Enter")
            accept_and_wait(s)
            s.wait_until(lambda: s.screen()[24].strip().endswith("/" + shown), what="status line")
            roster_shows(s, first)

    # A message box shows such a name the same way.
    os.mkdir(os.path.join(work, "kaputt"))
    with open(os.path.join(os.fsencode(work), b"kaputt", b"kurz\xe9.sav"), "wb") as f:
        f.write(b"zu kurz")
    with Session(Q4EDIT, cwd=work) as s:
        s.wait_for("Quorvandel  IV")
        open_dialog(s)
        type_path(s, "kaputt/")
        s.wait_until(lambda: files(s) == ["kurz?.sav"], what="the short file")
        s.send("M-d", "Enter")
        s.wait_for("Die Datei kann nicht geöffnet werden")
        s.wait_for("kaputt/kurz?.sav")


def test_umlauts_match_without_regard_to_case():
    work = work_directory("q4e2e-umlaut-")
    demo_file(os.path.join(work, "spiel ä.sav"), "KLEIN")
    with open(os.path.join(work, "q.dät"), "wb") as f:
        f.write(b"x")
    with Session(Q4EDIT, cwd=work) as s:
        s.wait_for("Quorvandel  IV")
        open_dialog(s)
        type_path(s, "*.DÄT")
        s.wait_until(lambda: files(s) == ["q.dät"], what="the pattern in capitals")
        type_path(s, "SPIEL Ä.SAV")
        accept_and_wait(s)
        s.wait_for("spiel ä.sav")
        assert "Datei nicht gefunden" not in s.text()
        roster_shows(s, "KLEIN")


def test_typed_directories_hidden_names_and_the_home_directory_are_reached():
    work = work_directory("q4e2e-typed-")
    home = work_directory("q4e2e-home-")
    for folder, name in [("sub1", "eins.sav"), ("dir.sav", "zwei.sav"), (".dosbox", "drei.sav")]:
        os.mkdir(os.path.join(work, folder))
        demo_file(os.path.join(work, folder, name), "X")
    demo_file(os.path.join(home, "daheim.sav"), "X")
    demo_file(os.path.join(work, ".alt.sav"), "VERSTECKT")
    with Session(Q4EDIT, cwd=work, env={"HOME": home}) as s:
        s.wait_for("Quorvandel  IV")
        open_dialog(s)
        for typed, listed in [("sub1", "eins.sav"), ("../dir.sav", "zwei.sav"),
                              ("../.dosbox/", "drei.sav"), ("~", "daheim.sav")]:
            type_path(s, typed)
            s.wait_until(lambda: files(s) == [listed], what="the files of " + typed)
            assert "Datei Öffnen" in s.text()
        assert os.path.basename(home) + "/*.SAV" in s.text()
        type_path(s, os.path.join(work, ".alt.sav"))
        accept_and_wait(s)
        s.wait_for(".alt.sav")
        roster_shows(s, "VERSTECKT")


def test_the_dialog_starts_in_the_folder_of_the_open_game():
    work = work_directory("q4e2e-start-")
    os.mkdir(os.path.join(work, "spiele"))
    demo_file(os.path.join(work, "spiele", "offen.sav"), "OFFEN")
    demo_file(os.path.join(work, "oben.sav"), "OBEN")
    with Session(Q4EDIT + " spiele/offen.sav", cwd=work) as s:
        s.wait_for("offen.sav")
        open_dialog(s)
        s.wait_until(lambda: files(s) == ["offen.sav"], what="the open game's folder")
        assert "spiele/*.sav" in s.text()


def test_a_long_name_can_be_read_in_the_dialog():
    work = work_directory("q4e2e-long-")
    long_name = "a_very_long_filename_here.sav"
    demo_file(os.path.join(work, long_name), "LANG")
    deep = os.path.join(work, "ein_recht_langer_ordnername", "noch_ein_langer_ordnername")
    os.makedirs(deep)
    with Session(Q4EDIT, cwd=work) as s:
        s.wait_for("Quorvandel  IV")
        open_dialog(s)
        s.wait_until(lambda: files(s) == ["a_very_long_fi"], what="the cut list entry")
        s.wait_until(lambda: s.screen()[24].strip() == os.path.join(work, long_name),
                     what="the whole name on row 25")
        # The field shows the end of a long typed path, where the name is.
        s.type(os.path.join(deep, "neuer_spielstand"))
        s.wait_until(lambda: "ordnername/neuer_spielstand" in s.screen()[6], what="the field's end")
        s.send("Escape")
        accept_and_wait(s)
        assert "Keine Datei" in s.screen()[24]


if __name__ == "__main__":
    run_tests([
        test_browsing_into_a_subdirectory_and_back_then_opening_a_file_from_the_list,
        test_names_the_screen_cannot_show_are_listed_with_question_marks_and_open,
        test_umlauts_match_without_regard_to_case,
        test_typed_directories_hidden_names_and_the_home_directory_are_reached,
        test_the_dialog_starts_in_the_folder_of_the_open_game,
        test_a_long_name_can_be_read_in_the_dialog,
    ])
