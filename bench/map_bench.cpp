// The lap as a map: what the editor's m pays for a full lap (both readings
// of the coriolis value, the picture and its drawing), and tarvik-lp report
// of a game of 20 tracks of ten 2420-record files.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "bench_support.h"
#include "data/lap_map.h"
#include "data/lp_codec.h"
#include "display/lap_map_view.h"
#include "platform/host_files.h"
#include "tarvik_lp/tool.h"

namespace fs = std::filesystem;

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double MS_PER_MPH = 1.6093 / 3.6;

// A closed lap of 2420 records: one full turn left, in four bends of
// varying sharpness, slower where it bends; `phase` makes each file its own.
std::unique_ptr<MTRX> closed_lap(double phase) {
    auto m = new_table();
    for (int i = 0; i < RECORDS; ++i) {
        const double t = 2 * PI * i / RECORDS;
        const double bend = 1 + 0.9 * std::cos(4 * t + phase);  // averages 1: one full turn
        const double curvature = bend * 2 * PI / (RECORDS * 3.325);
        const double mph = 190 - 40 * bend;
        const double ms = mph * MS_PER_MPH;
        (*m)[i] = {CEIL(mph / SPEED_FACTOR), CEIL(ms * ms * curvature / CORIOLIS_FACTOR),
                   CEIL(14 * std::sin(4 * t + phase + 1) / POSITION_FACTOR)};
    }
    return m;
}

// m on a full lap: the map under both readings, its picture with the
// corners, and the drawing into the graph area.
void BM_MapOfAFullLap(benchmark::State& state) {
    const bench::Screen screen;
    const auto m = closed_lap(0);
    const MapRect area = {139, 1, 638, 478};
    for (auto _ : state) {
        const MapResult result = lap_map(*m, RECORDS);
        if (!result.map) {
            state.SkipWithError("the lap does not close");
            break;
        }
        draw_map_picture(map_picture_in(*result.map, *m, RECORDS, area), area);
        benchmark::DoNotOptimize(dos::framebuffer().pixels.data());
    }
}

// The map alone: both readings and the path of the better.
void BM_MapReadings(benchmark::State& state) {
    const auto m = closed_lap(0);
    for (auto _ : state) benchmark::DoNotOptimize(lap_map(*m, RECORDS).a.error);
}

// A game directory of 20 tracks of ten 2420-record LP files each.
struct Game {
    fs::path dir;
    Game() {
        std::random_device seed;
        dir = fs::temp_directory_path() / ("tarvik-report-bench-" + std::to_string(seed()));
        fs::create_directories(dir / "tracks");
        dos::replace_host_file((dir / "nascar2.exe").string(), "MZ");
        for (int t = 0; t < 20; ++t) {
            const fs::path track = dir / "tracks" / ("track" + std::to_string(t));
            fs::create_directories(track);
            for (int slot = 1; slot <= 10; ++slot)
                dos::replace_host_file((track / filenames[slot]).string(),
                                       encode_lp(*closed_lap(t + 0.1 * slot), RECORDS));
        }
    }
    ~Game() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// tarvik-lp report GAMEDIR -o DIR as the command runs it: every file read
// and checked, the pages made and written.
void BM_ReportOfAGame(benchmark::State& state) {
    const Game game;
    std::string command = "tarvik-lp", report = "report", path = game.dir.string(), o = "-o",
                out = (game.dir / "report").string();
    char* argv[] = {command.data(), report.data(), path.data(), o.data(), out.data(), nullptr};
    int status = 0;
    for (auto _ : state) status = lp_tool::tarvik_lp(5, argv);
    if (status != 0) state.SkipWithError("report failed");
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(out)) bytes += e.file_size();
    state.counters["report_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_MapOfAFullLap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapReadings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportOfAGame)->Unit(benchmark::kMillisecond);
