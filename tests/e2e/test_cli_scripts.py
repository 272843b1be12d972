"""What scripts do once the basics work, through the real binary: carry a party or one
character from one saved game into another, act on a diff by its addresses, set fields
without JSON, tell failures apart by the exit status, read a saved game from standard
input, and a schema that agrees with import field by field."""
import copy
import fcntl
import json
import os
import shutil
import subprocess

from test_cli import Q4EDIT, WORK, demo, export, random_game, read_bytes, run
from tmuxlib import Skipped, missing_module, missing_program, require, run_tests

ROSTER, RECORD = 0x989, 354
NAME = lambda slot: ROSTER + (slot - 1) * RECORD
# Keys no dialog edits, and keys derived from others: the lenient import ignores them.
NOT_CARRIED = {"platz", "leer", "name", "klasse", "natuerliches_alter"}


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def json_of(status_out_err):
    return json.loads(status_out_err[1])


def carried(person):
    """The parts of an exported person that a dialog edits and that do not depend on the class."""
    kept = {k: v for k, v in person.items() if k not in NOT_CARRIED}
    kept["sprueche"] = kept["sprueche"]["werte"]
    return kept


# -- the defects ---------------------------------------------------------------------------
def test_a_name_with_a_zero_byte_shows_in_full_and_a_name_beside_its_code_is_accepted():
    path = demo("NAMES.SAV")
    data = bytearray(read_bytes(path))
    data[NAME(3):NAME(3) + 16] = b"AB\0CD" + b"\0" * 11
    write(path, data)
    assert export(path)["personen"][2]["name"] == "AB CD"
    status, out, _ = run("show", path, "3")
    assert status == 0 and out.startswith("Person 3: AB CD".encode()), out[:40]
    # The form export writes: a shared name with the code beside it.
    status, _, err = run("import", path, stdin=json.dumps({"format": "q4edit/1", "personen": [
        {"platz": 2, "verschiedenes": [{"nummer": 2, "gegenstand": 8, "gegenstand_name": "Stab"}],
         "waffen": [{"nummer": 3, "attribut": 59, "attribut_name": "Kraft"}]}]}).encode())
    assert status == 0, err
    person = export(path)["personen"][1]
    assert person["verschiedenes"][1]["gegenstand"] == 8 and person["waffen"][2]["attribut"] == 59
    # Alone, the shared name stays ambiguous.
    status, _, err = run("import", path, stdin=json.dumps({"format": "q4edit/1", "personen": [
        {"platz": 2, "waffen": [{"nummer": 4, "attribut_name": "Kraft"}]}]}).encode())
    assert status == 1 and "mehrdeutig" in err.decode(), err


# -- carrying data between saved games -------------------------------------------------------
def test_an_export_of_a_imported_into_b_leniently_makes_every_edited_field_equal():
    a = demo("CARRY-A.SAV")
    b = random_game(7)
    b_before = read_bytes(b)
    document = run("export", a)[1]
    # Strict, B's names, classes and year say no.
    status, _, err = run("import", b, stdin=document)
    assert status == 1 and read_bytes(b) == b_before, err
    status, _, err = run("import", "--lenient", b, stdin=document)
    assert status == 0, err.decode()
    a_doc, b_doc = export(a), export(b)
    party = lambda d: {k: v for k, v in d["partei"].items() if k != "aktuelles_jahr"}
    assert party(b_doc) == party(a_doc)
    for mine, theirs in zip(b_doc["personen"], a_doc["personen"]):
        assert carried(mine) == carried(theirs), mine["platz"]
    # Every other byte of B stays: the diff of B before and after has no other bytes.
    before = os.path.join(WORK, "CARRY-B-before.SAV")
    write(before, b_before)
    diff = json_of(run("diff", "--json", before, b))
    assert diff["andere_bytes"] == [] and diff["felder"], diff["andere_bytes"]
    assert not any(f["zeiger"].endswith(("/name", "/klasse")) for f in diff["felder"])


def test_one_character_filtered_with_jq_goes_into_another_slot():
    require(missing_program("jq", "jq"))
    a, b = demo("CLONE-A.SAV"), demo("CLONE-B.SAV")
    b_before = read_bytes(b)
    exported = run("export", a)[1]
    filtered = subprocess.run(["jq", "{format, personen: [.personen[1] | .platz = 5]}"],
                              input=exported, capture_output=True, check=True).stdout
    status, _, err = run("import", b, "-", "--lenient", stdin=filtered)
    assert status == 0, err.decode()
    after = read_bytes(b)
    assert carried(export(b)["personen"][4]) == carried(export(a)["personen"][1])
    changed = [i for i in range(len(after)) if after[i] != b_before[i]]
    assert changed and all(NAME(5) + 16 <= i < NAME(6) for i in changed), changed[:5]


# -- addresses: diff into set ---------------------------------------------------------------
def test_the_pointers_of_diff_fed_to_set_reproduce_the_change():
    a, b = demo("PTR-A.SAV"), demo("PTR-B.SAV")
    target = demo("PTR-C.SAV")
    change = {"format": "q4edit/1", "partei": {"gold": 777, "schluessel": {"werte": [0, 1, 1, 0, 0, 1, 1]}},
              "personen": [{"platz": 2, "kraft": {"maximum": 40},
                            "waffen": [{"nummer": 1, "art": "Axt", "defekt": True, "special": 5}],
                            "verschiedenes": [{"nummer": 4, "gegenstand": 10, "anwendungen": 9}]}]}
    assert run("import", b, stdin=json.dumps(change).encode())[0] == 0
    diff = json_of(run("diff", "--json", a, b))
    pointers = [f["zeiger"] for f in diff["felder"]]
    assert "/personen/1/waffen/0/defekt" in pointers and "/partei/gold" in pointers, pointers
    assignments = ["%s=%s" % (f["zeiger"], json.dumps(f["neu"])) for f in diff["felder"]]
    status, _, err = run("set", target, *assignments)
    assert status == 0, err.decode()
    assert read_bytes(target) == read_bytes(b)
    # The text form names the same addresses.
    text = run("diff", a, b)[1].decode().splitlines()
    assert [line.split(": ", 1)[0] for line in text] == pointers


def test_set_takes_names_and_codes_all_or_nothing_and_dry_run_shows_the_addresses():
    path = demo("SET.SAV")
    before = read_bytes(path)
    status, out, err = run("set", "--dry-run", path, "/personen/1/waffen/0/art=Lang Schwert",
                           "/personen/1/kraft/aktuell=20", "/partei/gold=1")
    assert status == 0 and read_bytes(path) == before, err
    lines = out.decode().splitlines()
    assert lines[0].startswith("/personen/1/kraft/aktuell: ") and lines[0].endswith(" -> 20"), lines
    assert any(l.startswith("/personen/1/waffen/0/art: ") and l.endswith("(Lang Schwert)") for l in lines)
    status, out, _ = run("set", "--dry-run", "--json", path, "/partei/gold=1")
    changes = json.loads(out)
    assert status == 0 and [f["zeiger"] for f in changes["felder"]] == ["/partei/gold"], changes
    assert changes["andere_bytes"] == [] and changes["groesse"] == {"alt": len(before), "neu": len(before)}
    # One bad assignment among good ones: nothing is written, each bad one is named.
    status, _, err = run("set", path, "/partei/gold=2", "/personen/1/kraft/aktuell=300",
                         "/personen/1/silber=1", "/personen/30/kraft/aktuell=1", "gold")
    message = err.decode()
    assert status == 1 and read_bytes(path) == before, message
    assert "gold: erwartet ZEIGER=WERT" in message, message
    # once each has the form POINTER=VALUE, a wrong address and a wrong value are named together
    status, _, err = run("set", path, "/partei/gold=2", "/personen/1/kraft/aktuell=300",
                         "/personen/1/silber=1", "/personen/30/kraft/aktuell=1", "/partei/gold=3")
    message = err.decode()
    assert status == 1 and read_bytes(path) == before, message
    for named in ("/personen/1/kraft/aktuell: 300 liegt nicht", "/personen/1/silber: ",
                  "/personen/30/kraft/aktuell: kein Feld", "/partei/gold: wird zweimal gesetzt"):
        assert named in message, (named, message)
    status, _, err = run("set", path, "/partei/gold=2", "/personen/1/kraft/aktuell=300")
    message = err.decode()
    assert status == 1 and read_bytes(path) == before
    assert "Person 2, /personen/1/kraft/aktuell: 300 liegt nicht in 0 bis 255" in message, message
    status, _, err = run("set", path, "/personen/30/kraft/aktuell=1")
    assert status == 1 and "/personen/30/kraft/aktuell" in err.decode(), err
    status, _, err = run("set", path, "/partei/gold=1e400")
    assert status == 1 and "außerhalb" in err.decode(), err
    # Done for real: the same path as import.
    assert run("set", path, "/personen/1/waffen/0/art_name=axt", "/partei/gold=99")[0] == 0
    document = export(path)
    assert document["personen"][1]["waffen"][0]["art"] == 8 and document["partei"]["gold"] == 99


# -- exit statuses ---------------------------------------------------------------------------
def test_each_exit_status_of_the_table():
    path = demo("STATUS.SAV")
    gold = b'{"format":"q4edit/1","partei":{"gold":4711}}'
    missing = os.path.join(WORK, "MISSING.SAV")
    cases = [
        (0, ("import", path), gold),
        (0, ("import", "--dry-run", "--exit-code", path), gold),  # already 4711: nothing to change
        (1, ("import", path), b'{"format":"q4edit/1","partei":{"gold":-1}}'),
        (1, ("set", path, "/partei/essen=x"), None),
        (2, ("import", path, "a", "b"), None),
        (2, ("shwo", path), None),
        (3, ("import", missing), gold),
        (3, ("set", missing, "/partei/gold=1"), None),
        (3, ("show", missing), None),
        (3, ("export", "-"), b"too short"),
        (6, ("set", "--dry-run", "--exit-code", path, "/partei/gold=1"), None),
    ]
    for expected, args, stdin in cases:
        status, _, err = run(*args, stdin=stdin)
        assert status == expected, (args, status, err.decode(errors="replace"))
    # Another program holds the lock: worth trying again later.
    with open(path, "r+b") as holder:
        fcntl.lockf(holder, fcntl.LOCK_EX)
        status, _, err = run("set", path, "/partei/gold=5")
    assert status == 4 and export(path)["partei"]["gold"] == 4711, (status, err)
    # 5 (writing failed or uncertain): test_cli_import, a read-only file and a full disk.


def test_json_errors_name_pointer_code_person_and_saved_game():
    path = demo("JSONERR.SAV")
    status, out, err = run("import", "--json", path, stdin=json.dumps(
        {"format": "q4edit/1", "personen": [{"platz": 2, "kraft": {"aktuell": 300}}]}).encode())
    assert status == 1 and err == b""
    report = json.loads(out)
    assert report["status"] == 1
    assert report["fehler"] == [{"zeiger": "/personen/0/kraft/aktuell", "code": "bereich",
                                 "meldung": "300 liegt nicht in 0 bis 255", "person": 2, "datei": path}]
    refused_keys = (list(report), list(report["fehler"][0]))
    status, out, _ = run("set", "--json", os.path.join(WORK, "NONE.SAV"), "/partei/gold=1")
    report = json.loads(out)
    assert status == 3 and report["status"] == 3 and report["fehler"][0]["code"] == "oeffnen"
    # a saved game's failure has the keys of a refused document's error, person null
    assert (list(report), list(report["fehler"][0])) == refused_keys, report
    assert report["anzahl"] == 1 and report["fehler"][0]["person"] is None
    status, out, _ = run("import", "--json", path, stdin=b"[1e400]")
    assert status == 1 and json.loads(out)["fehler"][0]["code"] == "bereich"


# -- standard input --------------------------------------------------------------------------
def test_show_export_and_one_side_of_diff_read_standard_input():
    path = demo("STDIN.SAV")
    data = read_bytes(path)
    assert run("show", "-", stdin=data)[1] == run("show", path)[1]
    assert run("export", "-", stdin=data)[1] == run("export", path)[1]
    assert run("diff", path, "-", stdin=data)[0] == 0
    changed = bytearray(data)
    changed[0x3583] ^= 1
    status, out, _ = run("diff", "-", path, stdin=bytes(changed))
    assert status == 1 and out.startswith(b"/partei/gold: "), out
    assert run("diff", "-", "-", stdin=data)[0] == 2


# -- the schema is the contract --------------------------------------------------------------
def schema_node(schema, pointer):
    """The schema that applies at a pointer of the document (None when it is not a number,
    name or identifier)."""
    node = schema
    for token in pointer.strip("/").split("/"):
        if "anyOf" in node:
            node = next(n for n in node["anyOf"] if n.get("type") in ("array", "object"))
        node = node["properties"][token] if "properties" in node else node["items"]
    return node


def leaves(value, pointer=""):
    if isinstance(value, dict):
        for key, inner in value.items():
            yield from leaves(inner, pointer + "/" + key)
    elif isinstance(value, list):
        for i, inner in enumerate(value):
            yield from leaves(inner, "%s/%d" % (pointer, i))
    else:
        yield pointer, value


def candidates(node):
    """(value, what) to try at a place: the limits, one beyond each, a fraction, a name
    in no table."""
    numbers = [n for n in node.get("anyOf", [node]) if n.get("type") in ("number", "integer")]
    names = [n for n in node.get("anyOf", [node]) if n.get("type") == "string" and "pattern" in n]
    for n in numbers:
        low, high = n["minimum"], n["maximum"]
        yield from ((low, "lowest"), (high, "highest"), (high + 1, "highest + 1"),
                    (low - 1, "below"), (high + 0.5, "a fraction beyond"))
        if n["type"] == "integer":
            yield from ((low + 0.5, "a fraction"), (float(high), "a whole number written 2.0"))
    if names:
        yield "Laserschwert", "a name in no table"


def check(validator, path, document, pointer, value, what):
    schema_says = validator.is_valid(document)
    status, _, err = run("import", "--dry-run", path, stdin=json.dumps(document).encode())
    assert status in (0, 1), (pointer, value, err)
    assert schema_says == (status == 0), "%s = %r (%s): schema %s, import %s: %s" % (
        pointer, value, what, schema_says, status == 0, err.decode(errors="replace"))


def test_the_schema_and_import_agree_on_every_fields_limits():
    require(missing_module("jsonschema", "python3-jsonschema"))
    import jsonschema
    path = demo("SCHEMA.SAV")
    schema = json.loads(run("schema")[1])
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "docs", "saved-game.schema.json")) as f:
        assert json.load(f) == schema, "docs/saved-game.schema.json is not what q4edit schema prints"
    validator = jsonschema.Draft202012Validator(schema)
    exported = export(path)
    wholes = {"partei": exported["partei"], "personen": [exported["personen"][1]]}
    tried = 0
    for pointer, current in leaves(wholes):
        node = schema_node(schema, pointer)
        if node.get("description", "").startswith("nur zum Lesen"):
            continue  # import takes only the value the file holds, which no schema can know
        if pointer.endswith("/natuerliches_alter"):
            continue  # its schema is the years' (an empty slot's age is 1180); below
        for value, what in candidates(node):
            if value == current:
                continue  # a value the file holds is always taken
            tokens = pointer.strip("/").split("/")
            if tokens[-1] in ("platz", "nummer"):  # an identifier alone, so that no other slot changes
                item = {"nummer": value} if tokens[-1] == "nummer" else None
                person = {"platz": value} if item is None else {"platz": 2, tokens[2]: [item]}
                document = {"format": "q4edit/1", "personen": [person]}
                check(validator, path, document, pointer, value, what)
                tried += 1
                continue
            document = {"format": "q4edit/1", **copy.deepcopy(wholes)}
            place = document
            for token in tokens[:-1]:
                place = place[int(token)] if isinstance(place, list) else place[token]
            last = tokens[-1]
            place[int(last) if isinstance(place, list) else last] = value
            check(validator, path, document, pointer, value, what)
            tried += 1
    assert tried > 400, tried
    # A new natural age, as the age dialog keeps it.
    for age, taken in ((18, True), (254, True), (17, False), (255, False), (30.5, True)):
        document = {"format": "q4edit/1", "personen": [{"platz": 2, "natuerliches_alter": age}]}
        status = run("import", "--dry-run", path, stdin=json.dumps(document).encode())[0]
        assert status == (0 if taken else 1), (age, status)


if __name__ == "__main__":
    run_tests([
        test_a_name_with_a_zero_byte_shows_in_full_and_a_name_beside_its_code_is_accepted,
        test_an_export_of_a_imported_into_b_leniently_makes_every_edited_field_equal,
        test_one_character_filtered_with_jq_goes_into_another_slot,
        test_the_pointers_of_diff_fed_to_set_reproduce_the_change,
        test_set_takes_names_and_codes_all_or_nothing_and_dry_run_shows_the_addresses,
        test_each_exit_status_of_the_table,
        test_json_errors_name_pointer_code_person_and_saved_game,
        test_show_export_and_one_side_of_diff_read_standard_input,
        test_the_schema_and_import_agree_on_every_fields_limits,
    ])
