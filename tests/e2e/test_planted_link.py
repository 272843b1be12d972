"""A link that another user planted in a shared folder such as /tmp is not followed.

User nobody puts a symbolic link into a sticky folder that everyone may write,
pointing at a file of root's that only root may read and write, or at the folder
that holds it. root opens the link with q4edit, or imports into a path through
it: it is refused with the reason, and root's file stays as it was. The same
link made by root itself opens, so it is the owner that counts. And wherever
they are on the way, one link is followed, never two.
"""
import atexit
import os
import shutil
import subprocess
import tempfile

from tmuxlib import (Q4EDIT, Session, edit_gold, quit_program, read_bytes, require_tmux,
                     run_tests, save, shlex_quote, write_demo_game)

WORK = tempfile.mkdtemp(prefix="q4e2e-link-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)
TITLE = "Quorvandel  IV"
NOBODY = 65534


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


def import_gold(path):
    """Runs import of one gold value into path; returns (status, stderr)."""
    done = subprocess.run([Q4EDIT, "import", path, "-"], capture_output=True,
                          input=b'{"format": "q4edit/1", "partei": {"gold": 4711}}')
    return done.returncode, done.stderr.decode("utf-8", errors="replace")


def refused_everywhere(path, target, reason):
    """Opening path in the editor and importing into it are refused with the reason,
    and target keeps its bytes and its time."""
    before = read_bytes(target)
    stat_before = os.stat(target)
    status, err = import_gold(path)
    assert status == 3, "import: exit %d, %s" % (status, err)  # cannot be opened
    assert reason in err, err
    with Session("%s %s" % (Q4EDIT, shlex_quote(path))) as s:
        s.wait_for("kann nicht geöffnet werden")
        s.wait_for(reason)
        s.send("Enter")
        s.wait_until(lambda: "geöffnet werden" not in s.text(), what="the message box to close")
        quit_program(s, wait=True)
    assert read_bytes(target) == before, "the file behind the links was changed"
    assert os.stat(target).st_mtime_ns == stat_before.st_mtime_ns


def test_another_users_link_in_a_shared_folder_is_refused_and_the_target_kept():
    target = os.path.join(WORK, "root", "GEHEIM.SAV")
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


def test_another_users_folder_link_in_a_shared_folder_is_refused_on_the_way():
    target = os.path.join(WORK, "root", "GEHEIM.SAV")
    folder_link = planted_link(os.path.dirname(target), NOBODY)  # sticky/SPIEL.SAV -> root/
    refused_everywhere(os.path.join(folder_link, "GEHEIM.SAV"), target,
                       "gehört weder Ihnen noch dem Besitzer")


def test_a_link_whose_target_runs_through_a_folder_link_is_refused():
    real = tempfile.mkdtemp(dir=WORK)
    target = write_demo_game(os.path.join(real, "G.SAV"))
    os.symlink(real, os.path.join(WORK, "dirlink"))
    link = os.path.join(WORK, "L.SAV")
    os.symlink("dirlink/G.SAV", link)
    refused_everywhere(link, target, "mehr als einen symbolischen Verweis")
    # One link alone on the way still opens.
    status, err = import_gold(os.path.join(WORK, "dirlink", "G.SAV"))
    assert status == 0, err
    assert int.from_bytes(read_bytes(target)[0x3583:0x3587], "little") == 4711


def main():
    require_tmux()
    tests = [test_a_link_whose_target_runs_through_a_folder_link_is_refused]
    skipped = []
    if os.geteuid() == 0:
        roots_file()
        tests += [test_another_users_link_in_a_shared_folder_is_refused_and_the_target_kept,
                  test_the_same_link_made_by_root_opens_the_file,
                  test_another_users_folder_link_in_a_shared_folder_is_refused_on_the_way]
    else:
        skipped.append("needs root: only root may give the planted links to user nobody; this "
                       "runs as uid %d (make test as root runs it)" % os.geteuid())
    run_tests(tests, skipped)


if __name__ == "__main__":
    main()
