# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD := build
JOBS := $(shell nproc)

.PHONY: all setup configure build run test bench media clean

all: build

setup:
	@tools/setup.sh

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/mugsley

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	tools/bench.sh $(BUILD)
	@echo "== frame loop (12 s each)"
	@./$(BUILD)/bench/loop_rate 12 screen
	@./$(BUILD)/bench/loop_rate 12 play

media:
	@tools/setup.sh media
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) >/dev/null
	cmake -S . -B $(BUILD) -DMUGSLEY_MEDIA=ON >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target media_generator
	./$(BUILD)/media/media_generator media

clean:
	rm -rf $(BUILD)
