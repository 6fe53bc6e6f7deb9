# Front door: every target installs what it needs first.
BUILD_DIR ?= build
SAN_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DREFSCOPE_WERROR=ON
endif

.PHONY: all deps build run demo screenshot test check-sanitize fuzz bench package check-package \
	clean format

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/refscope

demo: build
	BUILD_DIR=$(BUILD_DIR) scripts/demo

screenshot: build
	BUILD_DIR=$(BUILD_DIR) scripts/screenshot

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

check-sanitize: deps
	cmake -S . -B $(SAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DREFSCOPE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SAN_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	    UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir $(SAN_DIR) --output-on-failure -j $(JOBS)

# Each libFuzzer target of tests/fuzz for FUZZ_SECONDS (clang, ASan, UBSan; own build folder).
fuzz: deps
	FUZZ_DIR=$(FUZZ_DIR) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/fuzz $(FUZZ_SECONDS)
# The Debian package, build/refscope_VERSION_ARCH.deb.
package: build
	cmake --build $(BUILD_DIR) --target package

# The package, its contents and both validators.
check-package: build
	BUILD_DIR=$(BUILD_DIR) scripts/check-package

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do \
	    if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR) $(FUZZ_DIR)
