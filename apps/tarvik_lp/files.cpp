/*
 * Reads the commands' inputs and writes their outputs. A racing line is read whole, recognised as
 * an export or an LP file, checked and decoded into a table, after which records_to_use settles
 * how many of its records count. Failures return false or an empty optional with the text in
 * `error`, while warnings go out at once through warn. write_output chooses between a track's
 * backed-up replacement, a plain file replacement and standard output. The system's reason for a
 * failure travels in errno, so the order of calls around it matters.
 */
#include "files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "command.h"
#include "data/exports.h"
#include "data/games.h"
#include "data/lp_codec.h"
#include "files/backups.h"
#include "files/game_detection.h"
#include "files/lp_file.h"
#include "files/program_files.h"
#include "game_dirs.h"
#include "platform/calendar.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/os_files.h"
#include "platform/shown_path.h"

namespace lp_tool {

namespace {

// Why the file at `path` could not be read, from errno as the read left it.
std::string unread(const std::string& path) {
    // Saved first because looking at the path may change errno, and put back below because
    // with_reason reads it. A reason of 0 means the read left none, and the line then ends without
    // one.
    const int reason = errno;
    switch (dos::host_path_kind(path)) {
    case dos::HostPathKind::MISSING: return dos::shown_path(path) + ": no such file";
    case dos::HostPathKind::DIRECTORY: return dos::shown_path(path) + ": is a directory";
    default: break;
    }
    const std::string line = dos::shown_path(path) + ": cannot be read";
    errno = reason;
    return reason != 0 ? with_reason(line) : line;
}

// Whether the bytes read are an LP file: a size of whole records, and as
// many of them as its count field says; false with `error` saying why not.
bool is_lp_file(const std::string& path, const LpFile& lp, std::string& error) {
    // Ten records make 4 + 12 * 10 = 124 bytes; a file of 125 is refused here.
    if (!lp.whole()) {
        error = dos::shown_path(path) + ": not an LP file: its size, " + std::to_string(lp.bytes.size()) +
                " bytes, is not 4 + 12 per record";
        return false;
    }
    // Holding more than the count field says is accepted: count 1800 with 2420 records passes,
    // count 1801 with 1800 records does not. A count of -1 is kept as 4294967295, so it fails here
    // too.
    if (lp.count > lp.records) {
        error = dos::shown_path(path) + ": not an LP file: its count field says " + count_text(lp.count) +
                " records, it holds " + std::to_string(lp.records);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> read_input(const std::string& path, std::string& error) {
    // Clears what an earlier failure left, so that unread does not give a stale reason.
    errno = 0;
    auto bytes = dos::read_host_file(path);
    if (!bytes) error = unread(path);
    return bytes;
}

std::string count_text(long long count) { return std::to_string(signed_count(count)); }

bool read_lp_file(const std::string& path, LpFile& lp, std::string& error) {
    errno = 0;
    auto file = files::read_lp_file(path);
    if (!file) {
        error = unread(path);
        return false;
    }
    // `lp` is overwritten even when the check that follows fails, so its contents count only after
    // a true return.
    lp = std::move(*file);
    return is_lp_file(path, lp, error);
}

bool records_to_use(const std::string& path, long long count, long long records, std::optional<int> N, int& use,
                    std::string& error) {
    if (!N) {
        // Tested before the cast to int, which therefore cannot lose anything. With -n the count
        // field is not looked at, so a file counting 9 or 2421 can still be used.
        if (count < MIN_RECORDS || count > RECORDS) {
            error = dos::shown_path(path) + ": its count field, " + count_text(count) +
                    ", is outside 10 to 2420 (give -n N)";
            return false;
        }
        use = static_cast<int>(count);
        return true;
    }
    use = *N;
    // Going past the end is a warning, not an error: -n 1800 on a file holding 1700 warns that
    // records 1701 to 1800 read as 0.
    if (use > records)
        warn(dos::shown_path(path) + " holds " + std::to_string(records) + " records; records " +
             std::to_string(records + 1) + " to " + std::to_string(use) + " read as 0");
    return true;
}

std::optional<ExportFormat> export_format_of_file(const std::string& path, std::string_view bytes) {
    // Content goes before the name, so CSV text in a file called "race.txt" is read as CSV.
    if (const auto format = export_format_of_text(bytes)) return format;
    const std::string name = base_name(path);
    // A match here sends the file to the export reader and not to the LP check; a file named just
    // ".txt" is too short to match.
    if (name.size() > 4 && dos::same_name(name.substr(name.size() - 4), ".txt")) return ExportFormat::TXT;
    return std::nullopt;
}

bool read_racing_file(const std::string& path, RacingLine& line, std::string& error) {
    auto bytes = read_input(path, error);
    if (!bytes) return false;
    // Taken now because the bytes are moved away further down for an LP file.
    line.size = bytes->size();
    line.format = export_format_of_file(path, *bytes);
    if (line.format) {
        ExportReading r = read_export(*bytes, *line.format);
        // A missing table is the sign of failure; the warnings are passed on only for an export
        // that was read.
        if (!r.table) {
            error = dos::shown_path(path) + ": " + r.error;
            return false;
        }
        for (const std::string& w : r.warnings) warn(dos::shown_path(path) + ": " + w);
        line.file_records = r.records;
        // An export has no separate count field, so both numbers are its record count and
        // records_to_use treats it like an LP file.
        line.count = line.held = r.records;
        line.table = std::move(r.table);
        return true;
    }
    const LpFile lp = files::lp_file_of(std::move(*bytes));
    if (!is_lp_file(path, lp, error)) return false;
    // Capped one above the table's size so that it fits an int and still shows an excess: a count
    // of 3000 becomes 2421, while `count` keeps 3000.
    line.file_records = static_cast<int>(std::min<long long>(lp.count, RECORDS + 1));
    line.count = lp.count;
    line.held = lp.records;
    line.table = new_table();
    // Decodes what the file holds, not what its count field says, so -n can reach records beyond
    // the count; anything past the table's size is left out.
    decode_lp(lp.bytes, static_cast<int>(std::min<long long>(lp.records, RECORDS)), *line.table);
    return true;
}

bool read_racing_line(const std::string& path, std::optional<int> N, RacingLine& line, std::string& error) {
    // The order matters: records_to_use takes `count` and `held`, which read_racing_file has just
    // filled, and is not run when the reading failed.
    return read_racing_file(path, line, error) &&
           records_to_use(path, line.count, line.held, N, line.records, error);
}

bool write_output(const std::optional<std::string>& out, const std::string& bytes, std::string& error) {
    if (out) {
        // A track's file is replaced as the editor's save replaces it: its
        // old bytes kept in a backup set of the track first.
        if (const auto in_track = track_file_at(*out)) {
            const backups::Replaced r = backups::replace_in_track(
                usable_backups_path(in_track->program, in_track->track).value_or(""), in_track->track,
                {{in_track->name, bytes}}, dos::local_calendar_time());
            // An empty `unwritten` means the file was replaced. Otherwise `backed_up` tells
            // whether the write failed or the backup before it, in which case the old file stays.
            if (r.unwritten.empty()) return true;
            error =
                dos::shown_path(*out) + (r.backed_up ? ": cannot be written" : ": cannot be backed up; not replaced");
            return false;
        }
        // What a run cut off while writing this file left beside it goes first.
        const std::size_t name = dos::os::name_start(*out);
        // Position 0 means the path has no directory part: "race.lp" is looked for in ".",
        // "out/race.lp" in "out/".
        dos::remove_replacement_temporaries(name == 0 ? "." : out->substr(0, name), base_name(*out));
        if (dos::replace_host_file(*out, bytes)) return true;
        error = with_reason(dos::shown_path(*out) + ": cannot be written");
        return false;
    }
    // Output is buffered, so a full disk may show only at the flush; fwrite alone could report
    // success for bytes that never arrived.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return true;
    error = with_reason("standard output: cannot be written");
    return false;
}

std::optional<GameCode> game_found_with(const std::string& path) {
    std::string dir = dos::host_path_kind(path) == dos::HostPathKind::DIRECTORY ? path : dos::host_parent(path);
    // Five rounds cover the starting directory and four above it; an empty parent ends the climb
    // early. From GAMEDIR/tracks/TRKID/tarvik/race.txt the game directory comes up in the fourth
    // round. A directory that cannot be listed is passed over.
    for (int level = 0; level < 5 && !dir.empty(); ++level, dir = dos::host_parent(dir)) {
        const auto names = dos::list_host_directory(dir);
        if (names)
            if (const auto game = files::game_in_directory(dir)) return game;
    }
    return std::nullopt;
}

int slot_of_lp_name(std::string_view name) {
    // Slots are counted from 1, which leaves 0 free to mean no slot.
    for (int slot = 1; slot <= 10; ++slot)
        if (dos::same_name(name, filenames[static_cast<std::size_t>(slot)])) return slot;
    return 0;
}

bool holds_lp_files(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return slot_of_lp_name(n) != 0; });
}

// Reads errno at the moment of the call, so it belongs directly after the failed step.
std::string with_reason(const std::string& line) { return line + ": " + dos::error_text(errno); }

std::string base_name(const std::string& path) { return files::last_name(path); }

}  // namespace lp_tool
