"""Keys typed ahead never answer a question that was not yet on the screen.

Another program changes the gold of the open saved game. The user, not knowing,
types Alt+D, S (Datei / Speichern) and Enter in one go, all of it before q4edit
reads any (q4edit is stopped while the keys arrive, as on a busy machine). The
save finds the file changed and asks "Datei verändert"; the Enter was typed
before that question appeared, so it must not press "Überschreiben": the box
stays, waiting, and the other program's bytes stay in the file.
"""
import os
import signal
import time

from tmuxlib import (Q4EDIT, Session, edit_gold, find_process, read_bytes, run_tests, save,
                     shlex_quote, work_directory, write_demo_game)

WORK = work_directory("q4e2e-ahead-")
TITLE = "Quorvandel  IV"
GOLD = 0x3583


def set_gold(path, value):
    with open(path, "r+b") as f:
        f.seek(GOLD)
        f.write(value.to_bytes(4, "little"))


def test_an_enter_typed_before_the_changed_file_question_leaves_the_file_alone():
    path = write_demo_game(os.path.join(WORK, "AHEAD.SAV"))
    with Session("%s %s" % (Q4EDIT, shlex_quote(path))) as s:
        s.wait_for(TITLE)
        pid = find_process(s, "q4edit")
        edit_gold(s, "4711")
        set_gold(path, 999)  # the other program
        theirs = read_bytes(path)

        os.kill(pid, signal.SIGSTOP)
        try:
            s.send("M-d", "s", "Enter")
            time.sleep(0.3)
        finally:
            os.kill(pid, signal.SIGCONT)
        s.wait_for("Datei verändert")
        time.sleep(0.5)
        assert "Datei verändert" in s.text(), "the question did not wait:\n" + s.text()
        assert read_bytes(path) == theirs, "the typed-ahead Enter overwrote the other program's save"

        s.send("Escape")  # "Abbrechen"
        s.wait_until(lambda: "Datei verändert" not in s.text(), what="the question to close")
        assert read_bytes(path) == theirs
        # Answered on sight, the same question overwrites.
        save(s)
        s.wait_for("Datei verändert")
        s.send("Enter")
        s.wait_until(lambda: read_bytes(path)[GOLD:GOLD + 4] == (4711).to_bytes(4, "little"),
                     what="the agreed save")


if __name__ == "__main__":
    run_tests([test_an_enter_typed_before_the_changed_file_question_leaves_the_file_alone])
