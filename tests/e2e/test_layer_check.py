"""The include rules of tools/layers.txt: the tree keeps them, and tools/check_layers.py
fails, naming the file, the line and the rule, on a copy of the tree with one include
planted that breaks them.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402

CHECK = os.path.join(tmuxlib.SOURCE_DIR, "tools", "check_layers.py")
WORK = tempfile.mkdtemp(prefix="q4e2e-layers-")


def check(root):
    run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def copy_of_the_tree(name):
    root = os.path.join(WORK, name)
    shutil.copytree(os.path.join(tmuxlib.SOURCE_DIR, "src"), os.path.join(root, "src"))
    os.makedirs(os.path.join(root, "tools"))
    shutil.copy(os.path.join(tmuxlib.SOURCE_DIR, "tools", "layers.txt"), os.path.join(root, "tools"))
    return root


def plant(root, file, line):
    path = os.path.join(root, "src", file)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    with open(path, "w", encoding="utf-8") as f:
        f.write(line + "\n" + text)


def test_the_tree_keeps_every_rule():
    status, output = check(tmuxlib.SOURCE_DIR)
    assert status == 0, output
    assert "keep to tools/layers.txt" in output, output


# (file, planted first line, None when the rules allow it, else what the report says)
CASES = [
    ("editors/money.cpp", '#include "terminal/key_decoder.h"',
     'src/editors/money.cpp:1: includes "terminal/key_decoder.h", but editors may include only '
     "names, savegame, screen, toolkit"),
    ("cli/sheet.cpp", '#include "toolkit/toolkit.h"',
     'src/cli/sheet.cpp:1: includes "toolkit/toolkit.h", but cli may include only'),
    ("shell/app.h", '#include "terminal/terminal_curses.h"',
     'src/shell/app.h:1: includes "terminal/terminal_curses.h", but shell may include only'),
    ("screen/screen.h", '#include "platform/system_calls.h"',
     "but screen may include only no other folder"),
    ("savegame/saved_game.cpp", "#include <term.h>",
     "src/savegame/saved_game.cpp:1: includes <term.h>, which only terminal may include"),
    ("toolkit/dialog.cpp", "#include <sys/stat.h>", "which only platform may include"),
    ("web/page_terminal.cpp", '#include "terminal/key_decoder.h"', "but web may include only"),
    ("extra/thing.cpp", '#include "screen/screen.h"',
     'src/extra/thing.cpp: src/extra/ has no line "layer extra ..."'),
    # What the rules allow: a front end's main more than its folder, the browser the core.
    ("shell/main.cpp", '#include "terminal/key_decoder.h"', None),
    ("web/page_terminal.cpp", '#include "shell/app.h"', None),
    ("web/page_system_calls.cpp", "#include <unistd.h>", None),
    ("editors/money.cpp", '#include "money_helpers.h"', None),
]


def test_a_planted_include_that_breaks_a_rule_fails_the_check_and_says_why():
    for number, (file, line, report) in enumerate(CASES):
        root = copy_of_the_tree("case%d" % number)
        plant(root, file, line)
        status, output = check(root)
        if report is None:
            assert status == 0, "%s in %s: %s" % (line, file, output)
        else:
            assert status == 1, "%s in %s passed: %s" % (line, file, output)
            assert report in output, "%s in %s: %s" % (line, file, output)
            assert "FAILED: 1 include breaks the rules" in output, output


if __name__ == "__main__":
    try:
        tmuxlib.run_tests([
            test_the_tree_keeps_every_rule,
            test_a_planted_include_that_breaks_a_rule_fails_the_check_and_says_why,
        ])
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
