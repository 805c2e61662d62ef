# The two everyday commands are `make play` and `make test`; the rest are for developers.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all setup configure build play test test-main test-asan fuzz bench lint clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/app/tanks $(ARGS)

test: setup
	@bash scripts/test.sh

fuzz: setup
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

bench: build
	@bash scripts/bench.sh

lint: configure
	@bash scripts/lint.sh

clean:
	rm -rf build build-asan build-san build-fuzz build-lint
