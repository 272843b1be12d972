#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer and runs each for a few seconds.
# Usage: tools/fuzz.sh BUILD_DIR SECONDS
# Exit status: 0 no finding, 1 a finding or a failed build, 77 skipped (clang or
# libFuzzer missing; the last line names the package), 1 for that too under CI=true.
build=${1:-build-fuzz}
seconds=${2:-5}

skip() {
  if [ "$CI" = true ]; then
    echo "fuzz: FAILED: CI=true, and the fuzz runs may not be skipped: $1"
    exit 1
  fi
  echo "fuzz: SKIPPED: $1"
  exit 77
}

targets=$(ls fuzz/*.cpp 2>/dev/null)
[ -n "$targets" ] || { echo "fuzz: no fuzz targets"; exit 0; }
command -v clang++ >/dev/null 2>&1 ||
  skip "clang++ is not installed (apt-get install clang libclang-rt-14-dev)"
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long){return 0;}\n' > "$probe/p.cpp"
clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1 ||
  skip "clang++ has no libFuzzer (apt-get install libclang-rt-14-dev)"

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build "$build" -j "${JOBS:-4}" || { echo "fuzz: FAILED: the fuzz targets did not build"; exit 1; }
count=0
for t in $targets; do
  name=$(basename "$t" .cpp)
  mkdir -p "$build/corpus-$name"
  echo "fuzz: running $name for ${seconds}s"
  "$build/$name" -max_total_time="$seconds" -timeout=5 "$build/corpus-$name" 2>"$build/$name.log" || {
    tail -n 40 "$build/$name.log"; echo "fuzz: FAILED: $name found a fault (log: $build/$name.log)"; exit 1; }
  echo "fuzz: $name: $(grep -E '^Done [0-9]+ runs' "$build/$name.log" | tail -n 1), no finding"
  count=$((count + 1))
done
echo "fuzz: $count targets for ${seconds} s each, no finding"
