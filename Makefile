# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD := build
JOBS := $(shell nproc)

.PHONY: all setup configure build run test test-plain test-asan test-windows windows windows-configure bench-windows fuzz-build fuzz soak bench media clean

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
	@$(MAKE) --no-print-directory test-windows
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	@$(MAKE) --no-print-directory test-asan

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The Windows program, cross-built with MinGW-w64 over the real Win32 and
# GDI+, and its portable archive dist/mugsley-<version>-windows-x64.zip.
WIN_BUILD := build-windows

windows-configure: setup
	@test -f $(WIN_BUILD)/CMakeCache.txt || cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DMUGSLEY_XWIN=$(CURDIR)/$(BUILD)/tests/e2e/xwin >/dev/null

windows: windows-configure
	@cmake --build $(WIN_BUILD) -j$(JOBS) --target windows_zip

# Its tests under Wine in Xvfb (one throw-away Wine prefix per run); the
# scenarios grab frames with the Linux build's xwin helper.
test-windows: configure windows-configure
	@cmake --build $(BUILD) -j$(JOBS) --target xwin
	@cmake --build $(WIN_BUILD) -j$(JOBS)
	@cmake --build $(WIN_BUILD) --target windows_zip
	tools/wine-test.sh $(WIN_BUILD) -j$(JOBS)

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

# The sanitized game played in Xvfb by a scripted player for SOAK_MINUTES.
SOAK_MINUTES ?= 10

soak: setup
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUGSLEY_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS) --target mugsley xwin
	$(SANITIZER_ENV) tools/soak.sh $(ASAN_BUILD)/mugsley $(ASAN_BUILD)/tests/e2e/xwin media $(SOAK_MINUTES)

bench: build
	tools/bench.sh $(BUILD)
	@echo "== frame loop (12 s each)"
	@SDL_VIDEODRIVER=dummy ./$(BUILD)/bench/loop_rate 12 screen
	@SDL_VIDEODRIVER=dummy ./$(BUILD)/bench/loop_rate 12 play
	@$(MAKE) --no-print-directory bench-windows

# The Windows build under Wine against the Linux build, both in one Xvfb:
# iterations a second and CPU time per frame of the real frame loop.
bench-windows: configure windows-configure
	@cmake --build $(BUILD) -j$(JOBS) --target loop_rate
	@cmake --build $(WIN_BUILD) -j$(JOBS) --target loop_rate
	tools/bench-windows.sh $(BUILD)/bench/loop_rate $(WIN_BUILD)/bench/loop_rate.exe

media: configure
	cmake --build $(BUILD) -j$(JOBS) --target media_generator sound_generator
	./$(BUILD)/media/media_generator media
	mkdir -p media/sounds
	./$(BUILD)/media/sound_generator media/sounds

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD) dist
