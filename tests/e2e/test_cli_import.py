"""import refuses, end to end: a table of bad documents, a read-only file and a
full file system each leave the saved game byte-identical and say why."""
import json
import os
import shutil
import subprocess
import tempfile

from test_cli import Q4EDIT, WORK, demo, import_doc, read_bytes
from tmuxlib import Skipped, full_file_system, in_mount_namespace, run_tests

GOLD = 0x3583
ONE_GOLD = {"format": "q4edit/1", "partei": {"gold": 4242}}


def document(**parts):
    return json.dumps(dict({"format": "q4edit/1"}, **parts))


# (what, document text, JSON path the message names, a word of the message)
BAD = [
    ("out of range", document(personen=[{"platz": 1, "kraft": {"aktuell": 256}}]),
     "/personen/0/kraft/aktuell", "0 bis 255"),
    ("below the range", document(partei={"essen": -1}), "/partei/essen", "0 bis 65535"),
    ("a name in no table", document(personen=[{"platz": 1, "waffen": [{"nummer": 1, "art": "Laserschwert"}]}]),
     "/personen/0/waffen/0/art", "kein Name"),
    ("a spell name in no table", document(personen=[{"platz": 2, "sprueche": {"namen": ["Zaubern"]}}]),
     "/personen/0/sprueche", ""),
    ("a wrong type", document(partei={"gold": "viel"}), "/partei/gold", "erwartet eine Zahl"),
    ("an unknown key", document(partei={"silber": 3}), "/partei/silber", "unbekannter Schl"),
    ("a duplicate key", '{"format":"q4edit/1","partei":{"gold":1,"gold":2}}', "/partei/gold", "doppelt"),
    ("a slot out of 1-20", document(personen=[{"platz": 21, "kraft": {"aktuell": 1}}]),
     "/personen/0/platz", "1 bis 20"),
    ("invalid UTF-8", b'{"format":"q4edit/1","personen":[{"platz":1,"name":"\xff"}]}',
     "/personen/0/name", "UTF-8"),
    ("another format marker", '{"format":"q4edit/2","partei":{"gold":1}}', "/format", "q4edit/1"),
    ("no format marker", '{"partei":{"gold":1}}', "/format", "fehlt"),
    ("no JSON", "gold = 1", "", "kein gültiges JSON"),
    ("too deeply nested", "[" * 100000, "", "zu tief"),
    ("over 16 MiB", b'{"format":"q4edit/1","x":"' + b"a" * (16 << 20) + b'"}', "", "16 MiB"),
    ("a read-only field", document(personen=[{"platz": 1, "klasse": 77}]), "/personen/0/klasse", "nicht ge"),
]


def test_bad_documents_leave_the_file_byte_identical_and_name_the_path():
    path = demo("BAD.SAV")
    before = read_bytes(path)
    for what, text, where, says in BAD:
        # A valid change beside the fault: all or nothing.
        if isinstance(text, str) and text.startswith('{"format": "q4edit/1"'):
            parsed = json.loads(text)
            parsed.setdefault("partei", {}).setdefault("edelsteine", 1)
            text = json.dumps(parsed)
        status, out, err = import_doc(path, text)
        message = err.decode("utf-8", errors="replace")
        assert status == 1, "%s: exit %d" % (what, status)
        assert read_bytes(path) == before, "%s: the file changed" % what
        assert ("  %s:" % where if where else "  (Dokument)") in message or where in message, (what, message)
        assert says in message, (what, message)
        assert "nichts gespeichert" in message, (what, message)
    # All problems at once.
    status, _, err = import_doc(path, document(partei={"gold": -1, "essen": "x"},
                                               personen=[{"platz": 0}, {"platz": 1, "tempo": {"aktuell": 999}}]))
    message = err.decode()
    assert status == 1 and all(p in message for p in ("/partei/gold", "/partei/essen", "/personen/0/platz",
                                                      "/personen/1/tempo/aktuell")), message


NOT_WRITTEN = 5  # the exit status when writing failed or its outcome is uncertain


def check_refused(path, runner="", why=""):
    before = read_bytes(path)
    done = subprocess.run("%s%s import %s -" % (runner, Q4EDIT, path), shell=True,
                          input=json.dumps(ONE_GOLD).encode(), capture_output=True)
    message = done.stderr.decode(errors="replace")
    assert done.returncode == NOT_WRITTEN, (done.returncode, message)
    assert read_bytes(path) == before, "the file changed"
    assert path in message and why in message, message
    return message


def test_import_into_a_read_only_file_reports_and_changes_nothing():
    directory = tempfile.mkdtemp(dir=WORK)
    os.chmod(directory, 0o755)
    os.chmod(WORK, 0o755)
    path = demo(os.path.join(directory, "RO.SAV"))
    os.chmod(path, 0o444)
    runner = ""
    if os.geteuid() == 0:
        if shutil.which("setpriv") is None:
            raise Skipped("running as root, and setpriv (util-linux) is missing to drop the privileges")
        runner = "setpriv --reuid=65534 --regid=65534 --clear-groups "
    check_refused(path, runner, "schreibgeschützt")
    # --dry-run still shows what would change.
    done = subprocess.run("%s%s import --dry-run %s -" % (runner, Q4EDIT, path), shell=True,
                          input=json.dumps(ONE_GOLD).encode(), capture_output=True)
    assert done.returncode == 0 and b"/partei/gold: " in done.stdout, done.stderr


@in_mount_namespace
def test_import_into_a_full_file_system_reports_and_changes_nothing():
    # A hole where the gold lies: writing it must allocate there, and cannot.
    place = lambda mount_point: (demo(os.path.join(mount_point, "FULL.SAV")), GOLD)
    with full_file_system(WORK, place) as (path, _):
        check_refused(path, "", "Speicherplatz")


if __name__ == "__main__":
    run_tests([
        test_bad_documents_leave_the_file_byte_identical_and_name_the_path,
        test_import_into_a_read_only_file_reports_and_changes_nothing,
        test_import_into_a_full_file_system_reports_and_changes_nothing,
    ])
