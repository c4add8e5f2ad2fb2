#include "flow/track_files.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "data/lp_codec.h"
#include "data/txt_format.h"
#include "display/progress_bar.h"
#include "files/lp_file.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"

bool replace_track_file(const std::string& dir, std::string_view path, std::string_view bytes, int* error) {
    auto file = dos::File::replace(dir, path, "wb");
    if (!file) {
        if (error) *error = errno;
        return false;
    }
    file->write(bytes.data(), bytes.size());
    const bool ok = file->commit();
    if (!ok && error) *error = file->error();
    return ok;
}

namespace {

// The first N records of an LP file in `dir` (a longer file's tail is not
// read); none when it cannot be opened.
std::optional<files::LpFile> lp_file_head(const std::string& dir, std::string_view path, int N) {
    return files::read_lp_file(dos::resolve(dir, path), lp_file_size(N));
}

// After a read that gave nothing (errno saying why): whether a file is
// there all the same, so that its read failed; `error` then gets the reason.
bool read_failed(const std::string& dir, std::string_view path, int* error) {
    const int why = errno != 0 ? errno : EIO;
    if (dos::host_path_kind(dos::resolve(dir, path)) != dos::HostPathKind::FILE) return false;
    if (error) *error = why;
    return true;
}

// The table of the first N records of an LP file, with the progress bar.
std::unique_ptr<MTRX> table_of(const files::LpFile& lp, int N, LpFileShape* shape) {
    auto table = new_table();
    decode_lp(lp.bytes, N, *table);
    draw_progress_bar(N);
    if (shape) *shape = {static_cast<int>(lp.records), lp.count};
    return table;
}

}  // namespace

std::unique_ptr<MTRX> read_lp_file(const std::string& dir, std::string_view path, int N, LpFileShape* shape,
                                   int* error) {
    N = std::clamp(N, 0, RECORDS);
    const auto head = lp_file_head(dir, path, N);
    if (!head && read_failed(dir, path, error)) return nullptr;
    // A file that is not there leaves the table zero; the bar is drawn and
    // cleared all the same, so the screen looks as after any file.
    return table_of(head.value_or(files::LpFile{}), N, shape);
}

std::unique_ptr<MTRX> read_lp_bytes(std::string_view bytes, int N, LpFileShape* shape) {
    N = std::clamp(N, 0, RECORDS);
    return table_of(files::lp_file_of(std::string(bytes.substr(0, lp_file_size(N)))), N, shape);
}

bool write_lp_file(const std::string& dir, std::string_view path, const MTRX& table, int N, int* error) {
    return replace_track_file(dir, path, lp_file_bytes(table, N), error);
}

std::unique_ptr<MTRX> quietly_read_lp_file(const std::string& dir, std::string_view path, int N) {
    N = std::clamp(N, 0, RECORDS);
    const auto lp = lp_file_head(dir, path, N);
    if (!lp) return nullptr;
    auto table = new_table();
    decode_lp(lp->bytes, N, *table);
    return table;
}

std::unique_ptr<MTRX> read_txt_file(const std::string& dir, std::string_view path, int N, std::string* read,
                                    int* error) {
    N = std::clamp(N, 0, RECORDS);
    // Read as bytes: parse_txt takes CR LF and LF line ends alike.
    auto bytes = dos::read_host_file(dos::resolve(dir, path));
    if (!bytes && read_failed(dir, path, error)) return nullptr;
    std::string text = std::move(bytes).value_or("");
    auto table = new_table();
    parse_txt(text, N, *table);
    draw_progress_bar(N);
    if (read) *read = std::move(text);
    return table;
}

// The text already has its CR LF ends, so it goes out in one binary write.
bool write_txt_file(const std::string& dir, std::string_view path, const MTRX& table, int N, int* error) {
    return replace_track_file(dir, path, txt_file_bytes(table, N), error);
}

std::string lp_file_bytes(const MTRX& table, int N) { return encode_lp(table, N); }

std::string txt_file_bytes(const MTRX& table, int N) { return to_crlf(format_txt(table, N)); }
