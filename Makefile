# Front end of the CMake build. Everything Windows is cross-compiled for i686
# and run under Wine on a virtual X display.
#   make test   builds everything and runs the tests
#   make demo   shows both libraries at work (pictures in out/)
#   make bench  prints the benchmark figures
#   make soak   the long fault run (not part of make test); SEED=, CYCLES=, TEXTS=
#   make dist   the release package in dist/
# BUILD=<folder> picks the build folder (default build), TESTS=<regex> a subset of tests.
BUILD ?= build
JOBS ?= 2
TESTS ?=
PREFIX := $(abspath $(BUILD))/wineprefix
SESSION := tools/testbed/session $(PREFIX)
# The tests labelled two_monitors run in a session of their own, on two
# monitors, with a prefix of their own (its X11 setting stays out of the
# one-monitor session).
TWO_MONITOR_SESSION := tools/testbed/two-monitor-session $(PREFIX)-2mon
CTEST := ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure $(if $(TESTS),-R '$(TESTS)')

.PHONY: all deps configure build test demo bench soak dist clean

all: build

deps:
	@tools/testbed/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# Both sessions run even when the first fails; either failing fails the target.
# Without TESTS the two-monitor run must find its tests: none found is an error.
test: build
	@status=0; \
	$(SESSION) $(CTEST) -LE two_monitors || status=1; \
	echo "two-monitor session:"; \
	$(TWO_MONITOR_SESSION) $(CTEST) -L two_monitors $(if $(TESTS),,--no-tests=error) || status=1; \
	exit $$status

demo: build
	@$(SESSION) tools/demo/run-demo $(BUILD)

bench: build
	@$(SESSION) bench/run-bench $(BUILD)

soak: build
	@$(SESSION) bench/run-soak $(BUILD) $(SEED) $(CYCLES) $(TEXTS)

dist: build
	@tools/dist/make-dist $(BUILD)

clean:
	rm -rf $(BUILD) out
