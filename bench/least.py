"""What a screen update costs at the least, in bytes, on an xterm-like terminal.

The bench compares what a program wrote for a key with this estimate for the same
change of the screen (screen.py tells the cells before and after).
"""
from screen import DEFAULT_ATTR


def sgr_for(attr, pen):
    """The shortest SGR that turns pen into attr (empty when equal)."""
    if attr == pen:
        return ""
    fg, bg, bold, reverse, underline = attr
    parts = []
    if pen is None or any(old and not new for old, new in zip(pen[2:], attr[2:])):
        parts.append("0")  # an attribute must go off: start from nothing
        pen = DEFAULT_ATTR
    flags = ((bold, pen[2], "1"), (underline, pen[4], "4"), (reverse, pen[3], "7"))
    for on, old, code in flags:
        if on and not old:
            parts.append(code)
    for value, old, base in ((fg, pen[0], 30), (bg, pen[1], 40)):
        if value == old:
            continue
        if value is None:
            parts.append(str(base + 9))
        elif isinstance(value, tuple):
            parts.append("%d;2;%d;%d;%d" % ((base + 8,) + value[1:]))
        elif value < 8:
            parts.append(str(base + value))
        elif value < 16:
            parts.append(str(base + 60 + value - 8))
        else:
            parts.append("%d;5;%d" % (base + 8, value))
    return "\x1b[" + ";".join(parts) + "m"


def cursor_move(row, col, at=None):
    """The shortest of the usual ways to move the cursor from at (None: unknown) to (row, col)."""
    if at == (row, col):
        return ""
    ways = ["\x1b[%d;%dH" % (row + 1, col + 1)]
    if at is not None:
        r, c = at
        if r == row:
            ways += ["\x1b[%dG" % (col + 1), "\x1b[%dC" % (col - c) if col > c else "\x1b[%dD" % (c - col)]
            if col == 0:
                ways.append("\r")
            if col == c - 1:
                ways.append("\b")
        if c == col:
            ways += ["\x1b[%dd" % (row + 1), "\x1b[%dB" % (row - r) if row > r else "\x1b[%dA" % (r - row)]
            if row == r + 1:
                ways.append("\n")
        if col == 0 and row == r + 1:
            ways.append("\r\n")
    return min(ways, key=len)


def minimum_update_bytes(before, after):
    """The least output that turns screen `before` into `after`.

    Both are Terminal.snapshot() results; the pen and the cursor are taken as the
    terminal holds them before the update. For every run of changed cells: the
    cursor move (the shortest of the usual ones), the colour changes and the text;
    a gap of unchanged cells between two runs on a row is rewritten where that is
    cheaper than a move. A visible cursor left elsewhere costs one more move.
    """
    grid_a, (row_a0, col_a0, vis_a), pen = before
    grid_b, (crow, ccol, vis_b), _ = after
    total = 0
    at = (row_a0, col_a0)
    for r, (row_a, row_b) in enumerate(zip(grid_a, grid_b)):
        changed = [c for c in range(len(row_b)) if row_a[c] != row_b[c]]
        if not changed:
            continue
        for c in range(changed[0], changed[-1] + 1):
            if row_a[c] == row_b[c]:
                continue
            if at != (r, c):
                move = len(cursor_move(r, c, at))
                if at[0] == r and at[1] < c:
                    rewrite, gap_pen = 0, pen
                    for ch, a in row_b[at[1]:c]:
                        rewrite += len(sgr_for(a, gap_pen)) + len(ch.encode())
                        gap_pen = a
                    if rewrite < move:
                        move, pen = rewrite, gap_pen
                total += move
            ch, a = row_b[c]
            total += len(sgr_for(a, pen)) + len(ch.encode())
            pen = a
            at = (r, c + 1)
    if vis_b and at != (crow, ccol):
        total += len(cursor_move(crow, ccol, at))
    if vis_a != vis_b:
        total += len("\x1b[?25l")
    return total


def changed_cells(before, after):
    return sum(1 for ra, rb in zip(before[0], after[0]) for a, b in zip(ra, rb) if a != b)
