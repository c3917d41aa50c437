# The front door: make, make run, make test, make install, make package.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The sanitizer pass runs once with each compiler: each sees faults the
# other does not.
SANITIZE_CXX ?= g++ clang++
CMAKEFLAGS ?=
# CI treats warnings as errors.
ifneq ($(CI),)
CMAKEFLAGS += -DSPHTURN_WERROR=ON
endif
# Ninja where the machine has it: quicker, and quiet about directories.
GENERATOR ?= $(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles)
CONFIGURE = cmake -S . -G "$(GENERATOR)" $(CMAKEFLAGS)

.PHONY: all build configure run test test-sanitize bench install package clean

all: build

configure:
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: the tests and benchmarks are not needed to run it.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target sphturn
	$(BUILD)/sphturn

test: build
	@if [ -f $(BUILD)/NO-TESTS ]; then cat $(BUILD)/NO-TESTS >&2; exit 1; fi
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	@set -e; for cxx in $(SANITIZE_CXX); do \
	    dir=$(BUILD)-sanitize-$$cxx; \
	    $(CONFIGURE) -B $$dir -DCMAKE_CXX_COMPILER=$$cxx -DCMAKE_BUILD_TYPE=Debug -DSPHTURN_SANITIZE=ON; \
	    cmake --build $$dir -j $(JOBS); \
	    (cd $$dir && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	        ctest --output-on-failure -j $(JOBS) -LE nosanitize); \
	done

# The formatter's costs beside the C library's, then the whole program
# against a plain fprintf program; each prints its ratios.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target sphturn sphturn_bench plainrows
	$(BUILD)/bench/sphturn_bench
	python3 bench/process_bench.py $(BUILD)/sphturn $(BUILD)/bench/plainrows

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# sphturn_<version>_<arch>.deb and a .tar.gz of the same files, in $(BUILD).
package: build
	cd $(BUILD) && cpack

clean:
	rm -rf $(BUILD) $(BUILD)-*
