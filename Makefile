# make run   builds the game alone and runs it in a window (ARGS=--terminal or ARGS=--plain:
#            in this terminal).
# make test  builds everything twice (plain and with AddressSanitizer + UBSan), runs
#            every test in both builds, after a short run of each fuzz harness; it also
#            builds the Windows executable and runs its tests under Wine.
#            Benchmarks are not tests: make bench runs them, one at a time.
# make check the edit loop: the plain build's unit tests and headless play tests only.
# Tests carry labels (unit, play, cli, e2e, text, wine, fuzz, package, web, benchmark):
# cd build && ctest -L play.
# make install PREFIX=/usr/local  installs the game for players (see README, Installing).
# make package builds the Debian package into dist/.
# make windows  cross-builds dist/marrowick.exe, dist/marrowick-text.exe and
#               dist/marrowick-windows-x64.zip.
# make web      builds the browser page into dist/web and dist/marrowick-web.zip;
# make serve-web serves it on http://127.0.0.1:8023/ with the headers it needs.
JOBS ?= $(shell nproc)
# Tests run two to a core: many of them spend most of their time waiting (on a window, a
# terminal, a browser, Wine or the game's own clock), and one per core left a third of the
# machine idle.
TEST_JOBS ?= $(shell echo $$(( 2 * $$(nproc) )))
BUILD ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
WEB_BUILD ?= build-web
WEB_PORT ?= 8023
DIST ?= dist
PREFIX ?= /usr/local

.PHONY: deps windows-deps web-deps build build-game build-asan windows build-windows web serve-web run test \
        test-plain test-asan test-fuzz test-windows test-web check bench clean install package \
        suite-windows suite-plain suite-web suite-asan

deps:
	@tools/install/install_deps.sh

windows-deps:
	@tools/install/install_windows_deps.sh

web-deps:
	@tools/install/install_web_deps.sh

# BUILD_NICE runs the builds at a lower priority (make test sets it: its builds run while
# a suite runs, and give way to it).
BUILD_NICE ?=

build: deps
	$(BUILD_NICE) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	$(BUILD_NICE) cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	$(BUILD_NICE) cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON -DMW_BENCHMARKS=OFF >/dev/null
	$(BUILD_NICE) cmake --build $(ASAN_BUILD) -j $(JOBS)

# Cross-built with mingw-w64; FreeGLUT comes from Debian's source package (built once
# into $(WINDOWS_BUILD)/deps). Its tests run under Wine with a prefix in the build tree.
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BENCHMARKS=OFF >/dev/null

build-windows: windows-deps
	$(BUILD_NICE) $(WINDOWS_CONFIGURE)
	$(BUILD_NICE) cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows: windows-deps
	$(BUILD_NICE) $(WINDOWS_CONFIGURE)
	$(BUILD_NICE) cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target marrowick marrowick-text
	$(BUILD_NICE) tools/packaging/package_windows.sh $(WINDOWS_BUILD)/game/marrowick.exe $(DIST) \
	  $(WINDOWS_BUILD)/deps/freeglut-source/src

# Both configure and build the Windows tree: where both are asked for, one after the other.
ifneq ($(filter build-windows test-windows,$(MAKECMDGOALS)),)
windows: | build-windows
endif

# Debian's emscripten in a build tree of its own; the page's files and the program into
# dist/web, the same into dist/marrowick-web.zip.
web: web-deps
	JOBS=$(JOBS) $(BUILD_NICE) tools/packaging/build_web.sh $(WEB_BUILD) $(DIST)

serve-web: web
	tools/run/serve_web.py --port $(WEB_PORT) $(DIST)/web

# make run builds the game alone (not the tests, benchmarks and tools of make build), then
# starts it; ARGS= passes it arguments: make run ARGS=--terminal plays in this terminal.
ARGS ?=
build-game: deps
	$(BUILD_NICE) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	$(BUILD_NICE) cmake --build $(BUILD) -j $(JOBS) --target marrowick

run: build-game
	@tools/run/run_game.sh ./$(BUILD)/game/marrowick $(ARGS)

PLAIN_SUITE = cd $(BUILD) && ctest -j $(TEST_JOBS) --output-on-failure -LE 'benchmark|web'
test-plain: build
	$(PLAIN_SUITE)

check: build
	cd $(BUILD) && ctest -j $(TEST_JOBS) --output-on-failure -L '^(unit|play)$$'

ASAN_SUITE = cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest -j $(TEST_JOBS) --output-on-failure -LE 'e2e|benchmark|web'
test-asan: build-asan
	$(ASAN_SUITE)

WINDOWS_SUITE = cd $(WINDOWS_BUILD) && ctest -j $(TEST_JOBS) --output-on-failure
test-windows: build-windows windows
	$(WINDOWS_SUITE)

# A short libFuzzer run of each fuzz harness from its seed corpus (clang).
test-fuzz: deps
	tools/fuzz/run_fuzzers.sh 20

# The browser build's number tests under Node.js, then the page played in Debian's
# chromium, headless (label web in the plain build).
WEB_SUITE = (cd $(WEB_BUILD) && ctest -j $(TEST_JOBS) --output-on-failure) && \
	  cd $(BUILD) && ctest -j $(JOBS) --output-on-failure -L web
test-web: build web
	$(WEB_SUITE)

# make test: what needs installing is installed first, one install at a time. Then the
# fuzz harnesses and the four suites run one after another, each alone at full priority
# (a fuzz harness fuzzes for a span of wall-clock time, on a core of its own; many tests
# wait on a window, a terminal, a browser, Wine or the game's clock). The builds run beside
# them at the lowest priority, in the order the suites need them, taking the time the
# suites leave idle. Each job's output is shown whole once it has ended.
test:
	$(MAKE) deps windows-deps web-deps
	$(MAKE) -j 2 --output-sync=target BUILD_NICE="nice -n 19" WINDOWS_FIRST=1 test-fuzz \
	  build-windows windows suite-windows build suite-plain web suite-web build-asan suite-asan

# The first suite is the Windows one: its build starts beside the fuzz harnesses, and the
# plain build takes the fuzzers' place once they are done, so the plain suite finds its
# build ready when the Windows suite ends (built at the lowest priority behind a running
# suite, it kept the plain suite waiting for minutes; the two builds now share the machine
# for a while instead). The browser and ASan builds follow the Windows one.
ifeq ($(WINDOWS_FIRST),1)
web build-asan: | windows
endif

suite-windows: build-windows windows | test-fuzz
	$(WINDOWS_SUITE)
# The plain build's Wine tests play the Windows executable (run alone, test-plain skips
# them where it is missing).
suite-plain: build windows | suite-windows
	$(PLAIN_SUITE)
suite-web: build web | suite-plain
	$(WEB_SUITE)
suite-asan: build-asan | suite-web
	$(ASAN_SUITE)

# A prefix that cannot be written is refused before anything is copied.
install: build
	cmake --install $(BUILD) --prefix "$$(realpath -m -- "$(PREFIX)")"

package: build
	rm -rf $(BUILD)/package
	cd $(BUILD) && cpack -G DEB -B package
	mkdir -p dist
	rm -f dist/marrowick_*.deb
	cp $(BUILD)/package/marrowick_*.deb dist/

# Each benchmark alone on the machine, so that none measures another.
bench: build
	cd $(BUILD) && ctest -j 1 --output-on-failure -L benchmark

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) $(DIST)
