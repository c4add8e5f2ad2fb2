// The drawing of the lap animation: one frame of the road and car view, and
// whole frames (read-outs, bars, view, key test, presenting the screen) run
// fast forward on the virtual clock, where no frame waits for its pace.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "animation/animate.h"
#include "animation/road_view.h"
#include "data/lap.h"
#include "data/mtrx.h"

namespace {

// A lap of 2420 records drifting across the road, braking now and then.
std::unique_ptr<MTRX> oval() {
    auto m = new_table();
    for (int i = 0; i < RECORDS; ++i) {
        (*m)[i][SPEED] = 90000 + (i % 400 < 200 ? 30000 : -200 * (i % 200));
        (*m)[i][POSITION] = (i * 97) % 120000 - 60000;
    }
    return m;
}

void BM_RoadView(benchmark::State& state) {
    bench::Screen g;
    auto m = oval();
    const GameCode type = game_of_code(static_cast<int>(state.range(0)));
    const RoadGeometry road = road_geometry(*m, RECORDS, 0, 0);
    int i = 0;
    for (auto _ : state) {
        draw_road(road, *m, i, RECORDS, type);
        i = lap_index(i + 1, RECORDS);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoadView)->Arg(0)->Arg(1);

void BM_AnimationFrame(benchmark::State& state) {
    auto m = oval();
    const GameCode type = game_of_code(static_cast<int>(state.range(0)));
    double frames = 0;
    for (auto _ : state) {
        // Fast forward for 10 s of virtual clock: a frame per 10 ms key test.
        bench::Screen g("RIGHT WAIT 10000 ESC");
        benchmark::DoNotOptimize(Animate(*m, *m, 1, RECORDS, 0, 0, type));
        frames += static_cast<double>(g.host.now_ms() / 10);
    }
    state.counters["frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
