"""The commands for scripts at their limits, end to end: documents with a NUL
or a second document after the first, objects of many keys, refusals of
millions of problems, and diff over files far larger than the bytes a saved
game keeps, in bounded memory. A refused document leaves the file as it was."""
import json
import os
import subprocess
import sys
import time

from test_cli import Q4EDIT, demo, import_doc, read_bytes, run
from tmuxlib import run_tests

MIB = 1 << 20
GOLD = b'{"format":"q4edit/1","partei":{"gold":4242}}'


def refused(name, document):
    """Imports the document into a fresh game: (standard error, seconds taken),
    after checking it was refused and the game kept every byte."""
    path = demo(name)
    before = read_bytes(path)
    start = time.monotonic()
    status, out, err = import_doc(path, document)
    took = time.monotonic() - start
    assert (status, out) == (1, b""), (status, out, err[:500])
    assert read_bytes(path) == before, "the refused document changed the file"
    return err.decode(), took


def test_a_nul_or_a_second_document_after_the_first_is_refused():
    cases = [
        (GOLD + b"\0garbage", "Zeile 1, Spalte 45"),
        (GOLD + b"\0" + GOLD, "Zeile 1, Spalte 45"),
        (GOLD + b"\n\0", "Zeile 2, Spalte 1"),
        (GOLD + GOLD, "Zeile 1, Spalte 45"),
        (GOLD + b" {}", "Zeile 1, Spalte 46"),
    ]
    for document, where in cases:
        err, _ = refused("NUL.SAV", document)
        assert "kein gültiges JSON (%s)" % where in err, (document, err)
    assert import_doc(demo("GOLD.SAV"), GOLD + b"\n")[0] == 0


def test_an_object_of_eighty_thousand_keys_is_refused_at_once():
    keys = ",".join('"k%d":1' % i for i in range(80000))
    for document in ('{"format":"q4edit/1",%s}' % keys,
                     '{"format":"q4edit/1","partei":{%s}}' % keys,
                     '{"format":"q4edit/1","personen":[{"platz":1,%s}]}' % keys):
        err, took = refused("WIDE.SAV", document.encode())
        # Looking each key up among those before it took seconds.
        assert took < 1.0, took
        lines = err.splitlines()
        assert len(lines) == 1 + 50 + 1, len(lines)
        assert lines[1].endswith("/k0: unbekannter Schlüssel"), lines[1]
        assert lines[-1] == "  ... und 79.950 weitere Probleme", lines[-1]


def test_a_refusal_of_millions_of_problems_lists_the_first_and_counts_the_rest():
    ones = b'{"format":"q4edit/1","personen":[' + b",".join([b"1"] * (8 * MIB - 64)) + b"]}"
    huge = b'{"format":"q4edit/1","partei":{"gold":"' + b"a" * (16 * MIB - 64) + b'"}}'
    err, took = refused("MANY.SAV", ones)
    assert len(err) < 4096 and len(err.splitlines()) == 52, (len(err), err[-300:])
    assert err.splitlines()[-1] == "  ... und 8.388.494 weitere Probleme", err[-300:]
    assert took < 5, took
    # Each problem kept whole took 2 GiB; the document itself needs some 300 MiB.
    document = os.path.join(os.path.dirname(demo("MANY.SAV")), "many.json")
    with open(document, "wb") as f:
        f.write(ones)
    status, kib = peak_memory_of("import", demo("MANY.SAV"), document)
    os.unlink(document)
    assert status == 1 and kib < 640 * 1024, (status, kib)
    err, _ = refused("HUGE.SAV", huge)
    assert err.endswith('/partei/gold: erwartet eine Zahl, nicht "%s"... (16.777.152 Zeichen)\n'
                        % ("a" * 40)), err[-300:]
    long_key = b'{"format":"q4edit/1","partei":{"' + b"k" * (16 * MIB - 64) + b'":1}}'
    err, _ = refused("KEY.SAV", long_key)
    assert err.endswith("  /partei/%s... (16.777.152 Zeichen): unbekannter Schlüssel\n" % ("k" * 40)), \
        err[-300:]


def grown(name, size, changes=()):
    """The demo game made `size` bytes long (a sparse tail of zeros), with
    {offset: byte} written over it."""
    path = demo(name)
    with open(path, "r+b") as f:
        f.truncate(size)
        for offset, value in dict(changes).items():
            f.seek(offset)
            f.write(bytes([value]))
    return path


def peak_memory_of(*args):
    """q4edit's exit status and its peak resident memory in KiB, measured in a
    process of its own so that no earlier child counts."""
    probe = ("import resource, subprocess, sys\n"
             "status = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL).returncode\n"
             "print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    done = subprocess.run([sys.executable, "-c", probe, Q4EDIT] + list(args),
                          capture_output=True, check=True, timeout=120)
    status, kib = done.stdout.split()
    return int(status), int(kib)


def test_diff_reads_whole_files_past_sixteen_mib():
    size = 16 * MIB + 4096
    a = grown("BIG-A.SAV", size)
    # Identical up to the last byte, which no field holds: only the status can tell.
    b = grown("BIG-B.SAV", size, {size - 1: 7})
    status, out, err = run("diff", a, b)
    assert (status, err) == (1, b""), (status, err)
    assert out.decode() == "andere Bytes ab 0x1000FFF (16781311), 1 Byte\n", out
    assert run("diff", a, grown("BIG-C.SAV", size))[:2] == (0, b"")


def test_diff_says_when_sizes_differ_beyond_sixteen_mib():
    a = grown("LONG-A.SAV", 16 * MIB + 10)
    b = grown("LONG-B.SAV", 16 * MIB + 25)
    status, out, err = run("diff", a, b)
    assert (status, err) == (1, b""), (status, err)
    assert out.decode().splitlines() == [
        "andere Bytes ab 0x100000A (16777226), 15 Bytes",
        "Dateigröße: 16777226 -> 16777241 Bytes",
    ], out
    status, out, _ = run("diff", "--json", a, b)
    assert status == 1 and json.loads(out)["groesse"] == {"alt": 16777226, "neu": 16777241}, out


def test_diff_of_large_files_takes_bounded_memory():
    size = 256 * MIB
    a = grown("HUGE-A.SAV", size, {size - 2: 1})
    b = grown("HUGE-B.SAV", size, {size - 1: 1})
    try:
        status, kib = peak_memory_of("diff", a, b)
    finally:
        os.unlink(a)
        os.unlink(b)
    assert status == 1
    # The two files hold half a GiB; the program, even under the sanitizers, a few MiB.
    assert kib < 64 * 1024, kib
    print("diff of two %d MiB files: peak %d KiB" % (size // MIB, kib))


if __name__ == "__main__":
    run_tests([
        test_a_nul_or_a_second_document_after_the_first_is_refused,
        test_an_object_of_eighty_thousand_keys_is_refused_at_once,
        test_a_refusal_of_millions_of_problems_lists_the_first_and_counts_the_rest,
        test_diff_reads_whole_files_past_sixteen_mib,
        test_diff_says_when_sizes_differ_beyond_sixteen_mib,
        test_diff_of_large_files_takes_bounded_memory,
    ])
