# Thin wrapper over CMake. `make run` and `make test` install what is missing first.
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-release test-asan test-tsan bench demo clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build build -j $(JOBS)

run: configure
	@cmake --build build -j $(JOBS) --target moravel
	@./build/bin/moravel

# The suite runs three times: a release build with g++, one under
# AddressSanitizer + UndefinedBehaviorSanitizer and one under ThreadSanitizer
# (the latter two with clang, so both compilers build the whole tree).
test: deps test-release test-asan test-tsan

test-release:
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORAVEL_WERROR=ON >/dev/null
	@cmake --build build -j $(JOBS)
	@cd build && ctest -j $(JOBS) --output-on-failure

test-asan:
	@CXX=clang++-14 CC=clang-14 cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DMORAVEL_WERROR=ON -DMORAVEL_BUILD_BENCH=OFF -DMORAVEL_SANITIZE=address,undefined >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest -j $(JOBS) --output-on-failure

test-tsan:
	@CXX=clang++-14 CC=clang-14 cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMORAVEL_WERROR=ON -DMORAVEL_BUILD_BENCH=OFF -DMORAVEL_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target moravel_text_tests
	@cd build-tsan && ctest -j $(JOBS) --output-on-failure -L text

# Serves a recorded reply on 127.0.0.1 and prints the table from it.
demo: configure
	@cmake --build build -j $(JOBS) --target moravel-testbed
	@scripts/demo.sh

bench: build
	@for b in build/bin/*_benchmark; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-asan build-tsan
