# The two commands of the README: `make run` and `make test`; and the
# hardening runs: `make sanitize` (the tests and short fuzz runs under
# AddressSanitizer and UndefinedBehaviorSanitizer), `make fuzz` (longer fuzz
# runs), `make crash` (every crash injection and thousands of kills).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
SANITIZE_CXX := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
FUZZ_SECONDS ?= 300
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all setup build run test bench install clean sanitize-build sanitize fuzz crash

all: build

setup:
	@scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ ! -d demo ]; then $(BUILD)/firelog seed demo && \
	  $(BUILD)/firelog import examples/incidents.csv --data demo; fi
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

crash: build
	FIRELOG_CRASH=all $(BUILD)/firelog_tests --gtest_filter='Paths/*:*Stopped*:PlantedFault.*:EveryProgram/*'


# The benchmarks run on a Release build of their own.
BENCH_BUILD ?= build-release

bench: setup
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target firelog_bench
	$(BENCH_BUILD)/firelog_bench $(BENCH_ARGS)

# The executable and its manual page under PREFIX (default /usr/local), all
# below DESTDIR when it is given.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(SANITIZE_BUILD)
