"""One table of scenarios, played by both front ends: the same keys go to the
terminal program (tests/programs/scenario_screens, the real shell on a scripted
terminal) and to the web page, and at every checkpoint the two screens (text,
attributes, cursor) must be equal.

A scenario names the saved game it starts with (given at start-up to the terminal
program, picked through the file input of the page) and its steps: keys and mouse
input ("Enter", "Alt+P", "type:25", "click:6,5", "paste:123", as weblib.Browser.send
knows them) and checkpoints
("=name" alone, or ("=name", "text the screen must show")).
"""
import json
import os
import subprocess

import weblib

DEMO = "DEMO.SAV"
SHORT = "KURZ.SAV"  # 100 bytes: too short to be a saved game


class Scenario:
    def __init__(self, name, game, steps):
        self.name, self.game, self.steps = name, game, steps

    def checkpoints(self):
        """(name, text it must show or None), in order."""
        for step in self.steps:
            if isinstance(step, tuple):
                yield step[0][1:], step[1]
            elif step.startswith("="):
                yield step[1:], None

    def step_names(self):
        """The steps as the terminal program takes them (checkpoints as "=name")."""
        return [s[0] if isinstance(s, tuple) else s for s in self.steps]


SCENARIOS = [
    Scenario("start screen and menu keys", None, [
        ("=start", "Quorvandel  IV    Datei    Person 1-10    Person 11-20    Editieren"),
        "F10", ("=F10 opens the bar", "Speichern"),
        "Esc", "=Esc closes the pull-down",
        "Alt+D", ("=Alt+D opens Datei", "Beenden"),
        "Right", ("=Right: the roster menu", "Person 1-10"),
        "Esc", "Esc", "=bar left",
    ]),
    Scenario("character values typed and stored", DEMO, [
        ("=opened", DEMO),
        "Alt+P", ("=roster", "Siegfried"),
        "Enter", "Alt+E", ("=Editieren", "Charakter Werte"),
        "type:c", ("=Charakter Werte", "Charactereigenschaften"),
        "type:25", ("=typed", "Kraft                    25   /  9"),
        "Tab", ("=next field", "Intellekt"),
        "Alt+O", "Alt+E", "type:c", ("=stored", "Kraft                     25  /  9"),
        "Esc", ("=closed", "Person 1: Siegfried"),
        "Alt+D", "type:s", ("=saved", "Person 1: Siegfried"),
    ]),
    Scenario("editing keys in a number field", DEMO, [
        "Alt+P", "Enter", "Alt+E", "type:c", "Down", "Down",
        "End", "Backspace", "type:8", ("=End, Backspace, typed", "Persönlichkeit            18  /  16"),
        "Home", "Delete", "=Home, Delete",
        "Right", "Insert", "type:1", "=Right, Insert, typed",
        "Up", "type:300", "Enter", ("=Enter keeps it in range", "Intellekt                 255 /  11"),
        "Esc", "=cancelled",
    ]),
    Scenario("check list of skills", DEMO, [
        "Alt+P", "Enter", "Alt+E", "type:t", ("=Talente", "[ ] Diebstahl"),
        "Space", ("=marked", "[X] Diebstahl"),
        "Down", "Down", "Space", ("=third marked", "[X] Astrologe"),
        "Tab", "End", "Space", "=last of the second list",
        "Shift+Tab", "=back to the first list",
        "Tab", "type:tü", "=type-ahead with an umlaut",
        "Space", ("=Türenfinden marked", "[X] Türenfinden"),
    ]),
    Scenario("mouse: click, double click, wheel", DEMO, [
        "Alt+P", "Enter", "Alt+E", "type:t", "click:6,5", ("=click marks", "[X] Diebstahl"),
        "click:17,35", "=click on Ok",
        "Alt+E", "type:w", "Tab", "wheel-down:9,12", ("=wheel scrolls", "1  █  Leder"),
        "dblclick:10,12", ("=double click chooses", "Eisen           Lang Schwert"),
        "Esc", "=closed",
    ]),
    Scenario("item editor with type-ahead", DEMO, [
        "Alt+P", "Enter", "Alt+E", "type:w", ("=Waffen", "Lang Schwert"),
        "Tab", ("=Attribut list", "Silber"),
        "type:st", ("=typed st", "Stahl"),
        "Down", ("=Down", "Gold"),
        "Home", "=Home", "End", "=End", "PgUp", "=PgUp",
        "Esc", "=closed",
    ]),
    Scenario("pasting goes only into the focused field", DEMO, [
        "paste:42", ("=ignored at the menu bar", "Quorvandel  IV"),
        "Alt+P", "Enter", "Alt+E", "type:c", "paste:123", ("=pasted", "Kraft                    123  /  9"),
        "Tab", "paste:7\n8", ("=line ends dropped", "Intellekt                78   /  11"),
        "Alt+O", "Alt+E", "type:t", "Tab", "paste:tü", ("=never keys in a list", "[ ] Bergsteiger"),
        "Esc", "=closed",
    ]),
    Scenario("a file too short is refused", SHORT, [
        ("=refused", "Die Datei ist zu kurz"),
        "Enter", ("=after the message", "Quorvandel  IV"),
    ]),
]


def write_game(directory, name):
    """Writes the scenario's saved game into directory; returns its path."""
    path = os.path.join(directory, name)
    if name == SHORT:
        demo = weblib.tmuxlib.write_demo_game(os.path.join(directory, "full.tmp"))
        with open(demo, "rb") as f, open(path, "wb") as out:
            out.write(f.read(100))
        os.remove(demo)
    else:
        weblib.tmuxlib.write_demo_game(path)
    return path


def terminal_screens(scenario, directory):
    """{checkpoint: screen} of the terminal program, run in directory (which holds the game)."""
    program = os.path.abspath(os.path.join(weblib.BUILD_DIR, "programs", "scenario_screens"))
    argv = [program] + (["--open", scenario.game] if scenario.game else []) + scenario.step_names()
    done = subprocess.run(argv, cwd=directory, capture_output=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError("scenario_screens failed (%d): %s" % (done.returncode,
                                                                   done.stderr.decode(errors="replace")))
    return {c["name"]: c for c in json.loads(done.stdout)["checkpoints"]}


def browser_screens(browser, scenario, directory):
    """{checkpoint: screen} of the page, with the same saved game and keys."""
    browser.load()
    if scenario.game:
        browser.pick_file(os.path.join(directory, scenario.game))
    shots, pending = {}, []
    for step in scenario.step_names():
        if step.startswith("="):
            if pending:
                browser.send(*pending)
                pending = []
            shots[step[1:]] = as_opened_by_name(browser.screen(), scenario.game)
        else:
            pending.append(step)
    if pending:
        browser.send(*pending)
    return shots


# The page keeps a picked file in a folder of its own and names it by its absolute
# path (that stays right once the user picks a folder); the terminal program opens
# it by name. Where the page shows "/Spiele/NAME", the terminal shows NAME and
# as many more blanks.
PICKED_FOLDER = "/Spiele/"


def as_opened_by_name(screen, name):
    """The page's screen with "/Spiele/NAME" written as NAME and blanks after it."""
    if not name:
        return screen
    path = [ord(c) for c in PICKED_FOLDER + name]
    out = dict(screen, rows=list(screen["rows"]), bytes=[list(r) for r in screen["bytes"]])
    for row, cells in enumerate(out["bytes"]):
        for col in range(len(cells) - len(path) + 1):
            if cells[col:col + len(path)] == path:
                cells[col:col + len(path)] = path[len(PICKED_FOLDER):] + [32] * len(PICKED_FOLDER)
                text = out["rows"][row]
                out["rows"][row] = text[:col] + name + " " * len(PICKED_FOLDER) + text[col + len(path):]
    return out


def differences(terminal, browser):
    """What differs between two screens, readable; empty when they are equal."""
    out = []
    for row in range(25):
        for col in range(80):
            t = (terminal["bytes"][row][col], terminal["attrs"][row][col])
            b = (browser["bytes"][row][col], browser["attrs"][row][col])
            if t != b:
                out.append("row %d col %d: terminal %r 0x%02X, browser %r 0x%02X" % (
                    row + 1, col + 1, terminal["rows"][row][col], t[1],
                    browser["rows"][row][col] if len(browser["rows"][row]) > col else "?", b[1]))
    if terminal["cursor"] != browser["cursor"]:
        out.append("cursor: terminal %s, browser %s" % (terminal["cursor"], browser["cursor"]))
    return out
