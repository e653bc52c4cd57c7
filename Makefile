# The two commands of the README: `make run` and `make test`.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all setup build run test bench install clean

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
	rm -rf $(BUILD) $(BENCH_BUILD)
