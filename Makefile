# The two commands of the README: `make run` and `make test`; and the
# hardening runs: `make sanitize` (the tests and short fuzz runs under
# AddressSanitizer and UndefinedBehaviorSanitizer), `make fuzz` (longer fuzz
# runs).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
SANITIZE_CXX := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
FUZZ_SECONDS ?= 300
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup build run test bench clean sanitize-build sanitize fuzz

all: build

setup:
	@scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ ! -d demo ]; then $(BUILD)/firelog seed demo; fi
	$(BUILD)/firelog --data demo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SANITIZE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) -DFIRELOG_SANITIZE=ON

sanitize-build: setup $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

sanitize: sanitize-build
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)
	scripts/fuzz $(SANITIZE_BUILD) 10

fuzz: sanitize-build
	scripts/fuzz $(SANITIZE_BUILD) $(FUZZ_SECONDS)

bench: build
	$(BUILD)/firelog_bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
