#pragma once
// A track's racing-line files on disk (DOS paths inside the host directory
// `dir`, the track's): the LP files and their TXT exports, read with the
// progress bar and replaced safely.

#include <memory>
#include <string>
#include <string_view>

#include "data/mtrx.h"

// How an LP file measured up to the N records read from it: the whole
// records among them it held (the rest read as 0) and its count field (-1
// when it has none).
struct LpFileShape {
    int records = 0;
    long long count = -1;
};

// Reads the first N records of an LP file into a new table, drawing the
// progress bar. A file that is not there gives a zero table; one that is
// there but cannot be read whole gives none, with `error`, when given, the
// system's error number: what did come is never taken for its records.
// `shape`, when given, tells how the file measured up.
std::unique_ptr<MTRX> read_lp_file(const std::string& dir, std::string_view path, int N,
                                   LpFileShape* shape = nullptr, int* error = nullptr);
// The same of an LP file's bytes, held in memory.
std::unique_ptr<MTRX> read_lp_bytes(std::string_view bytes, int N, LpFileShape* shape = nullptr);
// Replaces an LP file with N records of the table; false when it could not
// be written, in which case the old file is unchanged and `error`, when
// given, is the system's error number.
bool write_lp_file(const std::string& dir, std::string_view path, const MTRX& table, int N, int* error = nullptr);

// The first N records of an LP file, without the progress bar; none when it
// cannot be opened.
std::unique_ptr<MTRX> quietly_read_lp_file(const std::string& dir, std::string_view path, int N);

// Reads an export into a new table, drawing the progress bar. A file that
// is not there gives a zero table, one that cannot be read whole none, as
// read_lp_file gives them. `text`, when given, gets the bytes it was read
// from.
std::unique_ptr<MTRX> read_txt_file(const std::string& dir, std::string_view path, int N,
                                    std::string* text = nullptr, int* error = nullptr);
// Replaces an export with the table's N records; false when it could not be
// written, in which case the old file is unchanged and `error`, when given,
// is the system's error number.
bool write_txt_file(const std::string& dir, std::string_view path, const MTRX& table, int N, int* error = nullptr);

// The bytes write_lp_file and write_txt_file write for a table.
std::string lp_file_bytes(const MTRX& table, int N);
std::string txt_file_bytes(const MTRX& table, int N);
// Replaces the file at a DOS path with the bytes, as the writers above do.
bool replace_track_file(const std::string& dir, std::string_view path, std::string_view bytes, int* error = nullptr);
