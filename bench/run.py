#!/usr/bin/env python3
"""Measures q4edit beside `dialog --menu` and a program that only starts.

Usage: bench/run.py [--build DIR] [--q4edit BINARY] [--runs N] [--idle SECONDS] [--files N,N,...]
                    [--update-readme]

Every program runs on a pseudo-terminal of its own, 80 x 25, TERM=xterm-256color,
LANG=C.UTF-8. Needs Python 3 with pyte (apt-get install python3-pyte), a C
compiler for the floor program, the built q4edit and q4demo, and `dialog`
(apt-get install dialog).
Prints a Markdown table; --update-readme writes it into bench/README.md.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

try:
    import pyte  # noqa: F401 - the terminal the programs draw on
except ImportError:
    sys.exit("bench: the Python module pyte is missing (apt-get install python3-pyte; "
             "it belongs to /usr/bin/python3)")

from ptyproc import PtyProcess  # noqa: E402
from least import changed_cells, minimum_update_bytes  # noqa: E402
import file_dialog  # noqa: E402 - the file dialog in directories of many files
import web  # noqa: E402 - the web page's rows, measured in headless Chromium

ESC = b"\x1b"


def alt(letter):
    return ESC + letter.encode()


def down_key(proc):
    return b"\x1bOB" if proc.screen.app_cursor else b"\x1b[B"


class Subject:
    """A program under measurement and the keys that drive it."""

    def __init__(self, name, argv, cwd, quit_prelude, quit_key, shown=None):
        self.name, self.argv, self.cwd = name, argv, cwd
        self.quit_prelude, self.quit_key = quit_prelude, quit_key
        self.shown = shown  # a text the first screen must hold


def spawn(subject):
    return PtyProcess(subject.argv, cwd=subject.cwd)


# -- one measurement each ---------------------------------------------------------------
def start_run(subject):
    """One start: ms from exec to the last byte of the first screen, its bytes, exit, memory."""
    with spawn(subject) as p:
        data, _, last = p.read_until_quiet(100, 5000)
        result = {"startup_ms": None if last is None else last - p.exec_ms, "bytes": len(data)}
        if subject.shown and subject.shown not in p.screen.text():
            result["error"] = "first screen lacks %r" % subject.shown
        hwm = p.counters()["hwm_kib"]
        for keys in subject.quit_prelude:
            p.write(keys)
            p.read_until_quiet(60, 1000)
        result["exit_ms"] = p.exit_after(subject.quit_key)
        result["hwm_kib"] = hwm
    return result


def step(p, keys, expect=None):
    p.write(keys)
    p.read_until_quiet(100, 2000)
    if expect and expect not in p.screen.text():
        raise RuntimeError("after %r the screen lacks %r:\n%s" % (keys, expect, p.screen.text()))


def downs(p, count):
    """Presses Down count times; per key: bytes written and the least bytes for that change."""
    moves = []
    for _ in range(count):
        before = p.screen.snapshot()
        p.write(down_key(p))
        data, _, _ = p.read_until_quiet(60, 1000)
        after = p.screen.snapshot()
        moves.append({"bytes": len(data), "minimum": minimum_update_bytes(before, after),
                      "cells": changed_cells(before, after)})
    return moves


def esc_latency(p):
    return p.first_output_after(ESC, 1500)


# -- the sessions -----------------------------------------------------------------------
ROSTER_BASE, RECORD_SIZE = 0x989, 354


def first_character(save):
    """The keys that select the first filled roster slot: its menu's Alt key and the Downs."""
    with open(save, "rb") as f:
        data = f.read()
    for slot in range(20):
        if data[ROSTER_BASE + slot * RECORD_SIZE] != 0:
            return alt("p" if slot < 10 else "r"), slot % 10
    raise RuntimeError("the demo saved game has no character")


CXX_RUNTIME = ("libstdc++.so", "libgcc_s.so")  # what a dynamically linked C++ program adds


def memory(p):
    """The counters, with Private_Dirty: heap, stack and written data, which no other
    process shares (Private_Clean is no measure: it counts library pages that no other
    running process happens to map); and the resident pages of the shared C++ runtime
    (its code and data, the loader's tables for it), which every C++ program shares."""
    counters = p.counters()
    with open("/proc/%d/smaps_rollup" % p.pid) as f:
        for line in f:
            if line.startswith("Private_Dirty:"):
                counters["private_dirty_kib"] = int(line.split()[1])
    runtime = 0
    in_runtime = False
    with open("/proc/%d/smaps" % p.pid) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and "-" in fields[0] and ":" in fields[3]:  # a mapping's head
                in_runtime = len(fields) >= 6 and any(n in fields[5] for n in CXX_RUNTIME)
            elif in_runtime and fields and fields[0] == "Rss:":
                runtime += int(fields[1])
    counters["runtime_kib"] = runtime
    return counters


def q4edit_session(q4, save, idle_s, esc_runs):
    out = {}
    with spawn(q4) as p:
        p.read_until_quiet(100, 5000)
        out["idle_bar"] = p.idle(idle_s)
        step(p, alt("e"), "Charakter Werte")
        out["idle_pulldown"] = p.idle(idle_s)
        out["down_pulldown"] = downs(p, 10)
        lat = [esc_latency(p)]
        for _ in range(esc_runs - 1):
            step(p, alt("e"), "Charakter Werte")
            lat.append(esc_latency(p))
        out["esc_ms"] = lat
        menu, downs_to_slot = first_character(save)
        step(p, menu)
        for _ in range(downs_to_slot):
            step(p, down_key(p))
        step(p, b"\r")
        step(p, alt("e"), "Waffen")
        step(p, b"w", "Liste")
        out["idle_editor"] = p.idle(idle_s)
        step(p, b"\t")
        out["down_listbox"] = downs(p, 10)
        out["esc_editor_ms"] = [esc_latency(p)]
        step(p, alt("d"), "Beenden")
        step(p, "ö".encode(), "Datei Öffnen")
        out["idle_filedialog"] = p.idle(idle_s)
        out["memory"] = memory(p)
    return out


def dialog_session(dlg, idle_s, esc_runs):
    out = {}
    with spawn(dlg) as p:
        p.read_until_quiet(100, 5000)
        out["idle_bar"] = p.idle(idle_s)
        out["down_pulldown"] = downs(p, 10)
        out["memory"] = memory(p)
    lat = []
    for _ in range(esc_runs):
        with spawn(dlg) as p:
            p.read_until_quiet(100, 5000)
            lat.append(esc_latency(p))
    out["esc_ms"] = lat
    return out


# -- the commands for scripts -------------------------------------------------------------------
def wall_ms(argv):
    """From spawning the program (output to /dev/null) until it is gone. posix_spawn
    (vfork and exec) keeps Python's own cost of starting a child small and alike for all."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
        t = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        os.waitpid(pid, 0)
        return (time.perf_counter() - t) * 1000
    finally:
        os.close(devnull)


def script_commands(q4edit, work, runs):
    """Wall times of export, show, diff, import and set beside od, which only reads the
    file and prints its bytes; interleaved, 50 runs each (or --runs, if more): steadier
    medians. The one-field import and set write each time: two values by turns."""
    other = os.path.join(work, "OTHER.SAV")
    shutil.copy(os.path.join(work, "DEMO.SAV"), other)
    with open(other, "r+b") as f:  # a few changed bytes, so that diff has something to say
        f.seek(0x3583)
        f.write(b"\x01\x02")
    demo = os.path.join(work, "DEMO.SAV")
    target = os.path.join(work, "TARGET.SAV")
    shutil.copy(demo, target)
    documents = []
    for gold in (1, 2):
        documents.append(os.path.join(work, "gold%d.json" % gold))
        with open(documents[-1], "w") as f:
            f.write('{"format": "q4edit/1", "partei": {"gold": %d}}' % gold)
    whole = os.path.join(work, "export.json")
    with open(whole, "wb") as f:
        f.write(subprocess.run([q4edit, "export", demo], check=True, capture_output=True).stdout)
    commands = {
        "od": [[shutil.which("od"), "-An", "-tx1", demo]],
        "export": [[q4edit, "export", demo]],
        "show": [[q4edit, "show", demo]],
        "diff": [[q4edit, "diff", demo, other]],
        "import": [[q4edit, "import", target, d] for d in documents],
        "import_export": [[q4edit, "import", demo, whole]],
        "set": [[q4edit, "set", target, "/partei/gold=%d" % g] for g in (3, 4)],
    }
    times = {name: [] for name in commands}
    for run in range(max(50, runs)):
        for name, argvs in commands.items():
            times[name].append(wall_ms(argvs[run % len(argvs)]))
    return times


# -- the table ---------------------------------------------------------------------------
def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def spread(values, unit="ms", digits=1):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    f = "%%.%df" % digits
    return (f + " %s (%s … %s)") % (statistics.median(values), unit, f % min(values), f % max(values))


def ratios(values, of, against):
    """Round by round, values ÷ against: median [least … most]."""
    pairs = [v / a for v, a in zip(values, against) if v is not None and a]
    if not pairs:
        return ""
    return "%.2f [%.2f … %.2f] × %s" % (statistics.median(pairs), min(pairs), max(pairs), of)


def ratio(value, of, against):
    return "%.2f × %s" % (value / against, of) if value is not None and against else ""


def verdict(ok):
    return "met" if ok else "**missed**"


def down_cell(moves):
    if not moves:
        return "n/a"
    worst = max(m["bytes"] / m["minimum"] for m in moves if m["minimum"])
    return "%d B (least %d B, %d cells; worst ratio %.2f)" % (
        med([m["bytes"] for m in moves]), med([m["minimum"] for m in moves]),
        med([m["cells"] for m in moves]), worst), worst


def idle_cell(idle):
    if not idle:
        return "n/a"
    return "%.2f ms CPU (%d ticks), %d wake-ups, %d B out" % (
        idle["cpu_ms"], idle["ticks"], idle["wakeups"], idle["bytes"])


def startup_rows(starts, runs):
    def stat(name, key):
        return [r.get(key) for r in starts[name]]  # by round, None where a run failed

    rows = []
    su = {n: stat(n, "startup_ms") for n in starts}
    q4, dl, fl = med(su["q4edit"]), med(su["dialog"]), med(su["floor"])
    rows.append(("start-up to the first complete screen, %d interleaved rounds" % runs,
                 spread(su["q4edit"], digits=2), spread(su["dialog"], digits=2),
                 spread(su["floor"], digits=2), "≤ 0.85 × dialog and ≤ floor + 1 ms (medians)",
                 verdict(None not in (q4, dl, fl) and q4 <= 0.85 * dl and q4 <= fl + 1.0),
                 ratios(su["q4edit"], "dialog", su["dialog"]) + "; "
                 + ratios(su["q4edit"], "floor", su["floor"])))
    by = {n: stat(n, "bytes") for n in starts}
    rows.append(("bytes of the first screen", "%d B" % med(by["q4edit"]), "%d B" % med(by["dialog"]),
                 "%d B" % med(by["floor"]), "", "",
                 ratio(med(by["q4edit"]), "dialog", med(by["dialog"])) + "; "
                 + ratio(med(by["q4edit"]), "floor", med(by["floor"]))))
    ex = {n: stat(n, "exit_ms") for n in starts}
    rows.append(("quit key until the process is gone (q4edit: \"^Beenden\")",
                 spread(ex["q4edit"], digits=2), spread(ex["dialog"], digits=2),
                 spread(ex["floor"], digits=2), "≤ dialog (medians)",
                 verdict(med(ex["q4edit"]) is not None and med(ex["q4edit"]) <= med(ex["dialog"])),
                 ratios(ex["q4edit"], "dialog", ex["dialog"]) + "; "
                 + ratios(ex["q4edit"], "floor", ex["floor"])))
    return rows


def session_rows(starts, q4s, dls, idle_s):
    rows = []
    cell_q4, worst_q4 = down_cell(q4s.get("down_pulldown"))
    cell_dl, _ = down_cell(dls.get("down_pulldown"))
    rows.append(("bytes per Down: \"^Editieren\" pull-down (dialog: its menu)", cell_q4, cell_dl, "",
                 "≤ 1.1 × least", verdict(worst_q4 <= 1.1), ""))
    cell_lb, worst_lb = down_cell(q4s.get("down_listbox"))
    rows.append(("bytes per Down: \"Attribut\" list box of \"^Waffen\"", cell_lb, "", "",
                 "≤ 1.1 × least", verdict(worst_lb <= 1.1), ""))
    esc_q4, esc_dl = q4s.get("esc_ms", []), dls.get("esc_ms", [])
    rows.append(("lone Esc until the screen changes", spread(esc_q4), spread(esc_dl), "",
                 "≤ 30 ms (median)", verdict(esc_q4 and None not in esc_q4 and med(esc_q4) <= 30),
                 ratio(med(esc_q4), "dialog", med(esc_dl))))
    esc_ed = q4s.get("esc_editor_ms", [])
    rows.append(("lone Esc in the weapon editor until it closes", spread(esc_ed), "", "",
                 "≤ 30 ms (median)", verdict(esc_ed and None not in esc_ed and med(esc_ed) <= 30), ""))
    floor_hwm = med([r["hwm_kib"] for r in starts["floor"]])
    q4m, dlm = q4s["memory"], dls["memory"]
    own = q4m["hwm_kib"] - q4m["runtime_kib"]
    dl_own = dlm["hwm_kib"] - dlm["runtime_kib"]
    rows.append(("peak resident memory (VmHWM at the end of the session)",
                 "%d KiB: %d KiB shared C++ runtime + %d KiB" % (q4m["hwm_kib"], q4m["runtime_kib"], own),
                 "%d KiB" % dlm["hwm_kib"] + (" (C++ runtime %d KiB)" % dlm["runtime_kib"]
                                             if dlm["runtime_kib"] else ""),
                 "%d KiB" % floor_hwm, "without the shared C++ runtime ≤ dialog",
                 verdict(own <= dl_own),
                 ratio(q4m["hwm_kib"], "dialog", dlm["hwm_kib"]) + " (without the runtime "
                 + ratio(own, "dialog", dl_own) + "); " + ratio(q4m["hwm_kib"], "floor", floor_hwm)))
    rows.append(("proportional memory (Pss: shared pages divided among their users)",
                 "%d KiB" % q4m["pss_kib"], "%d KiB" % dlm["pss_kib"], "", "", "",
                 ratio(q4m["pss_kib"], "dialog", dlm["pss_kib"])))
    rows.append(("private memory (Private_Dirty: heap, stack, written data)",
                 "%d KiB" % q4m["private_dirty_kib"], "%d KiB" % dlm["private_dirty_kib"], "",
                 "≤ dialog", verdict(q4m["private_dirty_kib"] <= dlm["private_dirty_kib"]),
                 ratio(q4m["private_dirty_kib"], "dialog", dlm["private_dirty_kib"])))
    for key, what in (("idle_bar", "menu bar, nothing open"), ("idle_pulldown", "menu bar, pull-down open"),
                      ("idle_editor", "weapon editor"), ("idle_filedialog", "file dialog")):
        q = q4s.get(key)
        ok = bool(q) and q["wakeups"] == 0 and q["bytes"] == 0
        rows.append(("%g s of waiting: %s" % (idle_s, what), idle_cell(q),
                     idle_cell(dls.get(key)) if key == "idle_bar" else "", "", "0 wake-ups", verdict(ok), ""))
    return rows


def file_dialog_rows(files):
    """Per size: opening beside ls, peak memory, and the keys (each ≤ 1 ms)."""
    rows = []
    smallest = min(files) if files else None
    key_names = (("key", "typed letter"), ("end", "End"), ("down", "Down"), ("tab", "Tab"),
                 ("letter", "list letter (CPU)"))

    def slowest(r):
        return max(med(r[k]) for k, _ in key_names)

    for size, r in sorted(files.items()):
        what = "file dialog, %s files on tmpfs" % format(size, ",")
        rows.append(("%s: \"Öffnen\" to the list shown, %d rounds" % (what, len(r["open"])),
                     spread(r["open"]), "", "ls > /dev/null: " + spread(r["ls"]),
                     "≤ 1.0 × ls (median of rounds)",
                     verdict(med([o / l for o, l in zip(r["open"], r["ls"]) if o is not None]) <= 1.0),
                     ratios(r["open"], "ls", r["ls"])))
        per_entry = ""
        if size != smallest:
            grown = med(r["hwm_kib"]) - med(files[smallest]["hwm_kib"])
            per_entry = "%.1f B per entry beyond %s files" % (grown * 1024 / (size - smallest),
                                                               format(smallest, ","))
        rows.append(("%s: peak resident memory with the dialog open" % what,
                     "%d KiB" % med(r["hwm_kib"]), "", "", "≤ 48 MB",
                     verdict(med(r["hwm_kib"]) <= 48 * 1024), per_entry))
        cells = ", ".join("%s %.2f" % (label, med(r[k])) for k, label in key_names)
        rows.append(("%s: a key until its update arrived (medians of %d each)" % (what, len(r["key"])),
                     cells + " ms", "", "", "each ≤ 1 ms", verdict(slowest(r) <= 1.0),
                     "" if size == smallest else ratio(slowest(r), format(smallest, ","),
                                                       slowest(files[smallest]))))
    return rows


def script_rows(scripts):
    rows = []
    od = med(scripts["od"])
    for name, what, factor in (("export", "q4edit export FILE > /dev/null", 1),
                               ("show", "q4edit show FILE > /dev/null", 1),
                               ("diff", "q4edit diff A B > /dev/null", 1),
                               ("import", "q4edit import FILE ONE-FIELD.json", 1),
                               ("set", "q4edit set FILE /partei/gold=N", 1),
                               ("import_export", "q4edit import FILE EXPORT.json", 1.5)):
        rows.append(("%s, %d runs" % (what, len(scripts[name])), spread(scripts[name], digits=2), "",
                     "od -An -tx1 FILE: " + spread(scripts["od"], digits=2),
                     "≤ od (median)" if factor == 1 else "≤ %g × od (median)" % factor,
                     verdict(med(scripts[name]) <= factor * od), ratios(scripts[name], "od", scripts["od"])))
    return rows


HEADER = ("measure", "q4edit", "dialog --menu", "floor (one_screen) or reference", "target", "",
          "ratios: median [range] of the rounds")


def table(rows):
    lines = ["| " + " | ".join(HEADER) + " |", "|" + "---|" * len(HEADER)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


# -- set-up -----------------------------------------------------------------------------
def prepare(build, work, q4edit=None):
    q4edit = q4edit or os.path.join(build, "q4edit")
    q4demo = os.path.join(build, "q4demo")
    for path in (q4edit, q4demo):
        if not os.access(path, os.X_OK):
            sys.exit("bench: %s is missing; build first (make build)" % path)
    if shutil.which("dialog") is None:
        sys.exit("bench: dialog is not installed (apt-get install dialog)")
    cc = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    floor = os.path.join(work, "one_screen")
    subprocess.run([cc, "-O2", "-o", floor, os.path.join(HERE, "one_screen.c")], check=True)
    save = os.path.join(work, "DEMO.SAV")
    subprocess.run([q4demo, save], check=True, capture_output=True)
    for name in ("SPIEL1.SAV", "spiel2.sav"):
        shutil.copy(save, os.path.join(work, name))
    entries = ["Charakter Werte", "Elementwiederstände", "Talente", "Sprüche", "Waffen", "Rüstungen",
               "Accessoires", "Verschiedenes", "Alter", "Treffer/Magiepunkte", "Gold", "Edelsteine",
               "Essen", "Schlüssel", "Gegenstände", "Beenden"]
    menu = []
    for i, e in enumerate(entries, 1):
        menu += [str(i), e]
    return {
        "q4edit": Subject("q4edit", [q4edit, save], work, [alt("d")], b"b", shown="Quorvandel  IV"),
        "dialog": Subject("dialog", ["dialog", "--menu", "Editieren", "0", "0", "0"] + menu, work, [], b"\r",
                          shown="Editieren"),
        "floor": Subject("floor", [floor], work, [], b"q", shown="Bench"),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--runs", type=int, default=25)
    ap.add_argument("--idle", type=float, default=5.0)
    ap.add_argument("--files", default=",".join(str(n) for n in file_dialog.SIZES),
                    help="file dialog directory sizes, comma-separated (empty: none)")
    ap.add_argument("--q4edit", help="measure this q4edit binary instead of BUILD/q4edit")
    ap.add_argument("--update-readme", action="store_true")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="q4bench-")
    try:
        subjects = prepare(os.path.abspath(args.build), work, args.q4edit and os.path.abspath(args.q4edit))
        os.sync()  # a binary written moments ago counts its pages as private dirty until then
        starts = {name: [] for name in subjects}
        for _ in range(args.runs):  # interleaved, so the machine's noise falls on all alike
            for name, subject in subjects.items():
                r = start_run(subject)
                if "error" in r:
                    sys.exit("bench: %s: %s" % (name, r["error"]))
                starts[name].append(r)
        q4s = q4edit_session(subjects["q4edit"], os.path.join(work, "DEMO.SAV"), args.idle, 7)
        dls = dialog_session(subjects["dialog"], args.idle, 3)
        sizes = tuple(int(n) for n in args.files.split(",") if n.strip())
        files = file_dialog.measure(subjects["q4edit"].argv[0], sizes=sizes) if sizes else {}
        scripts = script_commands(subjects["q4edit"].argv[0], work, args.runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    rows = (startup_rows(starts, args.runs) + session_rows(starts, q4s, dls, args.idle)
            + file_dialog_rows(files) + script_rows(scripts)
            + web.rows(os.path.abspath(args.build), len(HEADER)))
    text = table(rows)
    print(text)
    if args.update_readme:
        update_readme(text)


def update_readme(text):
    path = os.path.join(HERE, "README.md")
    begin, end = "<!-- table begin -->", "<!-- table end -->"
    readme = open(path, encoding="utf-8").read()
    a, b = readme.index(begin) + len(begin), readme.index(end)
    info = subprocess.run(["uname", "-srm"], capture_output=True, text=True).stdout.strip()
    stamp = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    note = "\n_Run %s on %s, %d CPUs._\n\n%s\n" % (stamp, info, os.cpu_count(), text)
    readme = readme[:a] + note + readme[b:]
    open(path, "w", encoding="utf-8").write(readme)


if __name__ == "__main__":
    main()
