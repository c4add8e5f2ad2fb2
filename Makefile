# make demo: set up, build and start the editor on a sample game.
# make test: set up, build and run the whole suite.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_GAME := $(BUILD)/demo-game

.PHONY: all deps build test demo bench clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@if [ ! -d $(DEMO_GAME) ]; then $(BUILD)/tarvik-lp demo $(DEMO_GAME) || mkdir -p $(DEMO_GAME)/tarvik $(DEMO_GAME)/tracks; fi
	cd $(DEMO_GAME)/tarvik && $(abspath $(BUILD))/tarvik

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS) --target tarvik-bench
	$(BUILD)-bench/tarvik-bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan
