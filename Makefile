# `make run`, `make test` and `make bench` (see README.md).
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
YEARS ?= 10
RUNS ?= 5

# What the program needs to run: the host and its plug-ins.
PROGRAM_TARGETS = Quillane3 Korvelt Varmelt Normelt
BENCH_TARGETS = ql_filmbench ql_phantombench ql_checkbench

.PHONY: all deps configure build program run test bench clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

program: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target $(PROGRAM_TARGETS)

run: program
	$(BUILD_DIR)/bin/Quillane3 $(ARGS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS)

# A release build of its own, the generated database kept in it.
bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQL_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) --parallel $(JOBS) --target $(BENCH_TARGETS)
	YEARS=$(YEARS) RUNS=$(RUNS) bash bench/run-bench.sh $(BENCH_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR)
