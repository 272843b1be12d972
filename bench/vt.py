"""A small terminal emulator: enough of xterm to follow what a curses program draws.

It keeps one grid of cells (character and attributes) and the cursor, so that the
bench can tell which cells a key press really changed and what the least output
for that change would be. Unknown sequences are consumed and ignored.
"""
import codecs

# The DEC special graphics set (ESC ( 0), as curses uses it for line drawing
# where the locale is not UTF-8.
DEC_GRAPHICS = {
    "j": "┘", "k": "┐", "l": "┌", "m": "└", "n": "┼", "q": "─", "t": "├", "u": "┤",
    "v": "┴", "w": "┬", "x": "│", "a": "▒", "`": "◆", "f": "°", "g": "±", "~": "·",
    "0": "█", "h": "▒", "y": "≤", "z": "≥", "{": "π", "|": "≠", "}": "£",
    ",": "<", "+": ">", ".": "v", "-": "^",
}

DEFAULT_ATTR = (None, None, False, False, False, False)  # fg, bg, bold, reverse, underline, blink


class Emulator:
    def __init__(self, cols=80, rows=25):
        self.cols, self.rows = cols, rows
        self.attr = DEFAULT_ATTR
        self.grid = [[(" ", DEFAULT_ATTR)] * cols for _ in range(rows)]
        self.row = self.col = 0
        self.cursor_visible = True
        self.alternate = False
        self.app_cursor = False  # DECCKM: the terminal sends ESC O A ... for the arrows
        self.g0_graphics = False
        self.g1_graphics = False
        self.shifted = False
        self.saved = (0, 0, DEFAULT_ATTR)
        self.top, self.bottom = 0, rows - 1
        self._decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self._pending = ""  # an unfinished escape sequence
        self._wrap_next = False

    # -- input -----------------------------------------------------------------
    def feed(self, data: bytes):
        text = self._pending + self._decoder.decode(data)
        self._pending = ""
        i, n = 0, len(text)
        while i < n:
            c = text[i]
            if c == "\x1b":
                end = self._escape(text, i)
                if end is None:
                    self._pending = text[i:]
                    return
                i = end
                continue
            self._control_or_print(c)
            i += 1

    def _control_or_print(self, c):
        if c == "\r":
            self.col, self._wrap_next = 0, False
        elif c == "\n" or c == "\x0b" or c == "\x0c":
            self._linefeed()
        elif c == "\b":
            self.col, self._wrap_next = max(0, self.col - 1), False
        elif c == "\t":
            self.col = min(self.cols - 1, (self.col // 8 + 1) * 8)
        elif c == "\x0e":
            self.shifted = True
        elif c == "\x0f":
            self.shifted = False
        elif c == "\x07" or ord(c) < 0x20 or c == "\x7f":
            pass
        else:
            self._print(c)

    def _print(self, c):
        graphics = self.g1_graphics if self.shifted else self.g0_graphics
        if graphics:
            c = DEC_GRAPHICS.get(c, c)
        if self._wrap_next:
            self.col = 0
            self._linefeed()
            self._wrap_next = False
        self.grid[self.row][self.col] = (c, self.attr)
        if self.col == self.cols - 1:
            self._wrap_next = True
        else:
            self.col += 1
        self._last_printed = c

    def _linefeed(self):
        self._wrap_next = False
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _blank(self):
        return (" ", (None, self.attr[1], False, False, False, False))

    def _scroll_up(self, count, top=None):
        top = self.top if top is None else top
        for _ in range(count):
            del self.grid[top]
            self.grid.insert(self.bottom, [self._blank()] * self.cols)

    def _scroll_down(self, count, top=None):
        top = self.top if top is None else top
        for _ in range(count):
            del self.grid[self.bottom]
            self.grid.insert(top, [self._blank()] * self.cols)

    # -- escape sequences --------------------------------------------------------
    def _escape(self, text, i):
        """Handles the sequence at text[i] (ESC); returns the index after it, None if cut off."""
        if i + 1 >= len(text):
            return None
        kind = text[i + 1]
        if kind == "[":
            j = i + 2
            while j < len(text) and not ("\x40" <= text[j] <= "\x7e"):
                j += 1
            if j >= len(text):
                return None
            self._csi(text[i + 2:j], text[j])
            return j + 1
        if kind == "]" or kind == "P" or kind == "_" or kind == "^":  # strings to BEL or ST
            j = i + 2
            while j < len(text):
                if text[j] == "\x07":
                    return j + 1
                if text[j] == "\x1b" and j + 1 < len(text) and text[j + 1] == "\\":
                    return j + 2
                j += 1
            return None
        if kind in "()*+":
            if i + 2 >= len(text):
                return None
            if kind == "(":
                self.g0_graphics = text[i + 2] == "0"
            elif kind == ")":
                self.g1_graphics = text[i + 2] == "0"
            return i + 3
        if kind == "7":
            self.saved = (self.row, self.col, self.attr)
        elif kind == "8":
            self.row, self.col, self.attr = self.saved
        elif kind == "M":  # reverse index
            if self.row == self.top:
                self._scroll_down(1)
            elif self.row > 0:
                self.row -= 1
        elif kind == "D":
            self._linefeed()
        elif kind == "E":
            self.col = 0
            self._linefeed()
        elif kind == "c":
            self.__init__(self.cols, self.rows)
        return i + 2  # ESC = , ESC > and the like change nothing we draw

    def _csi(self, params, final):
        private = params[:1] in ("?", ">", "=", "<")
        body = params[1:] if private else params
        args = []
        for p in body.replace(":", ";").split(";"):
            args.append(int(p) if p.isdigit() else 0)
        first = args[0] if args else 0
        n = max(1, first)
        self._wrap_next = False
        if private:
            if final in "hl":
                on = final == "h"
                for a in args:
                    if a == 25:
                        self.cursor_visible = on
                    elif a == 1:
                        self.app_cursor = on
                    elif a in (47, 1047, 1049):
                        if on != self.alternate:
                            self.alternate = on
                            if on and a == 1049:
                                self.saved = (self.row, self.col, self.attr)
                            self.grid = [[(" ", DEFAULT_ATTR)] * self.cols for _ in range(self.rows)]
                            if not on and a == 1049:
                                self.row, self.col, self.attr = self.saved
            return
        if final in "Hf":
            self.row = min(self.rows - 1, max(1, first) - 1)
            self.col = min(self.cols - 1, max(1, args[1] if len(args) > 1 else 1) - 1)
        elif final == "A":
            self.row = max(0, self.row - n)
        elif final in "Be":
            self.row = min(self.rows - 1, self.row + n)
        elif final in "Ca":
            self.col = min(self.cols - 1, self.col + n)
        elif final == "D":
            self.col = max(0, self.col - n)
        elif final == "E":
            self.row, self.col = min(self.rows - 1, self.row + n), 0
        elif final == "F":
            self.row, self.col = max(0, self.row - n), 0
        elif final in "G`":
            self.col = min(self.cols - 1, n - 1)
        elif final == "d":
            self.row = min(self.rows - 1, n - 1)
        elif final == "J":
            self._erase_display(first)
        elif final == "K":
            self._erase_line(first)
        elif final == "X":
            for c in range(self.col, min(self.cols, self.col + n)):
                self.grid[self.row][c] = self._blank()
        elif final == "b":  # repeat the last printed character
            last = getattr(self, "_last_printed", " ")
            for _ in range(n):
                self._print(last)
        elif final == "@":
            line = self.grid[self.row]
            self.grid[self.row] = (line[: self.col] + [self._blank()] * n + line[self.col:])[: self.cols]
        elif final == "P":
            line = self.grid[self.row]
            self.grid[self.row] = line[: self.col] + line[self.col + n:] + [self._blank()] * n
        elif final == "L":
            if self.top <= self.row <= self.bottom:
                self._scroll_down(n, self.row)
        elif final == "M":
            if self.top <= self.row <= self.bottom:
                self._scroll_up(n, self.row)
        elif final == "S":
            self._scroll_up(n)
        elif final == "T":
            self._scroll_down(n)
        elif final == "r":
            self.top = max(1, first) - 1
            self.bottom = (args[1] if len(args) > 1 and args[1] else self.rows) - 1
            self.row = self.col = 0
        elif final == "m":
            self._sgr(args if args else [0])

    def _erase_display(self, mode):
        rows = {0: range(self.row + 1, self.rows), 1: range(0, self.row)}.get(mode, range(self.rows))
        for r in rows:
            self.grid[r] = [self._blank()] * self.cols
        if mode in (0, 1):
            self._erase_line(mode)

    def _erase_line(self, mode):
        cols = {0: range(self.col, self.cols), 1: range(0, self.col + 1)}.get(mode, range(self.cols))
        for c in cols:
            self.grid[self.row][c] = self._blank()

    def _sgr(self, args):
        fg, bg, bold, reverse, underline, blink = self.attr
        i = 0
        while i < len(args):
            a = args[i]
            if a == 0:
                fg, bg, bold, reverse, underline, blink = DEFAULT_ATTR
            elif a == 1:
                bold = True
            elif a in (2, 22):
                bold = False if a == 22 else bold
            elif a == 4:
                underline = True
            elif a == 24:
                underline = False
            elif a == 5:
                blink = True
            elif a == 25:
                blink = False
            elif a == 7:
                reverse = True
            elif a == 27:
                reverse = False
            elif 30 <= a <= 37:
                fg = a - 30
            elif 40 <= a <= 47:
                bg = a - 40
            elif 90 <= a <= 97:
                fg = a - 90 + 8
            elif 100 <= a <= 107:
                bg = a - 100 + 8
            elif a == 39:
                fg = None
            elif a == 49:
                bg = None
            elif a in (38, 48) and i + 1 < len(args):
                if args[i + 1] == 5 and i + 2 < len(args):
                    value = args[i + 2]
                    i += 2
                elif args[i + 1] == 2 and i + 4 < len(args):
                    value = ("rgb",) + tuple(args[i + 2:i + 5])
                    i += 4
                else:
                    value = None
                if a == 38:
                    fg = value
                else:
                    bg = value
            i += 1
        self.attr = (fg, bg, bold, reverse, underline, blink)

    # -- reading ----------------------------------------------------------------
    def snapshot(self):
        """The cells, the cursor (row, col, shown) and the pen (attributes the next text gets)."""
        return [list(row) for row in self.grid], (self.row, self.col, self.cursor_visible), self.attr

    def text(self):
        return "\n".join("".join(c for c, _ in row) for row in self.grid)


def sgr_for(attr, pen):
    """The shortest SGR that turns pen into attr (empty when equal)."""
    if attr == pen:
        return ""
    fg, bg, bold, reverse, underline, blink = attr
    parts = []
    if pen is None or any(old and not new for old, new in zip(pen[2:], attr[2:])):
        parts.append("0")  # an attribute must go off: start from nothing
        pen = DEFAULT_ATTR
    flags = ((bold, pen[2], "1"), (underline, pen[4], "4"), (blink, pen[5], "5"), (reverse, pen[3], "7"))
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

    Both are Emulator.snapshot() results; the pen and the cursor are taken as the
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
