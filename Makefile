# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD := build
JOBS := $(shell nproc)

.PHONY: all setup configure build run test test-plain test-asan fuzz-build fuzz soak playthrough bench media clean

all: build

setup:
	@tools/setup.sh

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Only the game itself: a player need not wait for the tests to compile.
run: configure
	@cmake --build $(BUILD) -j$(JOBS) --target mugsley
	./$(BUILD)/mugsley

# The plain suite first, so an ordinary failure shows fast; then the fuzzer for
# a short while and the whole suite again under AddressSanitizer and UBSan.
test: test-plain
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	@$(MAKE) --no-print-directory test-asan

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Sanitizer runs: the first report ends the process with a failure, and leaks
# are reported except those inside system libraries listed in lsan.supp.
ASAN_BUILD := build-asan
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/reliability/lsan.supp:print_suppressions=0

test-asan: setup
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUGSLEY_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j$(JOBS)

# libFuzzer over the top-score file, built with clang apart from the game.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 20

fuzz-build: setup
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S tests/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS)

fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD)/topscores_fuzz $(FUZZ_SECONDS)

# The sanitized game played in Xvfb for SOAK_MINUTES by the scripted player,
# who serves to win with a share of random presses (SOAK_RANDOM_PERCENT).
SOAK_MINUTES ?= 10

soak: setup
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUGSLEY_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS) --target mugsley xwin player
	$(SANITIZER_ENV) tools/soak.sh $(ASAN_BUILD)/mugsley $(ASAN_BUILD)/tests/e2e/xwin $(ASAN_BUILD)/tests/e2e/player media $(SOAK_MINUTES)

# One whole game won by the scripted player, from the start screen past the
# sixth bar into the endgame and on to the leaderboard (about half an hour).
playthrough: configure
	@cmake --build $(BUILD) -j$(JOBS) --target mugsley xwin player
	tools/playthrough.sh $(BUILD)/mugsley $(BUILD)/tests/e2e/xwin $(BUILD)/tests/e2e/player media

bench: build
	tools/bench.sh $(BUILD)
	@echo "== frame loop (12 s each)"
	@./$(BUILD)/bench/loop_rate 12 screen
	@./$(BUILD)/bench/loop_rate 12 play

media: configure
	cmake --build $(BUILD) -j$(JOBS) --target media_generator
	./$(BUILD)/media/media_generator media

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
