# The front door: make, make run, make test, make install, make package.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The sanitizer pass runs once with each compiler: each sees faults the
# other does not.
SANITIZE_CXX ?= g++ clang++
CMAKEFLAGS ?=
# The longest any one test may run, in seconds, before ctest ends it as
# failed: a hang is a failure, not a stalled run. Sanitizer builds and the
# emulator run slower.
TEST_TIMEOUT ?= 600
SLOW_TEST_TIMEOUT ?= 1800
# How long each fuzz target runs, and with which seed (none: a new one).
FUZZ_SECONDS ?= 60
FUZZ_SEED ?=
# CI treats warnings as errors.
ifneq ($(CI),)
CMAKEFLAGS += -DSPHTURN_WERROR=ON
endif
# Ninja where the machine has it: quicker, and quiet about directories.
GENERATOR ?= $(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles)
CONFIGURE = cmake -S . -G "$(GENERATOR)" $(CMAKEFLAGS)

.PHONY: all build configure run test test-sanitize bench install package fuzz fuzz-program \
        windows package-windows test-windows aarch64 test-aarch64 web serve-web test-web clean

all: build

configure:
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The programs, then the dialogue: the tests and benchmarks are not needed
# to run them.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target sphturn sphtab sphplot
	$(BUILD)/sphturn

test: build
	@if [ -f $(BUILD)/NO-TESTS ]; then cat $(BUILD)/NO-TESTS >&2; exit 1; fi
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT)

test-sanitize:
	@set -e; for cxx in $(SANITIZE_CXX); do \
	    dir=$(BUILD)-sanitize-$$cxx; \
	    $(CONFIGURE) -B $$dir -DCMAKE_CXX_COMPILER=$$cxx -DCMAKE_BUILD_TYPE=Debug -DSPHTURN_SANITIZE=ON; \
	    cmake --build $$dir -j $(JOBS); \
	    (cd $$dir && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	        ctest --output-on-failure -j $(JOBS) --timeout $(SLOW_TEST_TIMEOUT) -LE nosanitize); \
	done

# The formatter's costs beside the C library's, then the whole program
# against a plain fprintf program, and sphplot's largest drawing; each
# prints its figures. (The page's: bench/web_bench.py, after make web.)
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target sphturn sphtab sphplot sphturn_bench plainrows floorwrite
	$(BUILD)/bench/sphturn_bench
	python3 bench/process_bench.py $(BUILD)/sphturn $(BUILD)/bench/plainrows $(BUILD)/bench/floorwrite
	python3 bench/plot_bench.py $(BUILD)/sphplot $(BUILD)/sphtab

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# sphturn_<version>_<arch>.deb and a .tar.gz of the same files, in $(BUILD).
package: build
	cd $(BUILD) && cpack

# Windows: sphturn.exe cross-compiled with mingw-w64, static; its zip; and
# its tests under wine against the Linux build's bytes.
WINBUILD ?= $(BUILD)-windows
MINGW_CXX = x86_64-w64-mingw32-g++-posix
windows:
	@command -v $(MINGW_CXX) >/dev/null || { echo "make windows needs the mingw-w64 cross compiler: apt-get install g++-mingw-w64-x86-64"; exit 1; }
	$(CONFIGURE) -B $(WINBUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(WINBUILD) -j $(JOBS)

# sphturn-<version>-win64.zip in $(WINBUILD): a folder of that name with the
# three programs, README.txt and LICENSE.
package-windows: windows
	cd $(WINBUILD) && cpack -G ZIP

test-windows: build windows
	@command -v wine >/dev/null || { echo "make test-windows needs wine: apt-get install wine wine64"; exit 1; }
	python3 tests/windows/wine_test.py $(BUILD) $(WINBUILD) $(CURDIR)

# 64-bit ARM Linux: cross-compiled, and every test run under qemu-user,
# with the job table's reports compared to this machine's build.
ARMBUILD ?= $(BUILD)-aarch64
aarch64:
	@command -v aarch64-linux-gnu-g++ >/dev/null || { echo "make aarch64 needs the cross compiler: apt-get install g++-aarch64-linux-gnu"; exit 1; }
	$(CONFIGURE) -B $(ARMBUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPHTURN_NATIVE_SPHTURN=$(CURDIR)/$(BUILD)/sphturn
	cmake --build $(ARMBUILD) -j $(JOBS)

test-aarch64: build aarch64
	@command -v qemu-aarch64 >/dev/null || { echo "make test-aarch64 needs qemu-user: apt-get install qemu-user"; exit 1; }
	cd $(ARMBUILD) && ctest --output-on-failure -j $(JOBS) --timeout $(SLOW_TEST_TIMEOUT)

# Each libFuzzer target for FUZZ_SECONDS, from its seeds in the project and
# what earlier runs found. A crash, a sanitizer report or a model mismatch
# fails it, and leaves the input in $(BUILD)-fuzz/.
FUZZ_TARGETS = fmt_fuzz valueio_fuzz input_fuzz scan_fuzz fastfixed_fuzz sphtab_fuzz
fuzz:
	$(CONFIGURE) -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DSPHTURN_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	    mkdir -p $(BUILD)-fuzz/corpus/$$t; \
	    echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	    $(BUILD)-fuzz/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) $(if $(FUZZ_SEED),-seed=$(FUZZ_SEED)) \
	        -artifact_prefix=$(BUILD)-fuzz/$$t- -print_final_stats=1 \
	        $(BUILD)-fuzz/corpus/$$t tests/fuzz/corpus/$$t 2>$(BUILD)-fuzz/$$t.log \
	        || { tail -40 $(BUILD)-fuzz/$$t.log; exit 1; }; \
	    grep -E "^stat::number_of_executed_units" $(BUILD)-fuzz/$$t.log; \
	done

# The whole program under AFL++, its standard input fuzzed, in a scratch
# folder, for FUZZ_SECONDS; findings under $(BUILD)-afl/findings.
fuzz-program:
	@command -v afl-clang-fast++ >/dev/null || { echo "fuzz-program needs AFL++: apt-get install afl++"; exit 1; }
	$(CONFIGURE) -B $(BUILD)-afl -DCMAKE_CXX_COMPILER=afl-clang-fast++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DBUILD_TESTING=OFF
	cmake --build $(BUILD)-afl -j $(JOBS) --target sphturn
	@scratch=$$(mktemp -d); cd $$scratch && \
	    AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1 \
	    afl-fuzz -i $(CURDIR)/tests/fuzz/corpus/program -o $(CURDIR)/$(BUILD)-afl/findings \
	        -V $(FUZZ_SECONDS) -- $(CURDIR)/$(BUILD)-afl/sphturn; \
	    status=$$?; rm -rf $$scratch; exit $$status

# The page: the engine compiled to WebAssembly with Debian's emscripten,
# into $(BUILD)/web with the page's own files. emcc finds its helper
# modules in Debian's node folder.
WASMBUILD ?= $(BUILD)-wasm
WEBDIR = $(CURDIR)/$(BUILD)/web
WEBPORT ?= 8000
EMENV = NODE_PATH=/usr/share/nodejs
web:
	@command -v emcmake >/dev/null || { echo "make web needs emscripten: apt-get install emscripten"; exit 1; }
	$(EMENV) emcmake cmake -S . -G "$(GENERATOR)" -B $(WASMBUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DBUILD_TESTING=OFF -DSPHTURN_WEB_DIR=$(WEBDIR)
	$(EMENV) cmake --build $(WASMBUILD) -j $(JOBS) --target web

# The page on this machine only; see the README for a phone on the same
# network or a static web host.
serve-web: web
	@echo "The page is at http://127.0.0.1:$(WEBPORT)/ (Ctrl-C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEBDIR) $(WEBPORT)

# The page in headless Chromium driven by Selenium, against sphtab's own
# reports and CSV, in an order of its own each run (SPHTURN_WEB_SEED
# repeats one); axe-core, its accessibility checks, from npm as
# tests/web/package-lock.json pins it.
test-web: build web
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	/usr/bin/python3 tests/web/web_test.py $(WEBDIR) $(BUILD)/sphtab $(CURDIR)

clean:
	rm -rf $(BUILD) $(BUILD)-*
