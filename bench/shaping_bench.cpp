// The shaping rules over a whole lap of 2420 records and the corner list,
// each beside a pass of the editor (BM_DrawPass, 58 µs in
// docs/performance.md), so that the message line and the list cost nothing
// a user can see; and tarvik-lp shape --scale over a game of 20 tracks
// against reading its bytes.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_laps.h"
#include "data/shaping.h"
#include "platform/host_files.h"

namespace {

void BM_ScaleLap(benchmark::State& state) {
    const auto m = bench::lap(0);
    for (auto _ : state) benchmark::DoNotOptimize(scaled_values(*m, RECORDS, SPEED, 0, RECORDS - 1, 2).data());
}

void BM_SmoothLap(benchmark::State& state) {
    const auto m = bench::lap(0);
    const int radius = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(smoothed_values(*m, RECORDS, SPEED, 0, RECORDS - 1, radius).data());
}

// The whole lap at the NASCAR games' limits: the smooth lap is feasible as
// it is; with a wall of 60 mph over records 1001 to 1100 the passes lower
// the records before and after it, and the closed lap takes a second round
// to see that nothing more is to lower.
void BM_FeasibleLap(benchmark::State& state) {
    auto m = bench::lap(0);
    if (state.range(0) == 1)
        for (int i = 1000; i < 1100; ++i) (*m)[i][SPEED] = CEIL(60 / SPEED_FACTOR);
    int lowered = 0;
    for (auto _ : state) {
        const FeasibleSpeeds f = feasible_speeds(*m, RECORDS, 0, RECORDS - 1, 2.5, 1.0);
        lowered = f.lowered;
        benchmark::DoNotOptimize(f.values.data());
    }
    state.counters["lowered"] = lowered;
}

void BM_TimeDeltas(benchmark::State& state) {
    const auto a = bench::lap(0), b = bench::lap(0.01);
    for (auto _ : state) benchmark::DoNotOptimize(time_deltas(*a, *b, RECORDS).data());
}

// The corner list: the smooth lap's three corners, and a lap with a small
// dip every 20 records besides (120 minima to weigh, none deep enough).
void BM_FindCorners(benchmark::State& state) {
    auto m = bench::lap(0);
    if (state.range(0) == 1)
        for (int i = 10; i < RECORDS; i += 20) (*m)[i][SPEED] -= 100;
    std::size_t corners = 0;
    for (auto _ : state) {
        const auto c = find_corners(*m, RECORDS);
        corners = c.size();
        benchmark::DoNotOptimize(c.data());
    }
    state.counters["corners"] = static_cast<double>(corners);
}

// tarvik-lp shape GAMEDIR --scale P --in-place: 200 files of 2420 records
// read, scaled and replaced (no program directory, so no backup sets), by
// +1 % and -1 % in turn so that the values stay as they were.
void BM_ShapeGame(benchmark::State& state) {
    const bench::Game game(20);
    int status = 0;
    bool up = true;
    for (auto _ : state) {
        status |= bench::tarvik_lp_quietly({"tarvik-lp", "shape", game.dir.string(), "--scale", up ? "1" : "-1", "--in-place"});
        up = !up;
    }
    if (status != 0) state.SkipWithError("shape failed");
    state.counters["files"] = 200;
}

// Reading the same game's bytes alone, the least a shape of it must pay.
void BM_ReadGameBytes(benchmark::State& state) {
    const bench::Game game(20);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(game.dir))
            if (e.is_regular_file()) bytes += dos::read_host_file(e.path().string()).value_or("").size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_ScaleLap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothLap)->Arg(4)->Arg(50)->ArgName("R")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeasibleLap)->Arg(0)->Arg(1)->ArgName("wall")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeDeltas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindCorners)->Arg(0)->Arg(1)->ArgName("dips")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGameBytes)->Unit(benchmark::kMillisecond);
