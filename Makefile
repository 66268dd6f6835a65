# The two commands of the README: `make run` and `make test`. Both install
# what this machine lacks first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
# SDL 2 over SDL 3 (sdl2-compat) from Debian 13, on which both builds run
# the window tests of placement, focus and keys once more.
SDL2COMPAT ?= $(BUILD)/sdl2-compat

.PHONY: all deps deps-run build build-game build-asan run test test-plain test-asan bench screenshot \
        clean fetch-sdl2compat

all: build

# What building and running the game needs, and what the tests and
# benchmarks need beyond it.
deps-run:
	@scripts/setup.sh run

deps:
	@scripts/setup.sh test

# The game alone: no tests or benchmarks, so none of their packages, and
# warnings stay warnings (the tests' builds make them errors).
build-game: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_TESTS=OFF -DQB_BENCH=OFF \
	  -DQB_WERROR=OFF
	cmake --build $(BUILD) -j $(JOBS) --target quillombird

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_TESTS=ON -DQB_BENCH=ON \
	  -DQB_WERROR=ON -DQB_SDL2COMPAT_DIR=$(abspath $(SDL2COMPAT))
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE=ON -DQB_TESTS=ON -DQB_BENCH=OFF \
	  -DQB_WERROR=ON -DQB_SDL2COMPAT_DIR=$(abspath $(SDL2COMPAT))
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build-game
	$(BUILD)/quillombird

# The whole suite, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: test-plain test-asan

# Fetched once; when it cannot be, the tests on it skip and say why.
fetch-sdl2compat:
	scripts/fetch_sdl2compat.sh $(SDL2COMPAT)

test-plain: build fetch-sdl2compat
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan fetch-sdl2compat
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	scripts/bench.sh $(BUILD)

# Flies the bird in a real window on a private Xvfb and saves the window as
# docs/flight.png, the README's picture.
screenshot: build
	$(BUILD)/tests/flight_screenshot docs/flight.png

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
