// tarvik-lp's reading of files it is given: info, stats and export on an
// arbitrary file as an LP file, import on it as a TXT export. A bad file
// gives status 1 and one line naming it, and writes nothing; a good one
// writes exactly what the editor's codec and export give.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_check.h"

// The tool's own code, its main renamed, so its commands can be called.
#define main tarvik_lp_main
#include "../apps/tarvik_lp.cpp"
#undef main

namespace {

std::string dir;

std::string slurp(const std::string& path) {
    auto bytes = dos::read_host_file(path);
    return bytes ? *bytes : std::string("<none>");
}

void check_failure(const std::optional<Failure>& f, const std::string& path) {
    FUZZ_CHECK(f->status == 1);
    FUZZ_CHECK(f->message.rfind(path + ": ", 0) == 0);
    FUZZ_CHECK(f->message.find('\n') == std::string::npos);
}

// Nothing in the directory but the input and the output: no temporary.
void check_no_strays() {
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    FUZZ_CHECK(entries == 2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The commands print their results; only the checks matter here.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/tarvik-lp-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) return 1;
    dir = tmpl;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int N = MIN_RECORDS + (data[0] | data[1] << 8) % (RECORDS - MIN_RECORDS + 1);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string in = dir + "/in", out = dir + "/out";
    FUZZ_CHECK(dos::replace_host_file(in, bytes));
    FUZZ_CHECK(dos::replace_host_file(out, "sentinel"));

    // As an LP file.
    const bool whole = bytes.size() >= 4 && (bytes.size() - 4) % 12 == 0 &&
                       lp_count_field(bytes) <= static_cast<long long>((bytes.size() - 4) / 12);
    Args a;
    a.command = "info";
    a.files = {in};
    auto f = info(a);
    FUZZ_CHECK(f.has_value() == !whole);
    if (f) check_failure(f, in);

    a.command = "stats";
    a.N = N;
    f = stats(a);
    FUZZ_CHECK(f.has_value() == !whole);

    a.command = "export";
    a.out = out;
    for (const char* format : {"csv", "json", "txt"}) {
        a.format = format;
        f = export_lp(a);
        FUZZ_CHECK(f.has_value() == !whole);
    }
    if (whole) {
        auto m = new_table();
        decode_lp(bytes, N, *m);
        FUZZ_CHECK(slurp(out) == to_crlf(format_txt(*m, N)));
    } else {
        FUZZ_CHECK(slurp(out) == "sentinel");
    }
    check_no_strays();

    // As a TXT export.
    FUZZ_CHECK(dos::replace_host_file(out, "sentinel"));
    a = Args{};
    a.command = "import";
    a.files = {in};
    a.N = N;
    a.out = out;
    f = import_txt(a);
    if (txt_record_lines(bytes) < N) {
        FUZZ_CHECK(f.has_value());
        check_failure(f, in);
        FUZZ_CHECK(slurp(out) == "sentinel");
    } else {
        FUZZ_CHECK(!f.has_value());
        auto m = new_table();
        parse_txt(bytes, N, *m);
        FUZZ_CHECK(slurp(out) == encode_lp(*m, N));
    }
    check_no_strays();
    return 0;
}
