# q4edit: build, run and test. See README.md.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
FUZZ_SECONDS ?= 5

.PHONY: all build run test test-release test-asan fuzz fuzz-smoke demo check-deps clean install bench

all: build

check-deps:
	@./tools/check_deps.sh

$(BUILD)/build.ninja $(BUILD)/Makefile:
	@./tools/check_deps.sh
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

build: | $(BUILD)/$(if $(CMAKE_GEN),build.ninja,Makefile)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@mkdir -p $(BUILD)/demo
	$(BUILD)/q4demo $(BUILD)/demo/DEMO.SAV

run: demo
	$(BUILD)/q4edit $(BUILD)/demo/DEMO.SAV

test: test-release test-asan fuzz-smoke

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	@./tools/check_deps.sh
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQ4_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E '^e2e_'

# Fuzz targets need clang's libFuzzer; without it they are reported as skipped.
fuzz-smoke:
	@./tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz:
	@./tools/fuzz.sh $(FUZZ_BUILD) 120

# Start-up, bytes per key, Esc, exit, memory and idle wake-ups beside `dialog --menu`
# (apt-get install dialog); bench/README.md says how to read the table.
bench: build
	python3 bench/run.py --build $(BUILD)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
