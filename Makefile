# make demo: set up, build and start the editor on a sample game.
# make test: set up, build and run the whole suite.
# make web: the page in build-web/site (and node builds for the tests), with
#   Debian's emscripten; serve it with any static web server.
# make fuzz: build the libFuzzer targets (the readers, whole sessions) with clang and run each
#   for FUZZ_SECONDS (20); a crash or a failed property stops it.
# make windows: cross-build the Windows programs (mingw-w64, a static SDL2
#   made once from Debian's source package) and zip them.
# make windows-check: the Windows test programs and programs under wine,
#   against the Linux build.
# make package: a .deb of the Linux programs and the manual.
# make bench-compare: the benchmarks of the pass, the animation frame, load and
#   save, this tree's beside BENCH_OLD's (fff6632), run in turns.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_GAME := $(BUILD)/demo-game

.PHONY: all deps build test demo bench bench-compare clean docs fuzz web windows windows-check package

all: build

# The check for missing packages runs once per build directory, and again
# when the script's list changes; a package removed since is one cmake's
# configuration names (deleting the stamp makes the check look again).
DEPS_STAMP := $(BUILD)/.deps-installed

deps: $(DEPS_STAMP)

$(DEPS_STAMP): tools/install-deps.sh
	@tools/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Status 1 is the program's own end with its own words (the user leaving at
# a menu among them): make adds nothing to it. A crash still fails.
demo: build
	@[ -d $(DEMO_GAME) ] || $(BUILD)/tarvik-lp demo $(DEMO_GAME)
	cd $(DEMO_GAME)/tarvik && { $(abspath $(BUILD))/tarvik || [ $$? -eq 1 ]; }

docs: build
	tools/make-docs.sh $(BUILD)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS) --target tarvik-bench
	$(BUILD)-bench/tarvik-bench

BENCH_OLD ?= fff6632

bench-compare: deps
	BUILD=$(BUILD) JOBS=$(JOBS) tools/bench-compare.sh $(BENCH_OLD)

WEB_BUILD ?= build-web

web:
	JOBS=$(JOBS) tools/build-web.sh $(WEB_BUILD)

FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 20
FUZZ_TARGETS := $(sort $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp))))
# Inputs as long as the largest file each reader meets: a 2420-record LP
# file, a 2420-record table for the export's round trip.
FUZZ_MAX_LEN_lp_reader_fuzz := 32768
FUZZ_MAX_LEN_lp_tool_fuzz := 32768
# A line of up to 2420 records for the map.
FUZZ_MAX_LEN_lap_map_fuzz := 29042
FUZZ_MAX_LEN_txt_reader_fuzz := 65536
# A journal with a header and a few entries of the whole lap (19380 bytes each).
FUZZ_MAX_LEN_journal_reader_fuzz := 65536
# A session of up to 512 keys and waits.
FUZZ_MAX_LEN_session_fuzz := 512
fuzz_max_len = $(or $(FUZZ_MAX_LEN_$(1)),4096)
rparen := )

fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang and its runtime: apt-get install clang libclang-rt-14-dev" >&2; exit 1; }
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_FUZZ=ON -DTARVIK_SDL=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  case $$t in $(foreach f,$(FUZZ_TARGETS),$(f)$(rparen) len=$(call fuzz_max_len,$(f));;) esac; \
	  echo "== $$t: $(FUZZ_SECONDS) s, inputs up to $$len bytes"; \
	  if ! $(FUZZ_BUILD)/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=$$len -timeout=10 -print_final_stats=1 \
	      -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t \
	      >$(FUZZ_BUILD)/$$t.log 2>&1; then \
	    tail -n 40 $(FUZZ_BUILD)/$$t.log; echo "$$t: FAILED, input kept in $(FUZZ_BUILD)/artifacts/" >&2; exit 1; fi; \
	  runs=$$(sed -n 's/^stat::number_of_executed_units: *//p' $(FUZZ_BUILD)/$$t.log); \
	  rate=$$(sed -n 's/^stat::average_exec_per_sec: *//p' $(FUZZ_BUILD)/$$t.log); \
	  echo "$$t: $$runs executions in $(FUZZ_SECONDS) s ($$rate/s), no crash"; \
	done

WIN_BUILD ?= build-win
WIN_LIBS := $(WIN_BUILD)/libs
WIN_CONFIGURE := cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH=$(abspath $(WIN_LIBS))/prefix \
  -DTARVIK_LICENSES=$(abspath $(WIN_LIBS))/licenses -DCMAKE_CROSSCOMPILING_EMULATOR=wine

windows:
	@tools/install-deps.sh windows
	JOBS=$(JOBS) tools/build-windows-libs.sh $(WIN_LIBS) sdl2
	$(WIN_CONFIGURE)
	cmake --build $(WIN_BUILD) -j $(JOBS) --target tarvik tarvik-console tarvik-lp tarvik-headless manual-html
	cd $(WIN_BUILD) && cpack -G ZIP
	@ls -l $(WIN_BUILD)/tarvik-*-windows-x64.zip

windows-check: windows build
	@tools/install-deps.sh windows wine
	JOBS=$(JOBS) tools/build-windows-libs.sh $(WIN_LIBS) googletest
	$(WIN_CONFIGURE)
	cmake --build $(WIN_BUILD) -j $(JOBS)
	tools/check-windows.sh $(BUILD) $(WIN_BUILD)

package: build
	@tools/install-deps.sh package
	cd $(BUILD) && cpack -G DEB
	@ls -l $(BUILD)/tarvik_*.deb

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(WIN_BUILD)
