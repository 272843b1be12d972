#!/usr/bin/env python3
"""Checks every source file of src/ against the include rules of tools/layers.txt.

A file may include its own folder and the folders its layer's line names; a
system header with an "only" line only from the folders that line names. Each
break of a rule is one line on standard output; the exit status is 0 when the
tree keeps every rule and 1 when it does not (or a folder has no line).

Usage: tools/check_layers.py [ROOT]   (ROOT holds src/ and tools/layers.txt)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_rules(path):
    rights = {}  # "editors" or "shell/main.cpp" -> folders it may include
    only = {}  # system header (or prefix ending in "/") -> folders that may include it
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "layer" and len(words) >= 2:
            rights[words[1]] = set(words[2:])
        elif words[0] == "only" and len(words) >= 3:
            only[words[1]] = set(words[2:])
        else:
            raise SystemExit(f"layers: {path}:{number}: neither \"layer\" nor \"only\": {line}")
    return rights, only


def header_rule(header, only):
    for name, folders in only.items():
        if header == name or (name.endswith("/") and header.startswith(name)):
            return folders
    return None


def breaks(root):
    rights, only = read_rules(root / "tools" / "layers.txt")
    src = root / "src"
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    found = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".cpp", ".h") and p.is_file())
    for path in files:
        relative = path.relative_to(src).as_posix()
        layer = relative.split("/")[0]
        if layer not in rights:
            found.append(f"src/{relative}: src/{layer}/ has no line \"layer {layer} ...\"")
            continue
        allowed = rights.get(relative, rights[layer]) | {layer}
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, header = match.groups()
            if quote == '"' and "/" in header:
                folder = header.split("/")[0]
                if folder in folders and folder not in allowed:
                    may = ", ".join(sorted(allowed - {layer})) or "no other folder"
                    found.append(f"src/{relative}:{number}: includes \"{header}\", but {layer} "
                                 f"may include only {may}")
            elif quote == "<":
                holders = header_rule(header, only)
                if holders is not None and layer not in holders:
                    found.append(f"src/{relative}:{number}: includes <{header}>, which only "
                                 f"{', '.join(sorted(holders))} may include")
    return found, len(files)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found, count = breaks(root)
    for line in found:
        print(f"layers: {line}")
    if found:
        breaking = "include breaks" if len(found) == 1 else "includes break"
        print(f"layers: FAILED: {len(found)} {breaking} the rules of tools/layers.txt")
        return 1
    print(f"layers: {count} files of src/ keep to tools/layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
