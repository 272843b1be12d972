"""The commands for scripts at their limits, end to end: diff over files far
larger than the bytes a saved game keeps, in bounded memory."""
import json
import os
import subprocess
import sys

from test_cli import Q4EDIT, demo, run
from tmuxlib import run_tests

MIB = 1 << 20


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
        test_diff_reads_whole_files_past_sixteen_mib,
        test_diff_says_when_sizes_differ_beyond_sixteen_mib,
        test_diff_of_large_files_takes_bounded_memory,
    ])
