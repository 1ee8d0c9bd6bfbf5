# Front end of the CMake build. Everything Windows is cross-compiled for i686
# and run under Wine on a virtual X display.
#   make test   builds everything and runs the tests
#   make demo   shows both libraries at work (pictures in out/)
#   make bench  prints the benchmark figures
#   make soak   the long fault run (not part of make test); SEED=, CYCLES=, TEXTS=
#   make checked  the hostile-input tests on the checked build (CHECKED=1: any
#               goal on that build, e.g. make soak CHECKED=1)
#   make dist   the release package in dist/
# BUILD=<folder> picks the build folder (default build), TESTS=<regex> a subset of
# tests, JOBS=<n> the parallel jobs.
# CHECKED=1 (or make checked) picks the checked build: the libraries with
# trapping undefined-behaviour checks and the stack protector, in a folder of
# its own (build-checked unless BUILD says otherwise).
CHECKED ?= 0
ifneq ($(filter checked,$(MAKECMDGOALS)),)
override CHECKED := 1
endif
$(if $(or $(filter-out 0 1,$(strip $(CHECKED))),$(filter-out 1,$(words $(CHECKED)))),$(error CHECKED="$(CHECKED)" must be 0 or 1))
ifeq ($(strip $(CHECKED)),1)
BUILD ?= build-checked
ifneq ($(filter dist,$(MAKECMDGOALS)),)
$(error the release package comes from the plain build: make dist without CHECKED)
endif
endif
BUILD ?= build
JOBS ?= 2
TESTS ?=

# Every value given to make is used as it stands or refused, before anything
# is built or run, with a message that names it: an empty BUILD or JOBS, or a
# figure that is not a whole number, never falls back to a default in silence.
# $(call digits,123) puts a blank after every digit ("1 2 3 "): a value made of
# digits only comes apart into one-digit words.
digits = $(subst 9,9 ,$(subst 8,8 ,$(subst 7,7 ,$(subst 6,6 ,$(subst 5,5 ,$(subst 4,4 ,$(subst 3,3 ,$(subst 2,2 ,$(subst 1,1 ,$(subst 0,0 ,$(1)))))))))))
# $(call whole_number,NAME): stops make unless NAME is one whole number of at
# most nine digits (it fits every count and seed the programs take).
whole_number = $(if $(or $(filter-out 1,$(words $($(1)))),$(filter-out 0 1 2 3 4 5 6 7 8 9,$(call digits,$(strip $($(1))))),$(word 10,$(call digits,$(strip $($(1)))))),$(error $(1)="$($(1))" is not a whole number (at most nine digits)))
$(if $(filter-out 1,$(words $(BUILD))),$(error BUILD="$(BUILD)" must name one folder, without blanks))
$(call whole_number,JOBS)
$(if $(filter 0,$(strip $(JOBS))),$(error JOBS=0: at least one job))
# make soak's figures reach the soak by name; one left out takes the soak's
# own default.
SOAK_FIGURES := $(foreach name,SEED CYCLES TEXTS,$(if $(filter undefined,$(origin $(name))),,$(name)))
ifneq ($(filter soak,$(MAKECMDGOALS)),)
$(foreach name,$(SOAK_FIGURES),$(call whole_number,$(name)))
endif
SOAK_ARGUMENTS := $(foreach name,$(SOAK_FIGURES),$(name)=$(strip $($(name))))
PREFIX := $(abspath $(BUILD))/wineprefix
SESSION := tools/testbed/session $(PREFIX)
# The tests labelled two_monitors run in a session of their own, on two
# monitors, with a prefix of their own (its X11 setting stays out of the
# one-monitor session).
TWO_MONITOR_SESSION := tools/testbed/two-monitor-session $(PREFIX)-2mon
# A quote in TESTS stays part of the expression.
CTEST := ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure $(if $(TESTS),-R '$(subst ','\'',$(TESTS))')

.PHONY: all deps configure build test demo bench soak checked dist clean

all: build

deps:
	@tools/testbed/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake) \
		-DQUORVEL_CHECKED=$(if $(filter 1,$(strip $(CHECKED))),ON,OFF) >/dev/null

# Everything, or only what the goal needs (BUILD_TARGETS, set by the goal).
build: configure
	@cmake --build $(BUILD) -j $(JOBS) $(if $(BUILD_TARGETS),--target $(BUILD_TARGETS)) -- --no-print-directory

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

soak: BUILD_TARGETS := bench_soak
soak: build
	@$(SESSION) bench/run-soak $(BUILD) $(SOAK_ARGUMENTS)

# The hostile-input tests and the plug-ins' interface checks on the checked
# build (only their programs are built).
checked: BUILD_TARGETS := hostile_formfit_tests hostile_probe_tests
checked: build
	@$(SESSION) ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure -R '^(hostile_|dll_interface\.quorvel_(formfit|probe))'

dist: build
	@tools/dist/make-dist $(BUILD)

clean:
	rm -rf $(BUILD) out
