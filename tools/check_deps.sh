#!/bin/sh
# Names the Debian packages of tools/packages.txt that this machine lacks, and the
# line that installs them.
#
#   check_deps.sh [build]     what make needs; fails when a build package is missing
#   check_deps.sh test        what make test needs; a missing "skip" package is a note
#                             (its tests report skipped), a failure under CI=true
#   check_deps.sh stages      as test, but a missing "skip" package stays a note under
#                             CI=true too (saying that its tests will fail): the stages judge
#   check_deps.sh --names     every package of the list, one line
#   check_deps.sh --missing   the packages of the list that are not installed, one line
#   check_deps.sh --readme F  checks that F's package table and install line match the list
here=$(dirname "$0")
list="$here/packages.txt"

# "name kind" for every package, comments and blank lines dropped.
entries() { sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$list" | awk '{ print $1, $2 }'; }
names() { entries | awk '{ print $1 }' | tr '\n' ' ' | sed 's/ $//'; }
names_of() { entries | awk -v k="$1" '$2 == k { print $1 }'; }

installed() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing_of() {
  out=""
  for p in "$@"; do installed "$p" || out="$out $p"; done
  echo "${out# }"
}

install_line() {
  if [ "$(id -u)" = 0 ]; then echo "apt-get install $*"; else echo "sudo apt-get install $*"; fi
}

check_readme() {
  readme=$1 ok=0
  line="apt-get install $(names)"
  grep -qF -- "$line" "$readme" || { echo "$readme: lacks the install line: $line" >&2; ok=1; }
  for p in $(names); do
    grep -q "^| \`$p\`" "$readme" || { echo "$readme: the package table lacks $p" >&2; ok=1; }
  done
  for p in $(sed -n 's/^| `\([a-z0-9.+-]*\)` |.*/\1/p' "$readme"); do
    entries | awk '{ print $1 }' | grep -qx -- "$p" ||
      { echo "$readme: the package table names $p, which $list does not hold" >&2; ok=1; }
  done
  return $ok
}

case "${1:-build}" in
  --names) names; exit 0 ;;
  --readme) check_readme "$2"; exit $? ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "q4edit: cannot check the packages without dpkg-query (not Debian?); needed: $(names)" >&2
  [ "$1" = --missing ] && exit 1
  exit 0
fi

case "${1:-build}" in
  --missing) missing_of $(names); exit 0 ;;
  build) required=$(names_of build) optional="" ;;
  test | stages) required="$(names_of build) $(names_of test)" optional=$(names_of skip) ;;
  *) echo "usage: $0 [build|test|stages|--names|--missing|--readme FILE]" >&2; exit 2 ;;
esac

need=$(missing_of $required)
if [ -n "$need" ]; then
  echo "q4edit: missing Debian packages: $need" >&2
  echo "q4edit: install them with: $(install_line $need)" >&2
  exit 1
fi
lack=$(missing_of $optional)
if [ -n "$lack" ]; then
  if [ "$CI" = true ] && [ "$1" = test ]; then
    echo "q4edit: CI=true and packages are missing, whose tests would be skipped: $lack" >&2
    echo "q4edit: install them with: $(install_line $lack)" >&2
    exit 1
  fi
  if [ "$CI" = true ]; then
    echo "q4edit: note: the tests that need these packages will fail the run (CI=true): $lack" >&2
  else
    echo "q4edit: note: the tests that need these packages will be reported as skipped: $lack" >&2
  fi
  echo "q4edit: note: install them with: $(install_line $lack)" >&2
fi
exit 0
