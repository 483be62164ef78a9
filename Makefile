# `make run`, `make test`, `make bench` and `make sanitize` (see README.md and docs/).
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
YEARS ?= 10
RUNS ?= 5

# What the program needs to run: the host and its plug-ins.
PROGRAM_TARGETS = Quillane3 Korvelt Varmelt Normelt
BENCH_TARGETS = ql_filmbench ql_phantombench ql_dinbench ql_checkbench $(PROGRAM_TARGETS)

.PHONY: all deps configure build program run test bench sanitize clean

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
	YEARS="$(YEARS)" RUNS=$(RUNS) bash bench/run-bench.sh $(BENCH_DIR)

# A debug build of its own with the address and undefined-behaviour
# sanitizers, and the whole suite run in it: any finding (a leak included)
# fails its test. SANITIZE_TARGETS narrows the build, SANITIZE_TESTS (a ctest
# regular expression) the run; SANITIZE_JOBS sets the build's parallelism.
# Ninja's record of what the moc step read does not name headers added since,
# so a class that gained Q_OBJECT in a new file would be left without its
# meta-object: each run forgets the moc stamps and lets moc scan again.
SANITIZE_DIR ?= build-sanitize
SANITIZE_JOBS ?= $(JOBS)
SANITIZE_TARGETS ?=
SANITIZE_TESTS ?=
# A double out of an integer's range cast to it is undefined too, but not in
# the compiler's "undefined" group: number boxes and charts convert such values.
SANITIZE_FLAGS = -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer \
	-fno-sanitize-recover=undefined,float-cast-overflow
SANITIZE_ENV = \
	ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE_FLAGS)" \
		-DCMAKE_MODULE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	find $(SANITIZE_DIR) -path '*_autogen/timestamp' -delete
	nice -n 19 cmake --build $(SANITIZE_DIR) --parallel $(SANITIZE_JOBS) \
		$(if $(SANITIZE_TARGETS),--target $(SANITIZE_TARGETS))
	$(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --test-dir $(SANITIZE_DIR) --output-on-failure \
		--parallel $(JOBS) $(if $(SANITIZE_TESTS),-R '$(SANITIZE_TESTS)')

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(SANITIZE_DIR)
