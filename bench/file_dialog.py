"""The file dialog in a directory of many files, on tmpfs, beside `ls > /dev/null`.

For each size (10,000, 100,000 and 1,000,000 saved games in one directory) and in
interleaved rounds: `ls` in that directory (it reads and sorts every name, as the
dialog does), then q4edit started there without a file: from writing the "ö" of
"Datei / Öffnen" to the arrival of the last byte of the dialog (the list shown),
then single keys, each from writing it to the last byte of its update: a letter
typed into the "Datei^name" field, End and Home in the file list, Down, and Tab
from the list to the next control and Shift+Tab back. Peak memory is VmHWM once
the dialog is open.
"""
import os
import shutil
import statistics
import tempfile
import time

from ptyproc import PtyProcess

SIZES = (10_000, 100_000, 1_000_000)
KEYS = ("key", "end", "down", "tab", "letter")
TMPFS = "/dev/shm"  # the file system the goals are set on


def make_directory(parent, count):
    """A directory of `count` saved games: hard links to one file, the quickest entries
    to make; the dialog and ls read only the names."""
    path = os.path.join(parent, "d%d" % count)
    os.mkdir(path)
    first = os.path.join(path, "spiel0000000.sav")
    with open(first, "wb") as f:
        f.write(b"\0" * 13843)
    for i in range(1, count):
        os.link(first, os.path.join(path, "spiel%07d.sav" % i))
    return path


def ls_ms(directory, env):
    """Wall time of `ls > /dev/null` in the directory, from spawn to exit."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        argv = [shutil.which("ls"), directory]
        actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
        t = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
        os.waitpid(pid, 0)
        return (time.perf_counter() - t) * 1000
    finally:
        os.close(devnull)


def key_ms(p, keys, quiet_ms=60):
    """From writing the keys to the arrival of the last byte they caused."""
    sent = p.write(keys)
    _, _, last = p.read_until_quiet(quiet_ms, 3000)
    return None if last is None else last - sent


def dialog_run(q4edit, directory, repeats):
    out = {"key": [], "end": [], "down": [], "tab": [], "letter": []}
    with PtyProcess([q4edit], cwd=directory) as p:
        p.read_until_quiet(100, 5000)
        p.write(b"\x1bd")
        p.read_until_quiet(60, 2000)
        sent = p.write("ö".encode())
        last = p.read_until_shown("spiel0000000.sav", 100, 60000)
        out["open"] = None if last is None else last - sent
        if last is None:
            raise RuntimeError("the file dialog does not list the directory:\n" + p.screen.text())
        out["hwm_kib"] = p.counters()["hwm_kib"]
        for _ in range(repeats):  # typed into the path field, then taken back
            out["key"].append(key_ms(p, b"x"))
            key_ms(p, b"\x7f")
        p.write(b"\x1bd")  # Alt+D: the "^Dateien" list
        p.read_until_quiet(60, 2000)
        for _ in range(repeats):
            out["end"].append(key_ms(p, b"\x1b[F"))
            key_ms(p, b"\x1b[H")
            out["down"].append(key_ms(p, b"\x1b[B"))
            out["tab"].append(key_ms(p, b"\t"))
            key_ms(p, b"\x1b[Z")
            # a letter no name starts with: the search goes through the whole list
            # (it changes nothing on the screen, so its cost is the CPU time it took)
            before = p.counters()["cpu_ms"]
            key_ms(p, b"q")
            out["letter"].append(p.counters()["cpu_ms"] - before)
            time.sleep(1.1)  # the next letter starts a search of its own
        if "spiel0000001.sav" not in p.screen.text():
            raise RuntimeError("Down did not move in the file list:\n" + p.screen.text())
        out["hwm_kib"] = max(out["hwm_kib"], p.counters()["hwm_kib"])
    return out


def measure(q4edit, rounds=3, repeats=5, sizes=SIZES):
    """{size: {"ls": [ms], "open": [ms], "key": [...], ..., "hwm_kib": [KiB]}}."""
    parent = tempfile.mkdtemp(prefix="q4bench-files-", dir=TMPFS if os.path.isdir(TMPFS) else None)
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    env["LANG"] = "C.UTF-8"  # as the program runs
    results = {}
    try:
        for size in sizes:
            directory = make_directory(parent, size)
            r = {"ls": [], "open": [], "hwm_kib": []}
            r.update({name: [] for name in KEYS})
            for _ in range(rounds):
                r["ls"].append(ls_ms(directory, env))
                run = dialog_run(q4edit, directory, repeats)
                for name in KEYS:
                    r[name] += run[name]
                r["open"].append(run["open"])
                r["hwm_kib"].append(run["hwm_kib"])
            shutil.rmtree(directory)
            results[size] = r
    finally:
        shutil.rmtree(parent, ignore_errors=True)
    return results


if __name__ == "__main__":  # a quick look: bench/file_dialog.py BUILD/q4edit [SIZE...]
    import sys
    sizes = tuple(int(a) for a in sys.argv[2:]) or SIZES
    for size, r in measure(os.path.abspath(sys.argv[1]), sizes=sizes).items():
        print(size, {k: round(statistics.median(v), 3) for k, v in r.items() if v})
