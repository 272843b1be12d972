"""The README as a newcomer follows it: its examples, run as written in a fresh
folder, print what it says they print; its picture is what the program shows.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

from tmuxlib import (BUILD_DIR, Q4DEMO, SOURCE_DIR, missing_program, require, require_tmux, run_tests,
                     work_directory)

README = os.path.join(SOURCE_DIR, "README.md")
MARK = "<!-- example: a test runs this block in a fresh folder -->"


def example_blocks():
    """The shell blocks the README marks as examples, in order, as lists of lines."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    blocks = re.findall(re.escape(MARK) + r"\n```sh\n(.*?)^```$", text, re.M | re.S)
    assert len(blocks) >= 2, "the README marks no examples"
    return [block.splitlines() for block in blocks]


def steps(lines):
    """(command, expected output lines): a "# " line right after a command is what it prints."""
    out = []
    for line in lines:
        if line.startswith("# ") and out:
            out[-1][1].append(line[2:])
        elif line.strip():
            out.append((line, []))
    return out


def programs_of(command):
    """The programs a command line runs, other than q4edit and the shell's own."""
    lexer = shlex.shlex(command, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    tokens = list(lexer)
    words = [w for i, w in enumerate(tokens) if i == 0 or tokens[i - 1] in ("|", "&&", ";")]
    return [w for w in words if w not in ("q4edit", "cp", "echo", "cat")]


def test_the_examples_run_as_written_in_a_fresh_folder():
    folder = work_directory("q4e2e-readme-")
    # What `make demo` leaves there, as the README says; q4edit from the PATH.
    os.makedirs(os.path.join(folder, "build", "demo"))
    subprocess.run([Q4DEMO, os.path.join(folder, "build", "demo", "DEMO.SAV")], check=True,
                   capture_output=True)
    env = dict(os.environ, PATH="%s:%s" % (os.path.abspath(BUILD_DIR), os.environ["PATH"]),
               LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for block in example_blocks():
        for command, expected in steps(block):
            for program in programs_of(command):  # jq, say, is a "skip" package
                require(missing_program(program, program))
            done = subprocess.run(["sh", "-c", command], cwd=folder, env=env, capture_output=True,
                                  text=True, timeout=30)
            differ = shlex.split(command)[:2] == ["q4edit", "diff"] and done.returncode == 1
            assert done.returncode == 0 or differ, "%s: status %d\n%s" % (command, done.returncode, done.stderr)
            assert done.stderr == "", "%s:\n%s" % (command, done.stderr)
            if expected:
                assert done.stdout.splitlines() == expected, "%s printed:\n%s" % (command, done.stdout)
    assert os.path.getsize(os.path.join(folder, "party.json")) > 0


def test_the_picture_is_what_the_program_shows_now():
    require_tmux()
    with tempfile.NamedTemporaryFile(suffix=".svg") as fresh:
        subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "tools", "screen_picture.py"), "--build", BUILD_DIR,
                        fresh.name], check=True, capture_output=True, timeout=60)
        with open(os.path.join(SOURCE_DIR, "docs", "screen.svg"), encoding="utf-8") as f:
            committed = f.read()
        assert fresh.read().decode("utf-8") == committed, "docs/screen.svg is stale: make picture remakes it"


if __name__ == "__main__":
    run_tests([
        test_the_examples_run_as_written_in_a_fresh_folder,
        test_the_picture_is_what_the_program_shows_now,
    ])
