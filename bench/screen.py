"""The terminal the bench's programs draw on: Debian's pyte, following their output
cell by cell, so the bench knows which cells a key really changed.

Two things pyte keeps differently from the terminal the least-bytes estimate
(least.py) is priced for, and they are kept as that terminal does:
- colours: pyte folds the bright colours (SGR 90-97, 100-107) into bold and stores
  256-colour indexes as RGB; here a cell keeps the colour index the program sent,
  since what an update costs depends on the sequence that selects it;
- erasing (EL, ED, ECH): pyte fills with the whole pen; xterm fills with blanks in
  the current background colour only (bce);
- line drawing: pyte ignores ESC ( 0 and SO/SI on a UTF-8 stream; xterm draws the
  DEC line-drawing set there too, and curses programs use it (dialog does).
"""
import pyte

DEFAULT_ATTR = (None, None, False, False, False)  # fg, bg, bold, reverse, underline
APP_CURSOR = 1 << 5  # DECCKM, as pyte stores a private mode: the arrows send ESC O A ...


def _colours(codes, fg, bg, bold):
    """fg, bg (None, or a colour index 0-255, or ("rgb", r, g, b)) and bold after an SGR."""
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg, bg, bold = None, None, False
        elif c == 1:
            bold = True
        elif c == 22:
            bold = False
        elif 30 <= c <= 37 or 90 <= c <= 97:
            fg = c - 30 if c < 90 else c - 90 + 8
        elif 40 <= c <= 47 or 100 <= c <= 107:
            bg = c - 40 if c < 100 else c - 100 + 8
        elif c == 39:
            fg = None
        elif c == 49:
            bg = None
        elif c in (38, 48):
            value, used = None, 0
            if i + 2 < len(codes) and codes[i + 1] == 5:
                value, used = codes[i + 2], 2
            elif i + 4 < len(codes) and codes[i + 1] == 2:
                value, used = ("rgb",) + tuple(codes[i + 2:i + 5]), 4
            if c == 38:
                fg = value
            else:
                bg = value
            i += used
        i += 1
    return fg, bg, bold


class _Screen(pyte.Screen):
    def select_graphic_rendition(self, *codes):
        pen = self.cursor.attrs
        fg, bg, bold = _colours(list(codes) or [0], pen.fg, pen.bg, pen.bold)
        super().select_graphic_rendition(*codes)
        self.cursor.attrs = self.cursor.attrs._replace(fg=fg, bg=bg, bold=bold)

    def set_margins(self, *args, **kwargs):
        # CSI ? Pm r restores private modes (curses sends it at exit), sets no margins;
        # pyte would hand it to the margins and fail on the private flag
        if not kwargs.get("private"):
            super().set_margins(*args)

    def _erase_with_background(self, erase, *args, **kwargs):
        pen = self.cursor.attrs
        self.cursor.attrs = self.default_char._replace(bg=pen.bg)
        erase(*args, **kwargs)
        self.cursor.attrs = pen

    def erase_characters(self, *args, **kwargs):
        self._erase_with_background(super().erase_characters, *args, **kwargs)

    def erase_in_line(self, *args, **kwargs):
        self._erase_with_background(super().erase_in_line, *args, **kwargs)

    def erase_in_display(self, *args, **kwargs):
        self._erase_with_background(super().erase_in_display, *args, **kwargs)


class _Stream(pyte.ByteStream):
    """UTF-8 decoded here, so that pyte's parser honours the character sets."""

    def __init__(self, screen):
        super().__init__(screen)
        self.use_utf8 = False

    def feed(self, data):
        pyte.Stream.feed(self, self.utf8_decoder.decode(data))


def _attr(char):
    fg = None if char.fg == "default" else char.fg
    bg = None if char.bg == "default" else char.bg
    return (fg, bg, char.bold, char.reverse, char.underscore)


class Terminal:
    """A screen of cols x rows that output is fed to."""

    def __init__(self, cols=80, rows=25):
        self.cols, self.rows = cols, rows
        self._screen = _Screen(cols, rows)
        self._stream = _Stream(self._screen)

    def feed(self, data: bytes):
        self._stream.feed(data)

    @property
    def app_cursor(self):
        return APP_CURSOR in self._screen.mode

    def snapshot(self):
        """The cells as (character, attributes), the cursor (row, col, shown) and the pen."""
        s = self._screen
        grid = [[(s.buffer[y][x].data or " ", _attr(s.buffer[y][x])) for x in range(self.cols)]
                for y in range(self.rows)]
        # pyte parks the cursor one beyond the last column until the next character wraps
        cursor = (s.cursor.y, min(s.cursor.x, self.cols - 1), not s.cursor.hidden)
        return grid, cursor, _attr(s.cursor.attrs)

    def text(self):
        return "\n".join(self._screen.display)
