// The plausibility check and the comparison of racing lines: what the
// editor pays after every change (the findings of the whole lap, and how
// many records differ from the file as loaded), beside a pass of the
// command loop (58 µs, docs/performance.md); and tarvik-lp check of a game
// directory of 20 tracks and diff of two tracks, 2420 records a file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench_laps.h"
#include "data/compare.h"
#include "data/lp_codec.h"
#include "data/plausibility.h"
#include "tarvik_lp/check_paths.h"

namespace {

using bench::Game;
using bench::lap;

// A lap after an edit: clean, or 100 records filled with 0 mph (a finding
// at each and at both ends).
void BM_CheckLap(benchmark::State& state) {
    auto m = lap(0);
    if (state.range(0) == 1)
        for (int i = 1000; i < 1100; ++i) (*m)[i][SPEED] = 0;
    const CheckLimits limits = game_limits(GameCode::NASCAR2);
    std::size_t findings = 0;
    for (auto _ : state) {
        const auto f = check_table(*m, RECORDS, limits);
        findings = f.size();
        benchmark::DoNotOptimize(f.data());
    }
    state.counters["findings"] = static_cast<double>(findings);
}

// The count of records that differ from the file as loaded, 100 of them.
void BM_CompareLap(benchmark::State& state) {
    auto a = lap(0), b = lap(0);
    for (int i = 500; i < 600; ++i) (*b)[i][SPEED] += 100;
    for (auto _ : state) benchmark::DoNotOptimize(compare_tables(*a, *b, RECORDS).differing);
}

// tarvik-lp check GAMEDIR: every file read, checked, and the report written
// into memory.
void BM_CheckGameDirectory(benchmark::State& state) {
    const Game game(20);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const lp_tool::CheckReport report = lp_tool::check_paths({game.dir.string()}, {});
        const std::string text = lp_tool::check_report_txt(report);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["files"] = 200;
    state.counters["report_bytes"] = static_cast<double>(bytes);
}

// tarvik-lp diff of two tracks, as the command runs it: both sides of every
// slot read and compared, and the report (a run or two per quantity of each
// file, for the laps differ everywhere) written to standard output, which is
// /dev/null meanwhile.
void BM_DiffTracks(benchmark::State& state) {
    const Game game(2);
    const std::string a = (game.dir / "tracks/track0").string(), b = (game.dir / "tracks/track1").string();
    int status = 0;
    for (auto _ : state) status = bench::tarvik_lp_quietly({"tarvik-lp", "diff", a, b});
    if (status != 1) state.SkipWithError("diff did not find the tracks different");
}

}  // namespace

BENCHMARK(BM_CheckLap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareLap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckGameDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffTracks)->Unit(benchmark::kMillisecond);
