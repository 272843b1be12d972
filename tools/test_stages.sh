#!/bin/sh
# The stages of make test. Every stage named runs, even after one failed; one summary
# of all of them comes at the end, and the exit status is 1 if any failed.
# A stage or test that cannot run here (a missing package) counts as skipped, and
# under CI=true as failed: CI must never pass on a skip.
# Usage: tools/test_stages.sh STAGE... (release web asan fuzz format)
BUILD=${BUILD:-build}
ASAN_BUILD=${ASAN_BUILD:-build-asan}
FUZZ_BUILD=${FUZZ_BUILD:-build-fuzz}
WEB_BUILD=${WEB_BUILD:-build-web}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
FUZZ_SECONDS=${FUZZ_SECONDS:-5}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
summary=""
failed=0

# The processes still running a program of build directory DIR, as "pid command".
left_running() {
  root=$(cd "$1" && pwd)/
  for p in /proc/[0-9]*; do
    # 2>/dev/null first: a process may end between the glob and the read
    cmd=$(tr '\0' ' ' 2>/dev/null <"$p/cmdline") || continue
    exe=$(readlink "$p/exe" 2>/dev/null)
    case "$exe $cmd" in *"$root"*) echo "${p#/proc/} $cmd" ;; esac
  done
}

# Runs a command with its output shown as it comes and kept in $log; sets status.
logged() {
  { "$@"; echo $? >"$logs/status"; } 2>&1 | tee "$log"
  status=$(cat "$logs/status")
}

# ctest in DIR with the remaining arguments; sets result and detail from its output.
run_ctest() {
  dir=$1; shift
  log="$logs/ctest.log"
  logged ctest --test-dir "$dir" --output-on-failure -j "$JOBS" "$@"
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  skipped=$(sed -n 's/.*Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*/\1/p' "$log" | tr '\n' ' ')
  nskipped=$(echo $skipped | wc -w)
  left=$(left_running "$dir")
  if [ -n "$left" ]; then  # tests must end what they start; end them, and say so
    echo "$left" | while read -r pid _; do kill -KILL "$pid" 2>/dev/null; done
    notes="$(echo "$left" | sed 's/^/             left running: /')
"
  fi
  failures=$(sed -n '/^The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \(.*\)$/\1/p' "$log")
  [ -n "$failures" ] && notes="$notes$(echo "$failures" | sed 's/^/             failed: /')
"
  # One line for each skipped test, as for each failed one, and below it why, from
  # its output (ctest shows the output of failures only): a test may skip several cases.
  for name in $skipped; do
    notes="$notes             skipped: $name
"
    why=$(awk '
      $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == t { on = 1; next }
      on && /^<end of output>/ { exit }
      on && after { print "               " $0; after = 0 }
      on && /SKIPPED/ && !/^\[  SKIPPED \]/ { print "               " $0 }
      on && /: Skipped$/ { after = 1 }' t="$name" "$dir/Testing/Temporary/LastTest.log")
    [ -n "$why" ] && notes="$notes$why
"
  done
  detail="${total:-?} tests, $nskipped skipped"
  if [ "$status" -ne 0 ]; then
    result=failed
    if [ -n "$failures" ]; then
      detail="$(echo "$failures" | grep -c .) of ${total:-?} tests failed, $nskipped skipped"
    else
      detail="ctest ended with status $status"
    fi
  elif [ "$nskipped" -gt 0 ]; then
    result=skipped
  else
    result=passed
  fi
  if [ -n "$left" ]; then
    result=failed detail="$detail; $(echo "$left" | wc -l) processes of the tests were left running"
  fi
}

stage_release() {
  title="release build, all tests"
  $deps_ok || { result=failed detail="packages missing (see above)"; return; }
  ./tools/configure.sh "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON &&
    cmake --build "$BUILD" -j "$JOBS" ||
    { result=failed detail="the build failed"; return; }
  run_ctest "$BUILD"
}

stage_asan() {
  title="AddressSanitizer and UBSan build, all but end-to-end tests"
  $deps_ok || { result=failed detail="packages missing (see above)"; return; }
  ./tools/configure.sh "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=Debug -DQ4_SANITIZE=ON -DBUILD_TESTING=ON &&
    cmake --build "$ASAN_BUILD" -j "$JOBS" ||
    { result=failed detail="the build failed"; return; }
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  run_ctest "$ASAN_BUILD" -E '^e2e_'
  unset ASAN_OPTIONS UBSAN_OPTIONS
}

# A script that exits 0 (passed), 77 (skipped, its last line says why) or else (failed).
run_script() {
  log="$logs/script.log"
  logged "$@"
  # its last line, without the "name: FAILED:" the summary says already
  detail=$(tail -n 1 "$log" | sed -E 's/^[a-z]+: ((FAILED|SKIPPED): )?//')
  case $status in
    0) result=passed ;;
    77) result=skipped ;;
    *) result=failed ;;
  esac
}

# The web page, built into $WEB_BUILD, in headless Chromium; the terminal side of
# its scenarios comes from the release build. Every process the tests start
# carries a mark in its environment, so one left running is found and ended.
stage_web() {
  title="web page in headless Chromium"
  $deps_ok || { result=failed detail="packages missing (see above)"; return; }
  [ -x "$BUILD/programs/scenario_screens" ] ||
    { result=failed detail="needs the release build with tests ($BUILD): run the release stage first"; return; }
  if ! command -v emcmake >/dev/null 2>&1; then
    result=skipped detail="emcmake is not installed (apt-get install emscripten)"; return
  fi
  ./tools/build_web.sh "$WEB_BUILD" || { result=failed detail="the page's build failed"; return; }
  mark="Q4_WEB_TESTS=$$"
  python=python3; [ -x /usr/bin/python3 ] && python=/usr/bin/python3  # Debian's selenium
  run_script env "$mark" Q4_BUILD_DIR="$BUILD" Q4_WEB_SITE="$WEB_BUILD/site" \
    "$python" tests/web/test_browser.py
  left=""
  for p in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qx "$mark" &&
      left="$left${p#/proc/} $(tr '\0' ' ' 2>/dev/null <"$p/cmdline")
"
  done
  if [ -n "$left" ]; then
    printf '%s' "$left" | while read -r pid _; do kill -KILL "$pid" 2>/dev/null; done
    notes="$(printf '%s' "$left" | sed 's/^/             left running: /')
"
    result=failed detail="$detail; $(printf '%s' "$left" | grep -c .) processes were left running"
  fi
}

stage_fuzz() {
  title="fuzz smoke (${FUZZ_SECONDS} s a target)"
  CI= run_script ./tools/fuzz.sh "$FUZZ_BUILD" "$FUZZ_SECONDS"
}

stage_format() {
  title="format of the C++ sources"
  CI= run_script ./tools/check_format.sh
}

deps_ok=true
./tools/check_deps.sh stages || deps_ok=false  # what CI must not skip, the stages judge
if [ "$(id -u)" != 0 ]; then
  if [ "$CI" = true ]; then then_what="fail the run (CI=true)"; else then_what="be reported as skipped"; fi
  echo "q4edit: note: running as uid $(id -u): the cases that only root may run (an immutable file," \
    "a link owned by another user) will $then_what; make test as root runs them all" >&2
fi
for stage in "$@"; do
  case $stage in
    release | web | asan | fuzz | format) ;;
    *) echo "usage: $0 STAGE... (release web asan fuzz format)" >&2; exit 2 ;;
  esac
  echo "== $stage"
  notes=""
  "stage_$stage"
  if [ "$result" = skipped ] && [ "$CI" = true ]; then
    result=failed detail="CI=true, and nothing may be skipped: $detail"
  fi
  [ "$result" = failed ] && failed=1
  case $result in
    passed) mark="passed " ;; skipped) mark="SKIPPED" ;; *) mark="FAILED " ;;
  esac
  summary="$summary$(printf '  %s  %-58s %s' "$mark" "$title" "$detail")
$notes"
done
echo
echo "make test: summary"
printf '%s' "$summary"
exit $failed
