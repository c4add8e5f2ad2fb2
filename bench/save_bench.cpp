// The exit menu's save of a full-length NASCAR Racing 2 track as the user
// meets it: with nothing changed (each file read and found to hold the
// save's bytes already), and with every file changed (each old file copied
// into a backup set, replaced, the set's list written and the oldest set
// beyond the twenty kept removed).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_support.h"
#include "data/lp_codec.h"
#include "data/mtrx.h"
#include "flow/exit_menu.h"
#include "platform/dosfile.h"
#include "platform/host_files.h"

namespace fs = std::filesystem;

namespace {

// A game directory with its program directory and one track of ten
// 2420-record LP files; two versions of the tables, every file different.
struct Game {
    fs::path root;
    Directories dirs;
    Tables version[2];

    Game() {
        std::random_device seed;
        root = fs::temp_directory_path() / ("tarvik-save-bench-" + std::to_string(seed()));
        fs::create_directories(root / "tarvik");
        fs::create_directories(root / "tracks/daytona");
        dirs = {(root / "tarvik").string(), root.string(), (root / "tracks/daytona").string()};
        std::mt19937 rng(1);
        for (Tables& m : version)
            for (int k = 1; k <= 10; ++k) m[k] = bench::random_table(rng);
        for (int k = 1; k <= 10; ++k)
            dos::replace_host_file(dirs.track + "/" + filenames[k], encode_lp(*version[0][k], RECORDS));
    }
    ~Game() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // ENTER in the exit menu with these tables.
    void save(Tables& m) {
        bench::Screen screen("ENTER");
        dos::set_current_directory(dirs.track);
        UnwrittenFiles unwritten;
        SaveKeeping keeping;
        SessionJournal journal;  // none: the journal's note of each file is its own benchmark's
        benchmark::DoNotOptimize(exit_menu(dirs, GameCode::NASCAR2, RECORDS, m, unwritten, keeping, journal));
    }
};

void BM_SaveNothingChanged(benchmark::State& state) {
    Game g;
    for (auto _ : state) g.save(g.version[0]);
}

void BM_SaveEveryFileChanged(benchmark::State& state) {
    Game g;
    int next = 1;
    for (auto _ : state) {
        g.save(g.version[next]);
        next = 1 - next;
    }
}

}  // namespace

BENCHMARK(BM_SaveNothingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEveryFileChanged)->Unit(benchmark::kMillisecond);
