"""The commands for scripts through the real binary: export against the
schema, export and import byte-identical, every field changed alone, show in
UTF-8 and C locales, diff and its exit statuses, outside text escaped."""
import json
import os
import random
import shutil
import subprocess
import tempfile

from tmuxlib import Q4EDIT as BUILT, Skipped, read_bytes, run_tests, work_directory, write_demo_game

Q4EDIT = os.path.abspath(BUILT)
WORK = work_directory("q4e2e-cli-")
SCHEMA = os.path.join(os.environ.get("Q4_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..")),
                      "docs", "saved-game.schema.json")
ROSTER, RECORD = 0x989, 354


def run(*args, stdin=None, env=None):
    """q4edit with these arguments: (exit status, standard output, standard error) as bytes."""
    full_env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    full_env.update(env or {})
    done = subprocess.run([Q4EDIT] + list(args), input=stdin, capture_output=True, env=full_env,
                          timeout=60)
    return done.returncode, done.stdout, done.stderr


def demo(name="DEMO.SAV"):
    return write_demo_game(os.path.join(WORK, name))


def random_game(seed, size=None):
    rnd = random.Random(seed)
    path = os.path.join(WORK, "RANDOM%d.SAV" % seed)
    with open(path, "wb") as f:
        f.write(bytes(rnd.randrange(256) for _ in range(size or rnd.randrange(13843, 16000))))
    return path


def export(path):
    status, out, err = run("export", path)
    assert status == 0 and err == b"", (status, err)
    return json.loads(out)


def import_doc(path, document, *options):
    text = document if isinstance(document, (bytes, str)) else json.dumps(document)
    return run("import", path, *options, stdin=text.encode() if isinstance(text, str) else text)


# -- export ------------------------------------------------------------------------------
def test_the_demos_export_is_valid_against_the_schema():
    try:
        import jsonschema
    except ImportError:
        raise Skipped("python3-jsonschema is not installed (apt-get install python3-jsonschema)")
    with open(SCHEMA) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    document = export(demo())
    jsonschema.Draft202012Validator(schema).validate(document)
    assert len(document["personen"]) == 20
    assert any(p["leer"] for p in document["personen"]), "the demo has an empty slot"
    # The schema refuses what import refuses by shape.
    for bad in ({"format": "q4edit/1", "partei": {"silber": 1}},
                {"format": "q4edit/1", "personen": [{"platz": 21}]},
                {"format": "q4edit/2"}):
        assert not jsonschema.Draft202012Validator(schema).is_valid(bad), bad


def test_the_documented_example_is_the_demos_own_and_goes_back_unchanged():
    with open(os.path.join(os.path.dirname(SCHEMA), "saved-game-json.md"), encoding="utf-8") as f:
        text = f.read()
    example = text.split("```json\n", 1)[1].split("```", 1)[0]
    path = demo("EXAMPLE.SAV")
    before = read_bytes(path)
    person = json.loads(example)["personen"][0]
    assert person == export(path)["personen"][person["platz"] - 1], "the example is not the demo's"
    status, _, err = import_doc(path, example)
    assert status == 0, err
    assert read_bytes(path) == before


def test_export_then_import_leaves_random_files_byte_identical():
    for seed in range(12):
        path = random_game(seed)
        before = read_bytes(path)
        status, out, err = run("export", path)
        assert status == 0, err
        status, _, err = run("import", path, stdin=out)
        assert status == 0, (seed, err.decode(errors="replace"))
        assert read_bytes(path) == before, "seed %d: the file changed" % seed


# -- every field alone -----------------------------------------------------------------
PAIRS = [("kraft", 20), ("intellekt", 22), ("persoenlichkeit", 24), ("ausdauer", 26), ("tempo", 28),
         ("genauigkeit", 30), ("glueck", 32), ("stufe", 35), ("feuer", 311), ("kaelte", 313),
         ("elektrizitaet", 315), ("gift", 317), ("energie", 319), ("magie", 321)]
SINGLES = [("ruestungsklasse", 34, 1, 0, 255), ("unnatuerliches_alter", 38, 1, 0, 255),
           ("trefferpunkte", 342, 2, -32768, 32767), ("spruchpunkte", 344, 2, 0, 32767),
           ("geburtsjahr", 346, 2, -32768, 32767)]
ITEMS = {"waffen": (166, [("attribut", 0, 130), ("art", 1, 34), ("special", 2, 6)]),
         "ruestungen": (202, [("attribut", 0, 130), ("art", 1, 13)]),
         "accessoires": (238, [("attribut", 0, 130), ("art", 1, 10)]),
         "verschiedenes": (274, [("gegenstand", 0, 11), ("zauber", 1, 73), ("anwendungen", 2, 63)])}
QUEST_ENTRIES = [e for e in range(28) if e not in (10, 19)]


def quest_offset(entry):
    return 0x35F0 if entry == 0 else 0x35F7 + entry


def other(value, low, high):
    """A value within low..high that is not `value`."""
    return low + (value - low + 1) % (high - low + 1)


def field_cases(document, slots=(1, 20)):
    """(what, document, offsets the change may touch) for every field of the catalogue:
    each element of the given slots and of the party block, read from the file's layout."""
    cases = []
    people = {p["platz"]: p for p in document["personen"]}
    for slot in slots:
        base = ROSTER + (slot - 1) * RECORD
        person = people[slot]

        def one(what, body, offsets):
            body["platz"] = slot
            cases.append(("%d/%s" % (slot, what), {"format": "q4edit/1", "personen": [body]}, offsets))

        for name, offset in PAIRS:
            for k, key in enumerate(("aktuell", "maximum")):
                one("%s.%s" % (name, key), {name: {key: other(person[name][key], 0, 255)}}, {base + offset + k})
        for name, offset, width, low, high in SINGLES:
            one(name, {name: other(person[name], low, high)}, set(range(base + offset, base + offset + width)))
        one("natuerliches_alter", {"natuerliches_alter": other(person["natuerliches_alter"], 18, 254)},
            {base + 346, base + 347})
        for name, offset, count in (("talente", 39, 18), ("sprueche", 121, 39)):
            for k in range(count):
                values = list(person[name]["werte"])
                values[k] = other(values[k] if values[k] <= 1 else 0, 0, 1)  # as a check list writes
                one("%s.%d" % (name, k), {name: {"werte": values}}, {base + offset + k})
        for category, (start, codes) in ITEMS.items():
            for k in range(9):
                for key, byte, high in codes:
                    slot_entry = person[category][k]
                    value = slot_entry[key]
                    one("%s.%d.%s" % (category, k, key),
                        {category: [{"nummer": k + 1, key: other(value if value <= high else 0, 0, high)}]},
                        {base + start + 4 * k + byte})
                if category == "waffen":
                    for flag in ("defekt", "verflucht"):
                        one("waffen.%d.%s" % (k, flag),
                            {"waffen": [{"nummer": k + 1, flag: not person["waffen"][k][flag]}]},
                            {base + start + 4 * k + 2})
    party = document["partei"]

    def party_case(what, body, offsets):
        cases.append(("Partei/" + what, {"format": "q4edit/1", "partei": body}, offsets))

    for name, offset, width, high in (("essen", 0x356F, 2, 65535), ("gold", 0x3583, 4, 4294967295),
                                      ("edelsteine", 0x3587, 4, 4294967295)):
        party_case(name, {name: other(party[name], 0, high)}, set(range(offset, offset + width)))
    for name, offset in (("phirnawurzeln", quest_offset(10)), ("megakredite", quest_offset(19))):
        party_case(name, {name: other(party[name], 0, 255)}, {offset})
    for name, offsets in (("schluessel", [0x35F1 + k for k in range(7)]),
                          ("gegenstaende", [quest_offset(e) for e in QUEST_ENTRIES])):
        for k, offset in enumerate(offsets):
            values = list(party[name]["werte"])
            values[k] = other(values[k] if values[k] <= 1 else 0, 0, 1)
            party_case("%s.%d" % (name, k), {name: {"werte": values}}, {offset})
    return cases


def test_a_document_changing_one_field_changes_exactly_that_fields_bytes():
    path = demo("FIELDS.SAV")
    original = read_bytes(path)
    cases = field_cases(export(path))
    assert len(cases) > 400, len(cases)
    for what, document, allowed in cases:
        with open(path, "wb") as f:
            f.write(original)
        status, _, err = import_doc(path, document)
        assert status == 0, (what, err.decode(errors="replace"))
        after = read_bytes(path)
        changed = {i for i in range(len(after)) if after[i] != original[i]}
        assert changed, "%s: nothing changed" % what
        assert changed <= allowed, "%s changed bytes %s outside %s" % (
            what, sorted(changed - allowed)[:8], sorted(allowed))


# -- show --------------------------------------------------------------------------------
def test_show_of_the_demo_in_utf8_and_in_the_c_locale():
    path = demo("SHOW.SAV")
    status, utf8, err = run("show", path)
    assert status == 0 and err == b""
    text = utf8.decode("utf-8")
    for needle in ("Partei", "Person 1: ", "Persönlichkeit", "Kälte", "Waffen", "Rüstungen",
                   "natürliches Alter", "(leer)"):
        assert needle in text, needle
    status, plain, err = run("show", path, env={"LANG": "C", "LC_ALL": "C"})
    assert status == 0 and err == b""
    assert all(b < 0x80 for b in plain), "a byte beyond ASCII under LANG=C"
    assert b"Personlichkeit" in plain and b"Kalte" in plain
    for output in (text, plain.decode("ascii")):
        widest = max(len(line) for line in output.splitlines())
        assert widest <= 80, "a line of %d columns" % widest
        assert "\x1b" not in output
    for seed in range(5):  # odd values: codes without names, negative years, long lists
        status, out, _ = run("show", random_game(100 + seed))
        assert status == 0
        widest = max(len(line) for line in out.decode().splitlines())
        assert widest <= 80, "seed %d: a line of %d columns" % (seed, widest)
    status, one, _ = run("show", path, "1")
    assert status == 0 and one.startswith(b"Person 1: ") and b"Partei" not in one
    assert run("show", path, "21")[0] == 2


# -- diff --------------------------------------------------------------------------------
def test_diff_names_the_changed_fields_and_other_bytes_with_diffs_exit_statuses():
    a, b = demo("A.SAV"), demo("B.SAV")
    status, out, err = run("diff", a, b)
    assert (status, out, err) == (0, b"", b""), (status, out, err)
    assert import_doc(b, {"format": "q4edit/1", "partei": {"gold": 1}})[0] == 0
    data = bytearray(read_bytes(b))
    data[0x356D] ^= 0xFF  # a byte no field holds
    with open(b, "wb") as f:
        f.write(data)
    status, out, err = run("diff", a, b)
    assert status == 1 and err == b"", (status, err)
    lines = out.decode().splitlines()
    assert lines[0].startswith("/partei/gold: ") and lines[0].endswith(" -> 1"), lines
    assert lines[1] == "andere Bytes ab 0x356D (13677), 1 Byte", lines
    status, out, _ = run("diff", "--json", a, b)
    document = json.loads(out)
    assert status == 1 and document["gleich"] is False
    assert document["felder"][0]["zeiger"] == "/partei/gold" and document["felder"][0]["neu"] == 1
    assert document["andere_bytes"] == [{"offset": 0x356D, "laenge": 1}]
    assert run("diff", a, os.path.join(WORK, "MISSING.SAV"))[0] == 2
    assert run("diff", a)[0] == 2


# -- outside text on the terminal ------------------------------------------------------------
def assert_escaped(stream, raw, shown):
    assert b"\x1b" not in stream and b"\x07" not in stream, stream
    assert shown.encode() in stream, stream


def test_injected_names_print_escaped():
    title = "-\x1b]0;pwned\x07.SAV"
    clipboard = "\x1b]52;c;cHduZWQ=\x07.SAV"
    directory = tempfile.mkdtemp(dir=WORK)
    for name in (title, clipboard):
        write_demo_game(os.path.join(directory, name))
    names = sorted(os.listdir(directory))  # as the shell expands *.SAV
    done = subprocess.run([Q4EDIT] + names, cwd=directory, capture_output=True)
    assert done.returncode == 2 and done.stdout == b""
    assert_escaped(done.stderr, title, "unbekannte Option: -\\x1b]0;pwned\\x07.SAV")
    done = subprocess.run([Q4EDIT, "--", names[1], names[0]], cwd=directory, capture_output=True)
    assert done.returncode == 2
    assert_escaped(done.stderr, clipboard, "nur eine Datei möglich: \\x1b]52;c;cHduZWQ=\\x07.SAV")
    # Every command names a file it cannot read, escaped too.
    missing = os.path.join(directory, "x\x1b]52;c;cHduZWQ=\x07\x9b.SAV")
    for args in (["show", missing], ["export", missing], ["import", missing, "-"], ["diff", missing, missing]):
        done = subprocess.run([Q4EDIT] + args, capture_output=True, input=b"{}")
        assert done.returncode in (2, 3), args  # diff's trouble, or the file unreadable
        assert b"\x9b" not in done.stderr and b"\xc2\x9b" not in done.stderr
        assert_escaped(done.stderr, missing, "x\\x1b]52;c;cHduZWQ=\\x07")
    # A document's key with an escape sequence is named escaped.
    status, _, err = import_doc(demo("KEY.SAV"), '{"format":"q4edit/1","partei":{"\\u001b[2J":1}}')
    assert status == 1
    assert_escaped(err, None, "/partei/\\x1b[2J: unbekannter Schlüssel")


def test_help_to_a_full_device_fails_with_a_message():
    if not os.path.exists("/dev/full"):
        raise Skipped("/dev/full is missing")
    with open("/dev/full", "wb") as full:
        done = subprocess.run([Q4EDIT, "--help"], stdout=full, stderr=subprocess.PIPE)
    assert done.returncode != 0
    assert b"Ausgabe" in done.stderr, done.stderr


def test_the_readme_example_export_change_gold_import_diff():
    path = demo("README.SAV")
    before = os.path.join(WORK, "README-before.SAV")
    shutil.copyfile(path, before)
    with open(os.path.join(WORK, "party.json"), "wb") as f:
        f.write(run("export", path)[1])
    assert run("import", path, stdin=b'{"format": "q4edit/1", "partei": {"gold": 50000}}')[0] == 0
    status, out, _ = run("diff", before, path)
    assert status == 1 and out.decode().startswith("/partei/gold: ") and out.decode().endswith(" -> 50000\n")


if __name__ == "__main__":
    run_tests([
        test_the_demos_export_is_valid_against_the_schema,
        test_the_documented_example_is_the_demos_own_and_goes_back_unchanged,
        test_export_then_import_leaves_random_files_byte_identical,
        test_a_document_changing_one_field_changes_exactly_that_fields_bytes,
        test_show_of_the_demo_in_utf8_and_in_the_c_locale,
        test_diff_names_the_changed_fields_and_other_bytes_with_diffs_exit_statuses,
        test_injected_names_print_escaped,
        test_help_to_a_full_device_fails_with_a_message,
        test_the_readme_example_export_change_gold_import_diff,
    ])
