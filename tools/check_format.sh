#!/bin/sh
# Checks every C++ source against the project's .clang-format (changes nothing).
# Exit status: 0 all formatted, 1 a file is not (they are listed, with the command
# that formats them), 77 clang-format is missing (1 under CI=true).
if ! command -v clang-format >/dev/null 2>&1; then
  why="clang-format is not installed (apt-get install clang-format)"
  [ "$CI" = true ] && { echo "format: FAILED: CI=true, and the check may not be skipped: $why"; exit 1; }
  echo "format: SKIPPED: $why"
  exit 77
fi
# The tracked sources; a copy without git: the sources of the tree, build directories left out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
else
  files=$(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \
    -o -name '*.cc' -o -name '*.c' \) -print | sed 's|^\./||' | sort)
fi
bad=""
for f in $files; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
done
if [ -n "$bad" ]; then
  echo "format: FAILED: not as .clang-format wants (clang-format -i fixes them):$bad"
  exit 1
fi
echo "format: $(echo $files | wc -w) files follow .clang-format"
