# The two commands: `make run` and `make test`. Both install what is missing first.
# Every build tree is a CMake preset (CMakePresets.json: native, asan, tsan,
# fuzz, windows, web, each with its folder); the targets here are names for
# configuring, building and testing them, and for the scripts of tools/.
JOBS := $(shell nproc)
# The presets' folders.
BUILD := build
ASAN_BUILD := build-asan
TSAN_BUILD := build-tsan
FUZZ_BUILD := build-fuzz
WIN_BUILD := build-windows
WEB_BUILD := build-web

.PHONY: all setup configure configure-asan build run test test-build test-unit test-scenarios test-fuzz \
        build-unit build-scenarios build-windows configure-tsan build-tsan test-tsan test-games test-plain test-asan test-windows windows windows-configure bench-windows \
        fuzz-build fuzz soak bench media clean \
        install package install-check playthrough \
        web web-configure web-build web-driver serve-web test-web test-web-unit test-web-browser bench-web

all: build

setup:
	@tools/setup.sh

# Compilers run through ccache when it is there (setup installs it): a tree
# made again, or another clone of the same sources, compiles only what
# changed. Paths are taken relative to the clone, so clones share the cache.
# A tree takes the launcher when it is first configured.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CMAKE_C_COMPILER_LAUNCHER := ccache
export CMAKE_CXX_COMPILER_LAUNCHER := ccache
endif

# $(call configure,PRESET,FOLDER): configures the preset's tree when it never
# was, and again whenever the presets changed since, so a changed option
# always takes effect. A tree configured from another folder (a moved clone,
# or the fuzz tree of old, made from tests/fuzz) is configured afresh.
define configure
	@grep -qxF 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $(2)/CMakeCache.txt 2>/dev/null || rm -rf $(2)/CMakeCache.txt $(2)/CMakeFiles
	@[ -f $(2)/CMakeCache.txt ] && [ $(2)/CMakeCache.txt -nt CMakePresets.json ] || cmake --preset $(1) >/dev/null
endef

configure: setup
	$(call configure,native,$(BUILD))

# How many compilers a build starts; empty when a parallel make shares its own.
CMAKE_JOBS ?= -j$(JOBS)

build: configure
	@cmake --build --preset native $(CMAKE_JOBS)

# Only the game itself: a player need not wait for the tests to compile.
run: configure
	@cmake --build --preset native $(CMAKE_JOBS) --target mugsley
	./$(BUILD)/mugsley

# `make test` runs the steps of TEST_STEPS in order, each a target of its own;
# another kind of check adds its target to the list (TEST_STEPS += test-xyz).
# The trees are built in one go. The unit tests run once, in the
# sanitized tree; then the real games, side by side: the scenarios in the
# plain tree, with the binary a player runs, and the Windows build under
# Wine; then the fuzzer for a short while; last the browser build, its unit
# tests under node and its scenarios in Chromium and Firefox.
TEST_STEPS := test-build test-unit test-tsan test-games test-fuzz test-web

test: setup
	@set -e; for step in $(TEST_STEPS); do echo "== make $$step"; start=$$(date +%s); \
	  $(MAKE) --no-print-directory $$step; echo "== $$step took $$(($$(date +%s) - start)) s"; done

test-build: setup
	@$(MAKE) --no-print-directory -j$(JOBS) CMAKE_JOBS= build-scenarios build-unit build-tsan fuzz-build build-windows web-build

# Every game runs in X servers of its own, and the Windows ones in a Wine
# prefix of their own, so the two sets play at once; each one's report is
# printed whole when it ends.
test-games: setup
	@$(MAKE) --no-print-directory -j2 --output-sync=target test-scenarios test-windows

build-scenarios: configure
	+@cmake --build --preset native $(CMAKE_JOBS) --target scenarios

build-unit: configure-asan
	+@cmake --build --preset asan $(CMAKE_JOBS) --target unit_tests

test-unit: build-unit
	ctest --preset unit -j$(JOBS)

test-scenarios: build-scenarios
	ctest --preset scenarios -j$(JOBS)

# Not part of `make test`: the whole suite in one tree, plain or sanitized.
test-plain: build
	ctest --preset native -j$(JOBS)

# The Windows program, cross-built with MinGW-w64 over the real Win32 and
# GDI+, with its tests, its portable archive
# dist/mugsley-<version>-windows-x64.zip, its setup program
# dist/mugsley-<version>-windows-x64-setup.exe and its symbols: one build
# for all of it.
windows-configure: setup
	$(call configure,windows,$(WIN_BUILD))

build-windows: windows-configure
	+@cmake --build --preset windows $(CMAKE_JOBS)

windows: build-windows

# Its tests under Wine in Xvfb (one throw-away Wine prefix per run); the
# scenarios grab frames with the Linux build's xwin helper, and one plays
# the Linux game beside the Windows one.
test-windows: configure build-windows
	+@cmake --build --preset native $(CMAKE_JOBS) --target xwin mugsley
	tools/wine-test.sh $(WIN_BUILD) -j$(JOBS)

# The browser build (Emscripten): build-web/site with index.html at its root,
# and the same files in dist/mugsley-<version>-web.zip (the tree names it
# in build-web/web_zip.txt), with the wasm unit tests, which node runs.
WEB_PORT ?= 8000
WEB_ZIP = $(shell cat $(WEB_BUILD)/web_zip.txt 2>/dev/null)

web-configure: setup
	$(call configure,web,$(WEB_BUILD))

web-build: web-configure
	+@cmake --build --preset web $(CMAKE_JOBS)

web: web-build
	@echo "$(WEB_ZIP): unpack it on any static host; make serve-web to play it here"

# The site on 127.0.0.1 for a player to try; Ctrl+C stops it.
serve-web: web
	@echo "Mugsley in a browser: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# The scenarios' driver, puppeteer-core as pinned in tests/web/package-lock.json.
web-driver: setup
	@test -f tests/web/node_modules/puppeteer-core/package.json || npm ci --prefix tests/web --no-audit --no-fund --loglevel=error

# The wasm unit tests under node, then the browser scenarios over the zip's
# files served on 127.0.0.1, in each engine in turn (Debian's Chromium and
# Firefox ESR; WEB_ENGINES="chromium firefox webkit" adds WebKitGTK's
# MiniBrowser, where a screenshot of a game waiting for a key and a page
# left just after Enter still fail now and then); every engine runs, and
# those that failed are named at the end.
WEB_ENGINES ?= chromium firefox
test-web: test-web-unit test-web-browser

test-web-unit: web-build
	ctest --preset web-unit -j$(JOBS)

# The replays' scenario verifies and records with the Linux build beside it.
test-web-browser: web-build web-driver configure
	+@cmake --build --preset native $(CMAKE_JOBS) --target mugsley replay_cross
	@failed=; for engine in $(WEB_ENGINES); do \
	  echo "== the browser scenarios in $$engine"; \
	  MUGSLEY_ENGINE=$$engine MUGSLEY_WEB_ZIP=$(WEB_ZIP) MUGSLEY_NATIVE_BUILD=$(CURDIR)/$(BUILD) node --test tests/web/ || failed="$$failed $$engine"; \
	done; \
	if [ -n "$$failed" ]; then echo "the browser scenarios failed in:$$failed"; exit 1; fi

# Download size, time to the first frame, frames a second, the loop's time a
# frame and the browser's CPU beside the Linux build's in Xvfb.
bench-web: web web-driver configure
	@cmake --build --preset native -j$(JOBS) --target mugsley xwin
	tools/web-bench.sh $(WEB_ZIP) $(BUILD)/mugsley $(BUILD)/tests/e2e/xwin

# Sanitizer runs: the first report ends the process with a failure, and leaks
# are reported except those inside system libraries listed in lsan.supp. The
# test presets set the same for the tests; the soak runs the game with these.
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/reliability/lsan.supp:print_suppressions=0

configure-asan: setup
	$(call configure,asan,$(ASAN_BUILD))

test-asan: configure-asan
	+@cmake --build --preset asan $(CMAKE_JOBS)
	ctest --preset asan -j$(JOBS)

# The mixer and the sound output under ThreadSanitizer: the game's thread
# triggering and muting while the output's thread mixes.
configure-tsan: setup
	$(call configure,tsan,$(TSAN_BUILD))

build-tsan: configure-tsan
	+@cmake --build --preset tsan $(CMAKE_JOBS)

test-tsan: build-tsan
	ctest --preset tsan -j$(JOBS)

# libFuzzer over the top-score table, built with clang apart from the game:
# the table as data in memory, then a game over through a real file;
# `make test` runs them for a short while.
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 10
# The in-memory fuzzer reads with short line limits, so short inputs reach
# every rule; the long seeds are for the file fuzzer.
RANKING_FUZZ_FLAGS := -max_len=2048

fuzz-build: setup
	$(call configure,fuzz,$(FUZZ_BUILD))
	+@cmake --build --preset fuzz $(CMAKE_JOBS)

fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD)/ranking_fuzz $(FUZZ_SECONDS) $(RANKING_FUZZ_FLAGS)
	tests/fuzz/run.sh $(FUZZ_BUILD)/topscores_file_fuzz $(FUZZ_SECONDS)
	tests/fuzz/run.sh $(FUZZ_BUILD)/replay_fuzz $(FUZZ_SECONDS)

test-fuzz: FUZZ_SECONDS = $(TEST_FUZZ_SECONDS)
test-fuzz: fuzz

# The sanitized game played in Xvfb for SOAK_MINUTES by the scripted player,
# who serves to win with a share of random presses (SOAK_RANDOM_PERCENT).
SOAK_MINUTES ?= 10

soak: configure-asan
	@cmake --build --preset asan -j$(JOBS) --target mugsley xwin player
	$(SANITIZER_ENV) tools/soak.sh $(ASAN_BUILD)/mugsley $(ASAN_BUILD)/tests/e2e/xwin $(ASAN_BUILD)/tests/e2e/player media $(SOAK_MINUTES)

# One whole game won by the scripted player, from the start screen past the
# sixth bar into the endgame and on to the leaderboard (about twenty minutes).
playthrough: configure
	@cmake --build --preset native -j$(JOBS) --target mugsley xwin player
	tools/playthrough.sh $(BUILD)/mugsley $(BUILD)/tests/e2e/xwin $(BUILD)/tests/e2e/player media

bench: build
	tools/bench.sh $(BUILD)
	tools/present_bench.sh $(BUILD)
	tools/display_bench.sh $(BUILD)
	@echo "== frame loop (12 s each)"
	@SDL_VIDEODRIVER=dummy ./$(BUILD)/bench/loop_rate 12 screen
	@SDL_VIDEODRIVER=dummy ./$(BUILD)/bench/loop_rate 12 play
	@$(MAKE) --no-print-directory bench-windows
	@$(MAKE) --no-print-directory bench-web

# The Windows build under Wine against the Linux build, both in one Xvfb:
# iterations a second and CPU time per frame of the real frame loop.
bench-windows: configure windows-configure
	@cmake --build --preset native -j$(JOBS) --target loop_rate
	@cmake --build --preset windows -j$(JOBS) --target loop_rate
	tools/bench-windows.sh $(BUILD)/bench/loop_rate $(WIN_BUILD)/bench/loop_rate.exe

media: configure
	cmake --build --preset native -j$(JOBS) --target media_generator sound_generator
	./$(BUILD)/media/media_generator media
	mkdir -p media/sounds
	./$(BUILD)/media/sound_generator media/sounds

# The game installed under PREFIX, or staged under DESTDIR for a package.
PREFIX ?= /usr/local
install: configure
	@cmake --build --preset native -j$(JOBS) --target mugsley install_docs
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# build/mugsley_<version>_amd64.deb, for apt install ./build/mugsley_*.deb
package: configure
	@cmake --build --preset native -j$(JOBS) --target mugsley install_docs
	cd $(BUILD) && cpack -G DEB

# Installs the package for real with apt, plays a short game from the menu
# entry's command, removes it, and checks the player's files remain.
install-check: package
	@cmake --build --preset native -j$(JOBS) --target xwin
	bash tests/package/install_check.sh $(BUILD)/mugsley_*_amd64.deb $(BUILD)/tests/e2e/xwin media

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD) $(WEB_BUILD) dist
