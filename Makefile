# Thin wrapper over CMake; `make` alone lists the targets. On a machine without
# make, start with scripts/bootstrap.sh, which installs it and then runs make.
JOBS ?= $(shell nproc)
WERROR ?= ON
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

# One configuration for build/, shared by run, build, demo, bench and
# test-release, so that `make test` after `make run` reuses what is built.
CONFIGURE = cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMORAVEL_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

.DEFAULT_GOAL := help
.PHONY: help deps configure build run test test-release test-asan test-tsan bench demo \
  examples install format format-check clean

help:
	@echo "make targets (run, test, demo and the builds install missing Debian packages"
	@echo "first, through sudo when not root):"
	@echo "  run           build build/bin/moravel and run it (fetches the quotes; needs internet)"
	@echo "  test          the whole suite: format-check, test-release, test-asan, test-tsan and fuzz-smoke"
	@echo "  test-release  release build in build/ with g++, all tests, the examples and the"
	@echo "                install test (installs into a temporary folder)"
	@echo "  test-asan     the suite under AddressSanitizer + UBSan with clang 14 (build-asan/)"
	@echo "  test-tsan     the text layer under ThreadSanitizer with clang 14 (build-tsan/)"
	@echo "  demo          the real table offline: serves a recorded reply on 127.0.0.1 over"
	@echo "                HTTPS (needs python3) and runs build/bin/moravel-testbed against it,"
	@echo "                with no option and with each output option"
	@echo "  examples      build the example programs into build/bin/ (see examples/)"
	@echo "  bench         build and run the Google Benchmark programs"
	@echo "  build         build everything in build/"
	@echo "  install       install the program, its manual page and the engine library"
	@echo "                into PREFIX (now $(PREFIX))"
	@echo "  format        apply .clang-format (FILES=... for some files only; default: all)"
	@echo "  format-check  list the files that differ from .clang-format"
	@echo "  fuzz          each libFuzzer target for FUZZ_SECONDS seconds (now $(FUZZ_SECONDS)), clang,"
	@echo "                in build-fuzz/; new inputs kept in build-fuzz/corpus/"
	@echo "  fuzz-smoke    each fuzz target for 20 seconds from its committed seeds only"
	@echo "  deps          install the missing Debian packages only"
	@echo "  clean         remove the build folders"
	@echo "variables: JOBS (now $(JOBS)), WERROR=ON|OFF (now $(WERROR)), CMAKE_FLAGS, PREFIX, FUZZ_SECONDS"

deps:
	@scripts/install-deps.sh

configure: deps
	@$(CONFIGURE)

build: configure
	@cmake --build build -j $(JOBS)

run: configure
	@cmake --build build -j $(JOBS) --target moravel
	@./build/bin/moravel

examples: configure
	@cmake --build build -j $(JOBS) --target table_styles width_budget east_asian

# The suite: the format check, then three runs (a release build with g++, one under
# AddressSanitizer + UndefinedBehaviorSanitizer and one under ThreadSanitizer
# (the latter two with clang, so both compilers build the whole tree)), then the fuzz smoke run.
test: deps format-check test-release test-asan test-tsan fuzz-smoke

test-release: configure
	@cmake --build build -j $(JOBS)
	@cd build && ctest -j $(JOBS) --output-on-failure

test-asan: deps
	@CXX=clang++-14 CC=clang-14 cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DMORAVEL_WERROR=$(WERROR) -DMORAVEL_BUILD_BENCH=OFF -DMORAVEL_SANITIZE=address,undefined \
	  $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest -j $(JOBS) --output-on-failure

test-tsan: deps
	@CXX=clang++-14 CC=clang-14 cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMORAVEL_WERROR=$(WERROR) -DMORAVEL_BUILD_BENCH=OFF -DMORAVEL_SANITIZE=thread \
	  $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target moravel_text_tests
	@cd build-tsan && ctest -j $(JOBS) --output-on-failure -L text

# Serves a recorded reply on 127.0.0.1 and prints the table from it.
demo: configure
	@cmake --build build -j $(JOBS) --target moravel-testbed
	@scripts/demo.sh

bench: build
	@for b in build/bin/*_benchmark; do echo "== $$b"; $$b; done

# Builds only what is installed: the programs, which bring the engine's
# libraries with them.
INSTALL_TARGETS = moravel moravel_table $(if $(wildcard src/cli/CMakeLists.txt),moravel-table)
install: configure
	@cmake --build build -j $(JOBS) --target $(INSTALL_TARGETS)
	@cmake --install build --prefix $(PREFIX)

format:
	@scripts/check-format.sh --fix $(FILES)

format-check:
	@scripts/check-format.sh $(FILES)

clean:
	rm -rf build build-asan build-tsan build-fuzz

# Fuzzing with libFuzzer under ASan + UBSan (clang; see fuzz/run.sh): `make fuzz`
# runs each target FUZZ_SECONDS seconds; `make fuzz-smoke` runs each 20 seconds
# from its committed seeds only, for CI.
FUZZ_SECONDS ?= 300
.PHONY: fuzz fuzz-smoke
fuzz:
	@fuzz/run.sh $(FUZZ_SECONDS) grow
fuzz-smoke:
	@fuzz/run.sh 20 seeds
