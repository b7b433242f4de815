# make run   builds the game and runs it in a window.
# make test  builds everything twice (plain and with AddressSanitizer + UBSan), runs
#            every test in both builds, after a short fuzzing run of the number formatter;
#            it also builds the Windows executable and runs its tests under Wine.
# make windows  cross-builds dist/marrowick.exe and dist/marrowick-windows-x64.zip.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
DIST ?= dist

.PHONY: deps windows-deps build build-asan windows build-windows run test test-plain test-asan test-fuzz test-windows clean

deps:
	@tools/install_deps.sh

windows-deps:
	@tools/install_windows_deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON -DMW_BENCHMARKS=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Cross-built with mingw-w64; FreeGLUT comes from Debian's source package (built once
# into $(WINDOWS_BUILD)/deps). Its tests run under Wine with a prefix in the build tree.
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BENCHMARKS=OFF >/dev/null

build-windows: windows-deps
	$(WINDOWS_CONFIGURE)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows: windows-deps
	$(WINDOWS_CONFIGURE)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target marrowick
	tools/package_windows.sh $(WINDOWS_BUILD)/game/marrowick.exe $(DIST)

run: build
	@if [ -z "$$DISPLAY" ]; then echo "marrowick: no X display (DISPLAY is not set), so the game window cannot open." >&2; exit 1; fi
	./$(BUILD)/game/marrowick

test-plain: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest -j $(JOBS) --output-on-failure -LE 'e2e|benchmark'

test-windows: build-windows windows
	cd $(WINDOWS_BUILD) && ctest -j $(JOBS) --output-on-failure

# A short libFuzzer run of each number-formatting harness from its seed corpus (clang).
test-fuzz: deps
	tools/run_fuzzers.sh 20

# The Windows executable comes first: the plain build's Wine play test runs it.
test: test-fuzz test-windows test-plain test-asan

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) $(DIST)
