// Loading, saving, exporting and importing the ten files of a full-length
// track, beside reading and writing the same bytes with one fread or fwrite
// per file, the limit the file routines can approach.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench_support.h"
#include "data/exports.h"
#include "data/lp_codec.h"
#include "data/mtrx.h"
#include "data/txt_format.h"
#include "flow/track_files.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/host_files.h"

namespace fs = std::filesystem;

namespace {

// A track directory of ten 2420-record LP files and their exports, with
// graphics started for the progress bars.
struct Track {
    fs::path dir;
    Tables m;
    std::string lp[11], txt[11];
    bench::Screen screen;  // for the progress bars

    Track() {
        std::random_device seed;
        dir = fs::temp_directory_path() / ("tarvik-data-bench-" + std::to_string(seed()));
        fs::create_directories(dir / "tarvik");
        std::mt19937 rng(1);
        for (int k = 1; k <= 10; ++k) {
            m[k] = bench::random_table(rng);
            lp[k] = encode_lp(*m[k], RECORDS);
            txt[k] = to_crlf(format_txt(*m[k], RECORDS));
            dos::replace_host_file((dir / filenames[k]).string(), lp[k]);
            dos::replace_host_file((dir / "tarvik" / filenames2[k]).string(), txt[k]);
        }
    }
    ~Track() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string txt_path(int k) const { return std::string("tarvik\\") + filenames2[k]; }
    std::size_t lp_bytes() const { return 10 * lp[1].size(); }
    std::size_t txt_bytes() const {
        std::size_t n = 0;
        for (int k = 1; k <= 10; ++k) n += txt[k].size();
        return n;
    }
};

void BM_LoadTrack(benchmark::State& state) {
    Track t;
    for (auto _ : state)
        for (int k = 1; k <= 10; ++k) benchmark::DoNotOptimize(read_lp_file(t.dir.string(), filenames[k], RECORDS));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.lp_bytes()));
}

void BM_SaveTrack(benchmark::State& state) {
    Track t;
    for (auto _ : state)
        for (int k = 1; k <= 10; ++k)
            benchmark::DoNotOptimize(write_lp_file(t.dir.string(), filenames[k], *t.m[k], RECORDS));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.lp_bytes()));
}

void BM_ExportTrack(benchmark::State& state) {
    Track t;
    for (auto _ : state)
        for (int k = 1; k <= 10; ++k)
            benchmark::DoNotOptimize(write_txt_file(t.dir.string(), t.txt_path(k), *t.m[k], RECORDS));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.txt_bytes()));
}

void BM_ImportTrack(benchmark::State& state) {
    Track t;
    for (auto _ : state)
        for (int k = 1; k <= 10; ++k) benchmark::DoNotOptimize(read_txt_file(t.dir.string(), t.txt_path(k), RECORDS));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.txt_bytes()));
}

// The same bytes with one fread per file into a buffer of their size.
void read_raw(benchmark::State& state, bool text) {
    Track t;
    std::string buffer;
    std::size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (int k = 1; k <= 10; ++k) {
            const fs::path path = text ? t.dir / "tarvik" / filenames2[k] : t.dir / filenames[k];
            buffer.resize(text ? t.txt[k].size() : t.lp[k].size());
            std::FILE* f = std::fopen(path.c_str(), "rb");
            total += std::fread(buffer.data(), 1, buffer.size(), f);
            std::fclose(f);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
void BM_ReadRawLp(benchmark::State& state) { read_raw(state, false); }
void BM_ReadRawTxt(benchmark::State& state) { read_raw(state, true); }

// The same bytes with one fwrite per file over the old one, no sync: what an
// unprotected write costs.
void write_raw(benchmark::State& state, bool text) {
    Track t;
    std::size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (int k = 1; k <= 10; ++k) {
            const fs::path path = text ? t.dir / "tarvik" / filenames2[k] : t.dir / filenames[k];
            const std::string& bytes = text ? t.txt[k] : t.lp[k];
            std::FILE* f = std::fopen(path.c_str(), "wb");
            total += std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
void BM_WriteRawLp(benchmark::State& state) { write_raw(state, false); }
void BM_WriteRawTxt(benchmark::State& state) { write_raw(state, true); }

// One fwrite per file into a temporary, synced and renamed over the old
// file: the limit for a write that keeps the old file on any failure.
void BM_ReplaceRawLp(benchmark::State& state) {
    Track t;
    for (auto _ : state)
        for (int k = 1; k <= 10; ++k)
            benchmark::DoNotOptimize(dos::replace_host_file((t.dir / filenames[k]).string(), t.lp[k]));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.lp_bytes()));
}

// The pure halves of the text routines, one file.
void BM_FormatTxt(benchmark::State& state) {
    Track t;
    for (auto _ : state) benchmark::DoNotOptimize(format_txt(*t.m[9], RECORDS));
}
void BM_ParseTxt(benchmark::State& state) {
    Track t;
    auto m = new_table();
    for (auto _ : state) {
        parse_txt(t.txt[9], RECORDS, *m);
        benchmark::DoNotOptimize(m->data());
    }
}

// What loading an export adds to parse_txt: the scan of its record numbers.
void BM_TxtReadingNotices(benchmark::State& state) {
    Track t;
    for (auto _ : state) benchmark::DoNotOptimize(txt_reading_notices("race.txt", t.txt[9], RECORDS));
}

// A CSV export as a spreadsheet saves it (display values rounded to two
// decimals, raw values kept), read back: every value's agreement decided.
void BM_ReadSpreadsheetCsv(benchmark::State& state) {
    Track t;
    std::string sheet;
    const std::string csv = format_csv(*t.m[9], RECORDS);
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find('\n', at);
        std::string line = csv.substr(at, end - at);
        if (at > 0) {
            const std::size_t comma = line.find(',');
            const std::size_t next = line.find(',', comma + 1);
            char shown[32];
            std::snprintf(shown, sizeof shown, "%.2f", std::stod(line.substr(comma + 1, next - comma - 1)));
            line = line.substr(0, comma + 1) + shown + line.substr(next);
        }
        sheet += line + "\r\n";
        at = end + 1;
    }
    for (auto _ : state) benchmark::DoNotOptimize(read_csv_export(sheet));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}

}  // namespace

BENCHMARK(BM_LoadTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRawLp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceRawLp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteRawLp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRawTxt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteRawTxt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatTxt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseTxt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TxtReadingNotices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSpreadsheetCsv)->Unit(benchmark::kMicrosecond);
