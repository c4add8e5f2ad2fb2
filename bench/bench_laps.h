#pragma once
// Laps and a game directory of them for the benchmarks of the racing-line
// rules and of tarvik-lp, and tarvik-lp run with its output thrown away.

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/lp_codec.h"
#include "data/mtrx.h"
#include "platform/host_files.h"
#include "tarvik_lp/tool.h"

namespace bench {

constexpr double PI = 3.14159265358979323846;

// A smooth lap of 2420 records: speed from 120 to 180 mph, coriolis and the
// line swinging with the turns; `phase` makes each file its own.
inline std::unique_ptr<MTRX> lap(double phase) {
    auto m = new_table();
    for (int i = 0; i < RECORDS; ++i) {
        const double t = 2 * PI * i / RECORDS + phase;
        (*m)[i] = {CEIL((150 + 30 * std::cos(3 * t)) / SPEED_FACTOR), CEIL(12 * std::sin(3 * t) / CORIOLIS_FACTOR),
                   CEIL(14 * std::sin(3 * t + 1) / POSITION_FACTOR)};
    }
    return m;
}

// A game directory of `tracks` tracks of ten 2420-record LP files each.
struct Game {
    std::filesystem::path dir;
    explicit Game(int tracks) {
        std::random_device seed;
        dir = std::filesystem::temp_directory_path() / ("tarvik-bench-game-" + std::to_string(seed()));
        std::filesystem::create_directories(dir / "tracks");
        dos::replace_host_file((dir / "nascar2.exe").string(), "MZ");
        for (int t = 0; t < tracks; ++t) {
            const std::filesystem::path track = dir / "tracks" / ("track" + std::to_string(t));
            std::filesystem::create_directories(track);
            dos::replace_host_file((track / ("track" + std::to_string(t) + ".txt")).string(), "a track\r\n");
            for (int slot = 1; slot <= 10; ++slot)
                dos::replace_host_file((track / filenames[slot]).string(), encode_lp(*lap(t + 0.1 * slot), RECORDS));
        }
    }
    ~Game() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// tarvik-lp with these arguments, its standard output on /dev/null
// meanwhile; its status.
inline int tarvik_lp_quietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const int status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    return status;
}

}  // namespace bench
