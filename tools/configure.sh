#!/bin/sh
# Configures a build directory only when it needs it.
# Usage: tools/configure.sh DIR [-DNAME=VALUE ...] [-- -DNAME=VALUE ...]
# The settings before "--" must hold (cmake runs when the cache differs); those after
# it are defaults for a new directory only. A new directory gets Ninja when it is
# installed; an existing one keeps the generator it was made with, so installing
# ninja-build later does not break the next build.
dir=$1; shift
settings="" defaults=""
while [ $# -gt 0 ]; do
  [ "$1" = -- ] && { shift; defaults="$*"; break; }
  settings="$settings $1"; shift
done
cache="$dir/CMakeCache.txt"
if [ -f "$cache" ]; then
  for s in $settings; do
    name=${s#-D}; value=${name#*=}; name=${name%%=*}
    grep -q "^$name:[A-Z]*=$value\$" "$cache" || exec cmake -S . -B "$dir" $settings
  done
  exit 0
fi
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
exec cmake -S . -B "$dir" $generator $settings $defaults
