// tarvik-lp's reading of files it is given: info, stats and export on an
// arbitrary file as an LP file, import on it as a TXT export. A bad file
// gives status 1 and one line naming it, and writes nothing; a good one
// writes exactly what the editor's codec and export give.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"

// The tool's own code, so it runs in this process.
#include "tarvik_lp/tool.h"

namespace {

std::string dir;      // the input and the output, nothing else
std::string err_path;  // the tool's standard error, kept apart

std::string slurp(const std::string& path) {
    auto bytes = dos::read_host_file(path);
    return bytes ? *bytes : std::string("<none>");
}

// The tool's status for the arguments, its standard error in `err`.
int tool(std::vector<std::string> args, std::string& err) {
    args.insert(args.begin(), "tarvik-lp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stderr);
    const int saved = dup(2);
    const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    const int status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    err = slurp(err_path);
    return status;
}

// Status 0 and no message, or status 1 and one line naming the input.
void check(int status, const std::string& err, bool good, const std::string& in) {
    if (good) {
        FUZZ_CHECK(status == 0 && err.empty());
        return;
    }
    FUZZ_CHECK(status == 1);
    FUZZ_CHECK(err.rfind("tarvik-lp: " + in + ": ", 0) == 0);
    FUZZ_CHECK(err.find('\n') == err.size() - 1);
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
    dir = tmpl + "/files";
    err_path = tmpl + "/stderr";
    return ::mkdir(dir.c_str(), 0700);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int N = MIN_RECORDS + (data[0] | data[1] << 8) % (RECORDS - MIN_RECORDS + 1);
    const std::string n = std::to_string(N);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string in = dir + "/in", out = dir + "/out";
    FUZZ_CHECK(dos::replace_host_file(in, bytes));
    FUZZ_CHECK(dos::replace_host_file(out, "sentinel"));
    std::string err;

    // As an LP file.
    const bool whole = bytes.size() >= 4 && (bytes.size() - 4) % 12 == 0 &&
                       lp_count_field(bytes) <= static_cast<long long>((bytes.size() - 4) / 12);
    check(tool({"info", in}, err), err, whole, in);
    check(tool({"stats", in, "-n", n}, err), err, whole, in);
    for (const char* format : {"csv", "json", "txt"})
        check(tool({"export", in, "-n", n, "--format", format, "-o", out}, err), err, whole, in);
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
    const bool enough = txt_record_lines(bytes) >= N;
    check(tool({"import", in, "-n", n, "-o", out}, err), err, enough, in);
    if (enough) {
        auto m = new_table();
        parse_txt(bytes, N, *m);
        FUZZ_CHECK(slurp(out) == encode_lp(*m, N));
    } else {
        FUZZ_CHECK(slurp(out) == "sentinel");
    }
    check_no_strays();
    return 0;
}
