"""A link that another user planted in a shared folder such as /tmp is not followed.

User nobody puts a symbolic link into a sticky folder that everyone may write,
pointing at a file of root's that only root may read and write. root opens the
link with q4edit: it is refused with the reason, and root's file stays as it
was. The same link made by root itself opens, so it is the owner that counts.
"""
import atexit
import os
import shutil
import sys
import tempfile

from tmuxlib import (Q4EDIT, SKIP, Session, edit_gold, quit_program, read_bytes, require_tmux, save,
                     shlex_quote, write_demo_game)

WORK = tempfile.mkdtemp(prefix="q4e2e-link-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)
TITLE = "Quorvandel  IV"
NOBODY = 65534


def skip(why):
    print("SKIPPED: %s" % why)
    sys.exit(SKIP)


def roots_file():
    private = os.path.join(WORK, "root")
    os.mkdir(private, 0o755)
    path = write_demo_game(os.path.join(private, "GEHEIM.SAV"))
    os.chmod(path, 0o600)
    return path


def planted_link(target, owner):
    shared = tempfile.mkdtemp(dir=WORK)
    os.chmod(shared, 0o1777)  # like /tmp
    link = os.path.join(shared, "SPIEL.SAV")
    os.symlink(target, link)
    os.lchown(link, owner, owner)
    return link


def test_another_users_link_in_a_shared_folder_is_refused_and_the_target_kept():
    target = roots_file()
    before = read_bytes(target)
    stat_before = os.stat(target)
    link = planted_link(target, NOBODY)
    with Session("%s %s" % (Q4EDIT, shlex_quote(link))) as s:
        s.wait_for("kann nicht geöffnet werden")
        s.wait_for("gehört weder Ihnen noch dem Besitzer")
        s.send("Enter")
        s.wait_until(lambda: "geöffnet werden" not in s.text(), what="the message box to close")
        # Nothing is open, so the editors and "Speichern" do nothing.
        s.send("M-e")
        s.wait_for("Gegenst")
        s.send("g")
        s.send("Escape", "Escape")
        s.send("M-d")
        s.wait_for("Speichern")
        s.send("s")
        quit_program(s, wait=True)
    assert read_bytes(target) == before, "root's file was changed through the planted link"
    assert os.stat(target).st_mtime_ns == stat_before.st_mtime_ns


def test_the_same_link_made_by_root_opens_the_file():
    target = os.path.join(WORK, "root", "GEHEIM.SAV")
    link = planted_link(target, 0)
    with Session("%s %s" % (Q4EDIT, shlex_quote(link))) as s:
        s.wait_for(TITLE)
        s.wait_for("SPIEL.SAV")  # the status line names the open file
        assert "geöffnet werden" not in s.text(), s.text()
        edit_gold(s, "4711")
        save(s)
        s.wait_until(lambda: int.from_bytes(read_bytes(target)[0x3583:0x3587], "little") == 4711,
                     what="the save to reach the link's target")
        quit_program(s, wait=True)


def main():
    require_tmux()
    if os.geteuid() != 0:
        skip("needs root: only root may give the planted link to user nobody; this runs as uid %d "
             "(make test as root runs it)" % os.geteuid())
    failed = 0
    for t in (test_another_users_link_in_a_shared_folder_is_refused_and_the_target_kept,
              test_the_same_link_made_by_root_opens_the_file):
        try:
            t()
            print("PASS", t.__name__)
        except Exception as e:  # noqa: BLE001 - report every case and go on
            failed += 1
            print("FAIL", t.__name__, "-", e)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
