# The front door: make, make run, make test, make install.
BUILD ?= build
SANBUILD ?= build-sanitize
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKEFLAGS ?=
# CI treats warnings as errors.
ifneq ($(CI),)
CMAKEFLAGS += -DSPHTURN_WERROR=ON
endif

.PHONY: all build run test test-sanitize bench install clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKEFLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/sphturn

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DSPHTURN_SANITIZE=ON $(CMAKEFLAGS)
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) -LE nosanitize

bench: build
	./$(BUILD)/bench/sphturn_bench

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANBUILD)
