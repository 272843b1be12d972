#!/usr/bin/env python3
"""The picture at the top of the README: the real program in tmux at 80 x 25 on
the demo saved game, once with the "Editieren" pull-down open and once in the
attributes editor, each screen as capture-pane -e shows it, drawn cell by cell
into one SVG file.

Usage: tools/screen_picture.py --build BUILD OUTPUT.svg   (make picture)
"""
import argparse
import os
import shutil
import sys
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

CELL_W, CELL_H = 9, 18  # pixels of one character cell
GAP = 24                # between the two screens
FONT = "DejaVu Sans Mono, Menlo, Consolas, monospace"

# The 16 colours of the VGA text screen, in ANSI order (red and blue swapped from PC order).
ANSI = ["000000", "AA0000", "00AA00", "AA5500", "0000AA", "AA00AA", "00AAAA", "AAAAAA",
        "555555", "FF5555", "55FF55", "FFFF55", "5555FF", "FF55FF", "55FFFF", "FFFFFF"]


def rgb_of(colour, default):
    """An SVG colour for a screenlib colour: ("ansi", n), ("256", n), ("rgb", (r, g, b)) or None."""
    if colour is None:
        return default
    kind, value = colour
    if kind == "rgb":
        return "#%02X%02X%02X" % value
    if kind == "ansi" or value < 16:
        return "#" + ANSI[value]
    if value >= 232:
        grey = 8 + 10 * (value - 232)
        return "#%02X%02X%02X" % (grey, grey, grey)
    value -= 16
    steps = [0, 95, 135, 175, 215, 255]
    return "#%02X%02X%02X" % (steps[value // 36], steps[value // 6 % 6], steps[value % 6])


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def screen_svg(rows, left):
    """SVG elements of one screen (rows of (char, Attr)) with its left edge at x = left."""
    out = []
    for r, cells in enumerate(rows):
        y = r * CELL_H
        c = 0
        while c < len(cells):  # runs of one look: a rectangle, then the text over it
            ch, a = cells[c]
            end = c
            while end < len(cells) and cells[end][1] == a:
                end += 1
            fg, bg = rgb_of(a.fg, "#AAAAAA"), rgb_of(a.bg, "#000000")
            if a.reverse:
                fg, bg = bg, fg
            out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                       % (left + c * CELL_W, y, (end - c) * CELL_W, CELL_H, bg))
            # Each character placed at its cell, blanks left out: no font or
            # viewer may move a column.
            shown = [k for k in range(c, end) if cells[k][0].strip()]
            if shown:
                text = "".join(cells[k][0] for k in shown)
                xs = " ".join(str(left + k * CELL_W) for k in shown)
                weight = ' font-weight="bold"' if a.bold else ""
                out.append('<text x="%s" y="%d" fill="%s"%s>%s</text>'
                           % (xs, y + CELL_H - 5, fg, weight, escape(text)))
            c = end
    return out


def whole_screen(session):
    """capture-pane -e with each line's trailing blanks kept (-N): they carry colours."""
    return session._tmux("capture-pane", "-p", "-e", "-N", "-t", "t").stdout


def padded(rows):
    """80 cells a row and 25 rows: tmux leaves out cells that were only erased in a
    colour; they have the look of the last cell before them, in an empty row that of
    the first cell of the row above (the desktop, where windows stand right)."""
    from screenlib import Attr

    out = []
    for cells in rows + [[]] * (25 - len(rows)):
        look = cells[-1][1] if cells else out[-1][0][1] if out else Attr()
        out.append(cells + [(" ", look)] * (80 - len(cells)))
    return out


def capture(build):
    from screenlib import parse_capture
    from tmuxlib import Session

    work = tempfile.mkdtemp(prefix="q4picture-")
    try:
        game = os.path.join(work, "DEMO.SAV")
        subprocess.run([os.path.join(build, "q4demo"), game], check=True, capture_output=True)
        screens = []
        # screen-256color has no erasing of characters, so every cell is written
        # and capture-pane gives each one with its colours.
        with Session("%s DEMO.SAV" % os.path.abspath(os.path.join(build, "q4edit")), cwd=work,
                     term="screen-256color") as s:
            s.wait_for("Quorvandel")
            s.send("M-p", "Enter")  # the first character
            s.wait_for("Person 1:")
            s.send("M-e", "Down")
            s.wait_for("Gegenst")
            time.sleep(0.3)
            screens.append(parse_capture(whole_screen(s)))
            s.send("Up", "Enter")  # "Charakter Werte"
            s.wait_for("Kraft")
            time.sleep(0.3)
            screens.append(parse_capture(whole_screen(s)))
            s.send("Escape")
        return [padded(rows[:25]) for rows in screens]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("output")
    args = parser.parse_args()
    screens = capture(args.build)
    width = 2 * 80 * CELL_W + GAP
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"'
             ' font-family="%s" font-size="15" xml:space="preserve">' % (width, 25 * CELL_H, width, 25 * CELL_H, FONT),
             '<title>q4edit: the Editieren menu, and the attributes editor</title>']
    for i, rows in enumerate(screens):
        parts += screen_svg(rows, i * (80 * CELL_W + GAP))
    parts.append("</svg>")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("\n".join(parts) + "\n")
    print("picture written: %s" % args.output)


if __name__ == "__main__":
    main()
