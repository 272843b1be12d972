# q4edit: build, run and test. See README.md.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8437
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 5
# Debian's python3-pyte belongs to the system interpreter
PYTHON     ?= $(shell test -x /usr/bin/python3 && echo /usr/bin/python3 || echo python3)
export BUILD ASAN_BUILD FUZZ_BUILD WEB_BUILD JOBS FUZZ_SECONDS

.PHONY: all build run test test-release test-web test-asan fuzz fuzz-smoke format-check demo check-deps \
        clean install package bench web web-site picture

all: build

check-deps:
	@./tools/check_deps.sh build

# The program alone: no GoogleTest needed. A build directory that make test set up
# keeps its tests; only the program's targets are built here.
build:
	@./tools/check_deps.sh build
	@./tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=Release -- -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target q4edit q4demo man_page example_game

demo: build
	@mkdir -p $(BUILD)/demo
	$(BUILD)/q4demo $(BUILD)/demo/DEMO.SAV

run: demo
	$(BUILD)/q4edit $(BUILD)/demo/DEMO.SAV

# Every stage runs even when one before it failed; one summary at the end.
test:
	@./tools/test_stages.sh release web asan fuzz format

test-release:
	@./tools/test_stages.sh release

test-asan:
	@./tools/test_stages.sh asan

# Needs the release build of test-release (the terminal side of the shared scenarios).
test-web:
	@./tools/test_stages.sh web

fuzz-smoke:
	@./tools/test_stages.sh fuzz

format-check:
	@./tools/test_stages.sh format

fuzz:
	@./tools/fuzz.sh $(FUZZ_BUILD) 120

# A .deb of the release build (apt-get install ./build/q4edit_*.deb).
package: build
	cd $(BUILD) && cpack -G DEB

# Start-up, bytes per key, Esc, exit, memory and idle wake-ups beside `dialog --menu`,
# and the web page's rows in headless Chromium (built first; without emscripten the
# rows say so); bench/README.md says how to read the table.
bench: build
	@if command -v emcmake >/dev/null 2>&1; then ./tools/build_web.sh $(WEB_BUILD) >/dev/null; fi
	$(PYTHON) bench/run.py --build $(BUILD)

# The picture at the top of the README, from the real program in tmux.
picture: build
	$(PYTHON) tools/screen_picture.py --build $(BUILD) docs/screen.svg

# The browser version: the site in $(WEB_BUILD)/site, served on this machine only.
web-site:
	@./tools/build_web.sh $(WEB_BUILD) >/dev/null

web: web-site
	@echo "q4edit im Browser: http://127.0.0.1:$(WEB_PORT)/ (Ende mit Strg+C)"
	cd $(WEB_BUILD)/site && $(PYTHON) -m http.server --bind 127.0.0.1 $(WEB_PORT)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
