#pragma once
// The files the commands read and write: input files read whole, LP files
// checked before use, racing lines from LP files or exports, and outputs
// that replace a file only once they are complete.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/exports.h"
#include "data/mtrx.h"
#include "files/lp_file.h"
#include "files/paths.h"

namespace lp_tool {

// A file's bytes; empty with `error` ("race.lp: no such file") when it
// cannot be read.
std::optional<std::string> read_input(const std::string& path, std::string& error);

using files::LpFile;
// The LP file at path, whose size fits whole records and which holds as many
// as its count field says; false with `error` when it is not one.
bool read_lp_file(const std::string& path, LpFile& lp, std::string& error);

// The records a command uses of a file holding `records` whose count field
// is `count`: -n, else the count field when it lies in 10 to 2420. With -n
// beyond the records the file holds, a warning names the file and its
// records, which the command then reads as 0 beyond its end.
bool records_to_use(const std::string& path, long long count, long long records, std::optional<int> N, int& use,
                    std::string& error);

// The export a file is: known by its content, or a TXT export by a name
// ending in ".txt" (in any case); none for what may be an LP file.
std::optional<ExportFormat> export_format_of_file(const std::string& path, std::string_view bytes);

// A racing line from an LP file or from an export (txt, csv or json,
// known by its content, or a name ending in ".txt"): the one reader of every
// command that takes a racing line.
struct RacingLine {
    std::unique_ptr<MTRX> table;  // the first 2420 records, 0 beyond what the file holds
    int records = 0;        // the records used: -n, else the count field or the export's records
    int file_records = 0;   // the records the file holds (its count field for an LP file)
    std::optional<ExportFormat> format;  // the export's; none for an LP file
    std::size_t size = 0;   // the file's bytes
    long long count = 0;    // an LP file's count field as written (an export's records)
    long long held = 0;     // the whole records the file holds
};
// The file as it is, whatever its count: `records` is left 0. An export's
// warnings (a TXT export without its footer, CSV values read from their
// display columns) go to standard error.
bool read_racing_file(const std::string& path, RacingLine& line, std::string& error);
// The file and the records to use of it (records_to_use).
bool read_racing_line(const std::string& path, std::optional<int> N, RacingLine& line, std::string& error);

// A count field as the signed 32-bit number it is: -1, not 4294967295.
std::string count_text(long long count);

// Writes bytes to the file at `out` (replacing it only once they are all
// written) or, with no `out`, to standard output; false with `error`.
bool write_output(const std::optional<std::string>& out, const std::string& bytes, std::string& error);

// The game of the first executable found in the directory (of) path or the
// four above it (a file in a track's export directory is four below its
// game's); none when there is none.
std::optional<GameCode> game_found_with(const std::string& path);
// The slot 1 to 10 whose LP file name this is, matched as a DOS name; 0 for
// any other name.
int slot_of_lp_name(std::string_view name);

// Whether a directory's entries hold an LP file of a slot: a track directory.
bool holds_lp_files(const std::vector<std::string>& names);

// The line of a failed step with the system's reason for it, from errno:
// "out.lp: cannot be written: No space left on device".
std::string with_reason(const std::string& line);

using files::joined;
// The last name of a path: "tracks/daytona/race.lp" gives "race.lp".
std::string base_name(const std::string& path);

}  // namespace lp_tool
