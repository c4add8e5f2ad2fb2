// tarvik-lp's reading of files it is given, through its own command line:
// info, stats and export on an arbitrary file as an LP file or the export
// its first line makes it; import on it as an export; diff of it with
// itself; check of it. A bad file gives status 1 (2 for diff) and one line
// naming it, and writes nothing; a good one writes exactly what the
// editor's codec and export give (warnings naming it on standard error), and
// an import reads the values the editor's own reader takes from the same
// text.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/exports.h"
#include "data/lp_codec.h"
#include "data/txt_format.h"
#include "fuzz_check.h"
#include "platform/host_files.h"
#include "tarvik_lp/tool.h"

namespace {

std::string dir;      // the input and the output, nothing else
std::string out_path, err_path;  // the tool's standard output and error, kept apart

std::string slurp(const std::string& path) {
    auto bytes = dos::read_host_file(path);
    return bytes ? *bytes : std::string("<none>");
}

struct Run {
    int status;
    std::string out, err;
};

void redirect(int fd, const std::string& path, int& saved) {
    saved = dup(fd);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, fd);
    close(file);
}

// The tool's status and output for the arguments.
Run tool(std::vector<std::string> args) {
    args.insert(args.begin(), "tarvik-lp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    int saved_out = -1, saved_err = -1;
    redirect(1, out_path, saved_out);
    redirect(2, err_path, saved_err);
    const int status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    return {status, slurp(out_path), slurp(err_path)};
}

// Status 0 and no message but `warning`, or `bad` and one line naming the input.
void check(const Run& r, bool good, const std::string& in, int bad = 1, const std::string& warning = "") {
    if (good) {
        FUZZ_CHECK(r.status == 0 && r.err == warning);
        return;
    }
    FUZZ_CHECK(r.status == bad);
    FUZZ_CHECK(r.err.rfind("tarvik-lp: " + in + ": ", 0) == 0);
    FUZZ_CHECK(r.err.find('\n') == r.err.size() - 1);
}

// Status 0 and nothing on standard error but warnings naming the input, or
// `bad` and one line naming it.
void check_warned(const Run& r, bool good, const std::string& in, int bad = 1) {
    if (!good) return check(r, false, in, bad);
    FUZZ_CHECK(r.status == 0);
    const std::string warning = "tarvik-lp: warning: " + in + ": ";
    for (std::size_t at = 0; at < r.err.size(); at = r.err.find('\n', at) + 1) {
        FUZZ_CHECK(r.err.compare(at, warning.size(), warning) == 0);
        FUZZ_CHECK(r.err.find('\n', at) != std::string::npos);
    }
}

// Nothing in the directory but the input and the output: no temporary.
void check_no_strays() {
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    FUZZ_CHECK(entries == 2);
}

// An LP file of 10 to 2420 records, its count field saying how many.
int lp_records(const std::string& bytes) {
    if (bytes.size() < 4 || (bytes.size() - 4) % 12 != 0) return -1;
    const long long n = static_cast<long long>((bytes.size() - 4) / 12);
    return lp_count_field(bytes) == n && n >= MIN_RECORDS && n <= RECORDS ? static_cast<int>(n) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/tarvik-lp-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) return 1;
    dir = tmpl + "/files";
    out_path = tmpl + "/stdout";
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

    // As an LP file, or as the export its first line makes it.
    const std::optional<ExportFormat> format = export_format_of_text(bytes);
    ExportReading as_export;
    if (format) as_export = read_export(bytes, *format);
    const bool whole = format ? as_export.table != nullptr
                              : bytes.size() >= 4 && (bytes.size() - 4) % 12 == 0 &&
                                    lp_count_field(bytes) <= static_cast<long long>((bytes.size() - 4) / 12);
    // The export's warnings, then -n beyond the records the file holds, each naming the file.
    std::string warnings;
    for (const std::string& w : as_export.warnings) warnings += "tarvik-lp: warning: " + in + ": " + w + "\n";
    const long long held = format                ? as_export.records
                           : bytes.size() >= 4 ? static_cast<long long>((bytes.size() - 4) / 12)
                                               : 0;
    const std::string beyond = N > held ? "tarvik-lp: warning: " + in + " holds " + std::to_string(held) +
                                              " records; records " + std::to_string(held + 1) + " to " + n +
                                              " read as 0\n"
                                        : "";
    check(tool({"info", in}), whole, in, 1, warnings);
    check(tool({"stats", in, "-n", n}), whole, in, 1, warnings + beyond);
    for (const char* word : {"csv", "json", "txt"})
        check(tool({"export", in, "-n", n, "--format", word, "-o", out}), whole, in, 1, warnings + beyond);
    if (whole) {
        auto m = new_table();
        if (format) *m = *as_export.table;
        else decode_lp(bytes, N, *m);
        FUZZ_CHECK(slurp(out) == to_crlf(format_txt(*m, N)));
    } else {
        FUZZ_CHECK(slurp(out) == "sentinel");
    }
    check_no_strays();

    // As an export: refused with a line naming it, or read as the editor
    // reads a TXT export, and stable through an export and a second import.
    for (const bool as_txt : {true, false}) {
        FUZZ_CHECK(dos::replace_host_file(out, "sentinel"));
        std::vector<std::string> args = {"import", in, "-o", out};
        if (as_txt) args.insert(args.end(), {"--format", "txt"});
        const Run r = tool(args);
        FUZZ_CHECK(r.status == 0 || r.status == 1);
        check_warned(r, r.status == 0, in);
        const std::string lp = slurp(out);
        if (r.status != 0) {
            FUZZ_CHECK(lp == "sentinel");
            continue;
        }
        const int records = lp_records(lp);
        FUZZ_CHECK(records > 0);
        auto imported = new_table();
        decode_lp(lp, records, *imported);
        if (as_txt) {
            auto editor = new_table();
            parse_txt(bytes, records, *editor);
            FUZZ_CHECK(*editor == *imported);
        }
        // Through its TXT export and back twice: the first round rounds the
        // values to the text's decimals (and "-0.0" comes back as "0.0"),
        // the second gives the same values again.
        const std::string again = dir + "/again";
        std::unique_ptr<MTRX> rounds[2];
        for (int k = 0; k < 2; ++k) {
            const std::string& from = k == 0 ? out : again;
            check(tool({"export", from, "-o", again}), true, from);
            check(tool({"import", again, "-o", again}), true, again);
            FUZZ_CHECK(lp_records(slurp(again)) == records);
            rounds[k] = new_table();
            decode_lp(slurp(again), records, *rounds[k]);
        }
        FUZZ_CHECK(*rounds[1] == *rounds[0]);
        FUZZ_CHECK(std::remove(again.c_str()) == 0);
    }
    check_no_strays();

    // A file is the same as itself, or it is trouble; never different.
    const Run same = tool({"diff", in, in});
    FUZZ_CHECK(same.status == 0 || same.status == 2);
    if (same.status == 2) {
        FUZZ_CHECK(same.err.rfind("tarvik-lp: " + in + ": ", 0) == 0);
        FUZZ_CHECK(same.out.empty());
    }

    // Findings, one line each, and the summary of the one file.
    const Run checked = tool({"check", in, "--game", "nascar2", "-n", n});
    FUZZ_CHECK(checked.status == 0 || checked.status == 1);
    FUZZ_CHECK(checked.out.size() >= 11 && checked.out.compare(checked.out.size() - 11, 11, " in 1 file\n") == 0);
    FUZZ_CHECK((checked.status == 1) == (checked.out.find(": error: ") != std::string::npos));
    check_no_strays();
    return 0;
}
