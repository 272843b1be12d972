#!/bin/sh
# Tells the user, in plain words, which system package is missing.
missing=""
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
command -v c++ >/dev/null 2>&1 || command -v g++ >/dev/null 2>&1 || missing="$missing g++"
[ -f /usr/include/ncursesw/curses.h ] || [ -f /usr/include/curses.h ] || missing="$missing libncurses-dev"
[ -f /usr/include/gtest/gtest.h ] || [ -d /usr/src/googletest ] || missing="$missing libgtest-dev"
if [ -n "$missing" ]; then
  echo "q4edit: missing system packages:$missing" >&2
  echo "On Debian or Ubuntu install them with: sudo apt-get install$missing" >&2
  exit 1
fi
command -v tmux >/dev/null 2>&1 || echo "q4edit: note: tmux is not installed; the end-to-end tests will be skipped (sudo apt-get install tmux)" >&2
exit 0
