"""Reads `tmux capture-pane -e` output into cells with attributes, and the pane's modes.

tmux writes each line of the pane with the SGR sequences of its cells; this turns
them back into (character, attributes) per cell, so tests can compare how two
screen areas look (a highlighted menu entry against its neighbour, say).
"""
import re

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


class Attr:
    """What a cell looks like: colours (None = the terminal's default) and flags."""

    __slots__ = ("fg", "bg", "bold", "reverse", "underline", "blink", "dim")

    def __init__(self):
        self.fg = self.bg = None
        self.bold = self.reverse = self.underline = self.blink = self.dim = False

    def copy(self):
        a = Attr()
        for k in Attr.__slots__:
            setattr(a, k, getattr(self, k))
        return a

    def key(self):
        return tuple(getattr(self, k) for k in Attr.__slots__)

    def __eq__(self, other):
        return self.key() == other.key()

    def __hash__(self):
        return hash(self.key())

    def __repr__(self):
        return "Attr(%s)" % ", ".join("%s=%r" % (k, getattr(self, k)) for k in Attr.__slots__
                                      if getattr(self, k) not in (None, False))


def _apply(attr, params):
    codes = [int(p) if p else 0 for p in params.replace(":", ";").split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            attr = Attr()
        elif c == 1:
            attr.bold = True
        elif c == 2:
            attr.dim = True
        elif c == 22:
            attr.bold = attr.dim = False
        elif c == 4:
            attr.underline = True
        elif c == 24:
            attr.underline = False
        elif c == 5:
            attr.blink = True
        elif c == 25:
            attr.blink = False
        elif c == 7:
            attr.reverse = True
        elif c == 27:
            attr.reverse = False
        elif 30 <= c <= 37:
            attr.fg = ("ansi", c - 30)
        elif 90 <= c <= 97:
            attr.fg = ("ansi", c - 90 + 8)
        elif 40 <= c <= 47:
            attr.bg = ("ansi", c - 40)
        elif 100 <= c <= 107:
            attr.bg = ("ansi", c - 100 + 8)
        elif c == 39:
            attr.fg = None
        elif c == 49:
            attr.bg = None
        elif c in (38, 48):
            value = None
            if i + 2 < len(codes) and codes[i + 1] == 5:
                value = ("256", codes[i + 2])
                i += 2
            elif i + 4 < len(codes) and codes[i + 1] == 2:
                value = ("rgb", tuple(codes[i + 2:i + 5]))
                i += 4
            if c == 38:
                attr.fg = value
            else:
                attr.bg = value
        i += 1
    return attr


def parse_capture(text):
    """Lines of capture-pane -e output -> list of rows, each a list of (char, Attr)."""
    rows = []
    attr = Attr()
    for line in text.split("\n"):
        cells = []
        pos = 0
        for m in SGR.finditer(line):
            for ch in line[pos:m.start()]:
                cells.append((ch, attr))
            attr = _apply(attr.copy(), m.group(1))
            pos = m.end()
        for ch in line[pos:]:
            if ch != "\x1b":
                cells.append((ch, attr))
        rows.append(cells)
    return rows


def cells_of(session):
    return parse_capture(session.screen_with_attributes())


def attrs_of_text(rows, needle):
    """The attributes of the cells of the first occurrence of needle (None if absent)."""
    for cells in rows:
        line = "".join(c for c, _ in cells)
        at = line.find(needle)
        if at >= 0:
            return [a for _, a in cells[at:at + len(needle)]]
    return None


def pane_flags(session, *names):
    """tmux format flags of the pane, e.g. alternate_on, cursor_flag, mouse_any_flag."""
    fmt = "\t".join("#{%s}" % n for n in names)
    out = session._tmux("display-message", "-p", "-t", "t", fmt).stdout.rstrip("\n")
    return dict(zip(names, out.split("\t")))
