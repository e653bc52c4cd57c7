# The two commands of the README: `make run` and `make test`, which first
# install what is missing (scripts/setup); `make build` and `make install`
# never call the package manager. The hardening runs: `make sanitize` (the
# tests and short fuzz runs under AddressSanitizer and
# UndefinedBehaviorSanitizer), `make fuzz` (longer fuzz runs), `make crash`
# (every crash injection and thousands of kills). `make check-format` holds
# the sources against .clang-format.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
SANITIZE_CXX := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
FUZZ_SECONDS ?= 300
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# Further cmake options for the build and the sanitizer build, applied to
# their caches too when these already exist (the CI's -DFIRELOG_WERROR=ON).
CMAKE_OPTIONS ?=

.PHONY: all setup build run test bench install guide deb clean sanitize-build sanitize fuzz crash \
  check-format

all: build

setup:
	@scripts/setup

# A configure that fails (a library missing) is tried afresh next time, and
# says how to get what is missing.
$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS) || { \
	  rm -f $(BUILD)/CMakeCache.txt; \
	  echo "make: the configure failed; scripts/setup installs what is missing" \
	    "on Debian, and the README's Installing lists it" >&2; exit 1; }

build: $(BUILD)/CMakeCache.txt
	@$(if $(CMAKE_OPTIONS),cmake $(CMAKE_OPTIONS) $(BUILD) >/dev/null)
	cmake --build $(BUILD) -j $(JOBS)

# Setup runs first, on its own, so that the build's configure finds what it
# installed.
run:
	@scripts/setup build
	@$(MAKE) --no-print-directory build
	@if [ ! -d demo ]; then $(BUILD)/firelog seed demo && \
	  $(BUILD)/firelog import examples/incidents.csv --data demo; fi
	$(BUILD)/firelog --data demo

test:
	@scripts/setup
	@# A build configured before the test libraries were there looks again.
	@[ ! -f $(BUILD)/CMakeCache.txt ] || [ -f $(BUILD)/firelog_tests ] || \
	  cmake -DFIRELOG_TESTS=ON $(BUILD) >/dev/null
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SANITIZE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) -DFIRELOG_SANITIZE=ON \
	  -DFIRELOG_TESTS=ON $(CMAKE_OPTIONS)

sanitize-build: setup $(SANITIZE_BUILD)/CMakeCache.txt
	@$(if $(CMAKE_OPTIONS),cmake $(CMAKE_OPTIONS) $(SANITIZE_BUILD) >/dev/null)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

sanitize: sanitize-build
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)
	scripts/fuzz $(SANITIZE_BUILD) 10

fuzz: sanitize-build
	scripts/fuzz $(SANITIZE_BUILD) $(FUZZ_SECONDS)

crash: build
	FIRELOG_CRASH=all $(BUILD)/firelog_tests --gtest_filter='Paths/*:*Stopped*:PlantedFault.*:EveryProgram/*'


# Every C++ source of the repository laid out as .clang-format says; names
# each file that is not, and changes nothing.
check-format:
	git ls-files -z -- 'src/*.cc' 'src/*.h' 'tests/*.cc' 'tests/*.h' 'fuzz/*.cc' 'bench/*.cc' \
	  'bench/*.h' | xargs -0 clang-format --dry-run --Werror

# The benchmarks run on a Release build of their own.
BENCH_BUILD ?= build-release

bench: setup
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DFIRELOG_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target firelog_bench
	$(BENCH_BUILD)/firelog_bench $(BENCH_ARGS)

# The executable, stripped, its manual pages, the clerk's guide and the
# examples under PREFIX (default /usr/local), all below DESTDIR when it is
# given.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The clerk's guide as a PDF, from its manual page through groff's text
# rendering and firelog's own PDF maker.
guide: build
	scripts/guide-pdf $(BUILD) $(BUILD)/firelog-clerk-guide.pdf

# The Debian package firelog_VERSION_ARCH.deb, in the build folder.
deb: build
	scripts/deb $(BUILD)

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(SANITIZE_BUILD)
