# Quick start: `make demo` and `make test`. Both set up what they need.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build

.PHONY: setup build test test-release test-asan fuzz fuzz-short demo bench clean

setup:
	@bash scripts/bootstrap.sh

$(BUILD)/release/CMakeCache.txt:
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/release/CMakeCache.txt
	cmake --build $(BUILD)/release -j $(JOBS)

test-release: build
	ctest --test-dir $(BUILD)/release --output-on-failure -j $(JOBS) --timeout 600

test-asan: setup
	cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DTRELLIS_SANITIZE=ON -DTRELLIS_BENCH=OFF
	cmake --build $(BUILD)/asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(BUILD)/asan --output-on-failure -j $(JOBS) --timeout 900

test: test-release test-asan

demo: build
	@echo "demo not yet available"

bench: build
	@echo "benchmarks: see bench/"

clean:
	rm -rf $(BUILD)
