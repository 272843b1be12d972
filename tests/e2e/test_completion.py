"""The bash completion of q4edit, in bash with bash-completion's own helpers
loaded as an interactive shell has them: commands, options, saved games for
FILE, slots for show, and the addresses of the export's values for set's POINTER=VALUE.
"""
import json
import os
import shlex
import shutil
import subprocess

from tmuxlib import BUILD_DIR, Q4EDIT, SOURCE_DIR, Skipped, run_tests, work_directory, write_demo_game

FRAMEWORK = "/usr/share/bash-completion/bash_completion"
SCRIPT = os.path.join(SOURCE_DIR, "completion", "q4edit")
WORK = work_directory("q4e2e-completion-")


def complete(line, path=BUILD_DIR, words=None):
    """What completing the last word of `line` (q4edit ...) offers, sorted. `words`: the
    words as bash hands them over, quotes and backslashes kept (else split from `line`)."""
    if not os.path.exists(FRAMEWORK):
        raise Skipped("bash-completion is not installed (apt-get install bash-completion)")
    if words is None:
        words = shlex.split(line) + ([""] if line.endswith(" ") else [])
    script = "\n".join([
        ". %s" % FRAMEWORK,
        ". %s" % shlex.quote(SCRIPT),
        "COMP_WORDS=(%s)" % " ".join(shlex.quote(w) for w in words),
        "COMP_CWORD=%d" % (len(words) - 1),
        "COMP_LINE=%s COMP_POINT=%d" % (shlex.quote(line), len(line)),
        "_q4edit",
        'printf "%s\\n" "${COMPREPLY[@]}"',
    ])
    done = subprocess.run(["bash", "--norc", "-c", script], cwd=WORK, capture_output=True, text=True,
                          env=dict(os.environ, PATH="%s:%s" % (path, os.environ["PATH"])), timeout=30)
    assert done.returncode == 0, done.stderr
    return sorted(w for w in done.stdout.splitlines() if w)


def test_commands_options_files_and_slots():
    for name in ("A.SAV", "b.sav", "party.json", "notes.txt"):
        open(os.path.join(WORK, name), "w").close()
    os.makedirs(os.path.join(WORK, "saves"), exist_ok=True)
    cases = [
        ("q4edit ", ["A.SAV", "b.sav", "diff", "export", "import", "saves", "schema", "set", "show"]),
        ("q4edit e", ["export"]),
        ("q4edit -", ["--help", "--version"]),
        ("q4edit show ", ["A.SAV", "b.sav", "saves"]),
        ("q4edit show A.SAV ", [str(n) for n in sorted(range(1, 21), key=str)]),
        ("q4edit show A.SAV 1 2", ["2", "20"]),
        ("q4edit import A.SAV ", ["party.json", "saves"]),
        ("q4edit import A.SAV -", ["--dry-run", "--exit-code", "--json", "--lenient"]),
        ("q4edit set A.SAV -", ["--dry-run", "--exit-code", "--json"]),
        ("q4edit diff A.SAV ", ["A.SAV", "b.sav", "saves"]),
        ("q4edit diff A.SAV b.sav -", ["--json"]),
        ("q4edit export A.SAV ", []),
    ]
    for line, expected in cases:
        got = complete(line)
        assert got == expected, "%r offers %s, expected %s" % (line, got, expected)


def resolve(document, pointer):
    for part in pointer.split("/")[1:]:
        document = document[int(part)] if isinstance(document, list) else document[part]
    return document


def test_set_offers_every_value_of_the_export_as_pointer_and_equals_sign():
    game = write_demo_game(os.path.join(WORK, "SET.SAV"))
    assert {"schema", "set", "show"} <= set(complete("q4edit s"))
    addresses = complete("q4edit set SET.SAV /")
    export = json.loads(subprocess.run([Q4EDIT, "export", game], check=True, capture_output=True).stdout)
    assert {"/partei/gold=", "/personen/0/waffen/0/art=", "/personen/19/name="} <= set(addresses), addresses[:20]
    assignments = []
    for pointer in addresses:
        assert pointer.endswith("="), pointer
        value = resolve(export, pointer[:-1])
        assert not isinstance(value, (dict, list)), "%s is no single value" % pointer
        assignments.append(pointer + json.dumps(value))
    # set takes every address offered (each with the value it holds), and no
    # other leaf of the export is left out but /format and the names' entries
    done = subprocess.run([Q4EDIT, "set", game, "--dry-run", "--exit-code"] + assignments,
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr[-2000:]
    assert "/format=" not in addresses and not any("/namen/" in a for a in addresses)
    assert "/personen/0/sprueche/namen=" in addresses  # null: a class without spells
    assert complete("q4edit set SET.SAV /partei/go") == ["/partei/gold="]
    assert complete("q4edit set SET.SAV /partei/gold=5 /partei/ed") == ["/partei/edelsteine="]
    assert complete("q4edit set SET.SAV /partei/gold=") == []  # the value is the user's
    # a name with a blank, as the shell takes it: escaped or quoted
    shutil.copyfile(game, os.path.join(WORK, "MY GAME.SAV"))
    for typed in ("MY\\ GAME.SAV", '"MY GAME.SAV"', "'MY GAME.SAV'"):
        line = "q4edit set %s /partei/go" % typed
        got = complete(line, words=["q4edit", "set", typed, "/partei/go"])
        assert got == ["/partei/gold="], (line, got)


if __name__ == "__main__":
    run_tests([
        test_commands_options_files_and_slots,
        test_set_offers_every_value_of_the_export_as_pointer_and_equals_sign,
    ])
