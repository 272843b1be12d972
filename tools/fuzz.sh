#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer and runs each for a few seconds.
# Usage: tools/fuzz.sh BUILD_DIR SECONDS
build=${1:-build-fuzz}
seconds=${2:-5}
targets=$(ls fuzz/*.cpp 2>/dev/null)
if [ -z "$targets" ]; then
  echo "fuzz: no fuzz targets"
  exit 0
fi
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: SKIPPED: clang++ is not installed (sudo apt-get install clang libclang-rt-14-dev)"
  exit 0
fi
probe=$(mktemp -d)
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long){return 0;}\n' > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  rm -rf "$probe"
  echo "fuzz: SKIPPED: clang++ has no libFuzzer (sudo apt-get install libclang-rt-14-dev)"
  exit 0
fi
rm -rf "$probe"
set -e
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-4}"
for t in $targets; do
  name=$(basename "$t" .cpp)
  mkdir -p "$build/corpus-$name"
  echo "fuzz: running $name for ${seconds}s"
  "$build/$name" -max_total_time="$seconds" -timeout=5 "$build/corpus-$name" 2>"$build/$name.log" || {
    tail -n 40 "$build/$name.log"; echo "fuzz: $name FOUND A FAULT"; exit 1; }
  echo "fuzz: $name: $(grep -E '^Done [0-9]+ runs' "$build/$name.log" | tail -n 1), no finding"
done
