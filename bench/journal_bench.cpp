// The recovery journal's cost per change: one entry encoded, appended to the
// journal file and flushed to the disk before the next key, as the editor
// does after every table write; the encoding alone beside it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/journal.h"
#include "editor/session_journal.h"
#include "platform/host_files.h"

namespace {

journal::Entry change(int count) {
    journal::Entry e;
    e.group = 7;
    e.slot = 9;
    e.first = 1;
    e.quantity = SPEED;
    for (int i = 0; i < count; ++i) {
        e.old_values.push_back(100000 + i);
        e.new_values.push_back(120000 + i);
    }
    return e;
}

// A journal in a fresh directory beside the build (the disk the editor's
// program directory would be on), removed at the end.
struct JournalFile {
    std::string dir;
    std::unique_ptr<dos::AppendFile> file;
    JournalFile() {
        char pattern[] = "tarvik-bench-XXXXXX";
        dir = ::mkdtemp(pattern) ? pattern : ".";
        file = dos::AppendFile::open(dir + "/bench.jnl");
    }
    ~JournalFile() {
        file.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

// Arg: the records of the change (1: a typed value; 2420: a fill of the lap).
static void BM_JournalAppendAndFlush(benchmark::State& state) {
    JournalFile j;
    if (!j.file) {
        state.SkipWithError("cannot open the journal");
        return;
    }
    const journal::Entry e = change(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string bytes = journal::encode_entry(e);
        if (!j.file->append(bytes)) state.SkipWithError("append failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(journal::encode_entry(e).size()));
}
BENCHMARK(BM_JournalAppendAndFlush)->Arg(1)->Arg(2420)->UseRealTime();

static void BM_JournalEncodeEntry(benchmark::State& state) {
    const journal::Entry e = change(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(journal::encode_entry(e));
}
BENCHMARK(BM_JournalEncodeEntry)->Arg(1)->Arg(2420);

// The opening of a track with a former session's journal: each file matched
// with the journal (here the last one through a SAVED entry, taken back
// through every write before it) and the writes replayed. Arg: the journal's
// typed values, each a change of its own, over ten files of 2420 records.
static void BM_JournalOfferAtOpening(benchmark::State& state) {
    constexpr int N = 2420;
    const int changes = static_cast<int>(state.range(0));
    Tables files;
    journal::Contents c;
    c.header.game = GameCode::NASCAR2;
    for (int slot = 1; slot <= 10; ++slot) {
        files[slot] = new_table();
        for (int i = 0; i < N; ++i) (*files[slot])[i] = {100000 + i, slot, -slot};
        c.header.tables.push_back(journal::table_checksum(*files[slot], N));
    }
    for (int k = 0; k < changes; ++k) {
        journal::Entry e = change(1);
        e.group = static_cast<std::uint32_t>(k + 1);
        e.slot = 1 + k % 10;
        e.first = 1 + k % N;
        e.old_values = {(*files[e.slot])[e.first - 1][SPEED]};
        e.new_values = {200000 + k};
        c.entries.push_back(e);
    }
    // Slot 10 was saved with every change in it.
    MTRX saved = *files[10];
    for (const journal::Entry& e : c.entries)
        if (e.slot == 10) saved[e.first - 1][SPEED] = e.new_values[0];
    journal::Entry note;
    note.kind = journal::Kind::SAVED;
    note.slot = 10;
    note.table_crc = journal::table_checksum(saved, N);
    c.entries.push_back(note);
    *files[10] = saved;
    for (auto _ : state) {
        const auto offer = offer_of_journal(c, files, N);
        if (!offer || offer->changes == 0) state.SkipWithError("nothing offered");
        benchmark::DoNotOptimize(offer);
    }
}
BENCHMARK(BM_JournalOfferAtOpening)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
