# make run   - install what building and running need, build, start Ostrel
# make test  - install what the tests need too, build, run every test
# make bench - build and run the benchmarks
# make test-windows - cross-compile the core and command libraries for Windows
# make test-clang - build the fuzz configuration with clang
JOBS ?= $(shell nproc)
BUILD := build/release
ASAN := build/asan
FUZZ := build/fuzz
WINDOWS := build/windows
CONFIGURE := cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps test-deps web build build-all run test test-asan test-clang test-windows bench clean

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

web: deps
	@if [ -f web/package.json ]; then npm --prefix web run build; fi

# The application alone: neither the tests nor the benchmarks are configured,
# so none of their tools need to be installed.
build: web
	$(CONFIGURE) -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

# The application with its tests and benchmarks, in the same folder.
build-all: test-deps web
	$(CONFIGURE) -DOSTREL_BUILD_TESTS=ON -DOSTREL_BUILD_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/src/platform/ostrel ]; then exec $(BUILD)/src/platform/ostrel; \
	else echo "The application cannot start yet: the window is not built."; exit 1; fi

test-asan: test-deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON \
	  -DOSTREL_BUILD_GUI=OFF -DOSTREL_BUILD_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) -L unit

# The fuzz configuration (fuzz/CMakeLists.txt), which only clang++ builds:
# every library below src/core and src/app and the libFuzzer targets, so a
# construct that gcc takes and Debian's clang does not fails here.
test-clang: test-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_FUZZ=ON \
	  -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_GUI=OFF -DOSTREL_BUILD_BENCH=OFF
	cmake --build $(FUZZ) -j $(JOBS)

# Every library below src/core and src/app, built with mingw-w64; any
# compile or link error fails the target. The tests of the Windows
# implementations then run under wine, in a wine prefix of their own, with
# no display and no offer to install wine's .NET or HTML engines.
test-windows: test-deps
	cmake -S . -B $(WINDOWS) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DOSTREL_BUILD_GUI=OFF -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF \
	  -DOSTREL_BUILD_WINE_TESTS=ON
	cmake --build $(WINDOWS) -j $(JOBS)
	env -u DISPLAY WINEPREFIX=$(abspath $(WINDOWS))/wine-prefix WINEDEBUG=-all \
	  WINEDLLOVERRIDES="mscoree,mshtml=" /usr/lib/wine/wine64 $(WINDOWS)/tests/wine/test_wine.exe --gtest_brief=1

test: test-asan test-clang test-windows build-all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build-all
	@scripts/run-benchmarks.sh $(BUILD)

clean:
	rm -rf build
