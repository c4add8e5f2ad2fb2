// The recovery journal's cost per change: one entry encoded, appended to the
// journal file and flushed to the disk before the next key, as the editor
// does after every table write; the encoding alone beside it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/journal.h"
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
