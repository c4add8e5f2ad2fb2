// One pass of the editor's redraw (graph, value fields, file panel,
// indicators) at the two ends of the zoom range, beside the clearing of the
// graph area alone, which every pass must pay.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "bench_support.h"
#include "data/mtrx.h"
#include "editor/change_history.h"
#include "editor/command_loop.h"
#include "editor/commands.h"
#include "editor/findings.h"
#include "platform/graphics.h"
// Counting every allocation lets the pass show that it makes none.
#include "support/allocation_counter.h"

namespace {

// A full lap of 2420 records with every point on screen.
struct Lap {
    Tables m;
    std::unique_ptr<MTRX> clip = new_table();
    Lap() {
        for (int k = 1; k <= 10; ++k) {
            m[k] = new_table();
            for (int i = 0; i < RECORDS; ++i)
                (*m[k])[i] = {40000 + 37 * i % 30000, (i * 13) % 80000 - 40000, (i * 29) % 600000 - 300000};
        }
    }
};

void BM_DrawPass(benchmark::State& state) {
    bench::Screen g;
    Lap lap;
    Editor ed{lap.m, *lap.clip, RECORDS, GameCode::NASCAR2, 0, 0};
    ed.zoom = static_cast<int>(state.range(0));
    ed.cursor = 1200;
    const long before = test::allocations();
    for (auto _ : state) {
        draw_pass(ed);
        benchmark::ClobberMemory();
    }
    state.counters["allocations/pass"] =
        benchmark::Counter(static_cast<double>(test::allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawPass)->Arg(1)->Arg(8)->ArgName("ZOOM");

// A pass with the reference curves under the current ones (the file as
// loaded, every record different) and the finding marks shown: the
// findings come from the last check while the table is unchanged.
void BM_DrawPassWithReference(benchmark::State& state) {
    bench::Screen g;
    Lap lap;
    Editor ed{lap.m, *lap.clip, RECORDS, GameCode::NASCAR2, 0, 0};
    ed.loaded = copy_of(lap.m);
    for (auto& record : *ed.loaded[RACE_SLOT]) record[SPEED] += 5000;
    ed.reference = Editor::LOADED_REFERENCE;
    ed.marks = state.range(1) != 0;
    ed.zoom = static_cast<int>(state.range(0));
    ed.cursor = 1200;
    draw_pass(ed);
    const long before = test::allocations();
    for (auto _ : state) {
        draw_pass(ed);
        benchmark::ClobberMemory();
    }
    state.counters["allocations/pass"] =
        benchmark::Counter(static_cast<double>(test::allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawPassWithReference)->ArgsProduct({{1, 8}, {0, 1}})->ArgNames({"ZOOM", "marks"});

// The findings worked out again after a change of the whole lap: two laps
// that differ in every record, each checked in turn, as the editor does
// after a fill or a copy over the whole lap.
void BM_RecheckWholeLap(benchmark::State& state) {
    Lap lap;
    MTRX& a = *lap.m[1];
    MTRX& b = *lap.m[2];
    for (int i = 0; i < RECORDS; ++i) {
        // A smooth lap, and the same lap 2 mph faster.
        const double t = 6.283185307179586 * i / RECORDS;
        a[i] = {CEIL((150 + 30 * std::cos(3 * t)) / SPEED_FACTOR), CEIL(12 * std::sin(3 * t) / CORIOLIS_FACTOR),
                CEIL(14 * std::sin(3 * t + 1) / POSITION_FACTOR)};
        b[i] = a[i];
        b[i][SPEED] += CEIL(2 / SPEED_FACTOR);
    }
    Findings findings;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(findings.of(flip ? a : b, RECORDS, GameCode::NASCAR2).size());
    }
}
BENCHMARK(BM_RecheckWholeLap)->Unit(benchmark::kMicrosecond);

// The findings asked for again with the table unchanged: what every pass
// with the marks shown pays.
void BM_RecheckUnchanged(benchmark::State& state) {
    Lap lap;
    Findings findings;
    for (auto _ : state) benchmark::DoNotOptimize(findings.of(*lap.m[1], RECORDS, GameCode::NASCAR2).size());
}
BENCHMARK(BM_RecheckUnchanged);

void BM_ClearGraphArea(benchmark::State& state) {
    bench::Screen g;
    for (auto _ : state) {
        dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
        dos::bar(139, 1, 638, 478);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearGraphArea);

// Ctrl-Z on a fill of the whole lap and Ctrl-Y making it again, the message
// line's news included: the editor's part of the two keys, without the
// redraw. Timed as a pair, which keeps the timer's own cost out of it.
void BM_UndoWholeLapFill(benchmark::State& state) {
    Lap lap;
    Editor ed{lap.m, *lap.clip, RECORDS, GameCode::NASCAR2, 0, 0};
    const std::vector<std::int32_t> values(RECORDS, 88235);
    write_values(ed, ChangeKind::fill, RACE_SLOT, SPEED, 1, values);
    end_change(ed.history);
    for (auto _ : state) {
        undo_last_change(ed);
        redo_last_change(ed);
        ed.notices.clear();
        benchmark::ClobberMemory();
    }
    state.counters["undo"] = benchmark::Counter(2.0, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoWholeLapFill);

// One typed value stored with the journal on: the change recorded, its
// entry appended to the journal file and flushed to the disk, as before the
// next key is read.
void BM_JournalOneChange(benchmark::State& state) {
    namespace fs = std::filesystem;
    bench::Screen g;  // the host gives the journal's calendar time
    const fs::path dir = fs::temp_directory_path() / ("tarvik-journal-bench-" + std::to_string(std::random_device{}()));
    Lap lap;
    Editor ed{lap.m, *lap.clip, RECORDS, GameCode::NASCAR2, 0, 0};
    ed.journal.path = (dir / "journal" / "bench.jnl").string();
    ed.journal.header = {GameCode::NASCAR2, "bench", RECORDS, journal::Source::LP, "", std::vector<std::uint32_t>(10, 0)};
    std::int32_t value = 0;
    for (auto _ : state) {
        write_value(ed, ChangeKind::typed_value, SPEED, ++value);
        end_change(ed.history);
    }
    if (ed.journal.failed) state.SkipWithError("the journal could not be written");
    ed.journal.file.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_JournalOneChange)->Unit(benchmark::kMicrosecond);

}  // namespace
