#pragma once
// The recovery journal's bytes: a header naming the session's track and the
// tables it loaded, then one entry per write into a table, appended as the
// writes happen. Pure: bytes in, bytes out; reading and appending the file is
// the caller's.
//
// Layout, all numbers little-endian:
//   header  "TRVKJNL" 0x1A, u16 version, u32 body length, body, u32 CRC-32
//           of everything before it. Body: u8 game code, u8 source (1 LP,
//           2 TXT), u16 N, u8 table count, u32 checksum per table, 15 bytes
//           of start time "YYYYMMDD-HHMMSS", u8 track name length, the name.
//   entry   u32 length of the whole entry (20 + 8 x count), u32 group,
//           u8 kind, u8 slot, u8 quantity, u8 0, u16 first record (from 1),
//           u16 count, count old values (i32), count new values (i32),
//           u32 CRC-32 of the entry's bytes before it.
//   saved   (from version 2) u32 length 24, u32 0, u8 kind SAVED, u8 slot,
//           u8 file (1 LP, 2 TXT), u8 0, u32 CRC-32 of the bytes written,
//           u32 checksum of the table the file gives when read, u32 CRC-32
//           of the entry's bytes before it.
// Version 1 is version 2 without saved entries; both are read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/mtrx.h"

namespace journal {

constexpr std::uint16_t VERSION = 2;
constexpr std::uint16_t FIRST_VERSION = 1;

enum class Source : std::uint8_t { LP = 1, TXT = 2 };

struct Header {
    GameCode game = GameCode::INDYCAR2;
    std::string track;            // the track directory's name as it stands on the disk (1 to 255 bytes)
    int N = MIN_RECORDS;          // records in use, MIN_RECORDS to RECORDS
    Source source = Source::LP;   // where the tables were loaded from
    std::string started;          // calendar time the journal was begun, "YYYYMMDD-HHMMSS"
    // table_checksum of each loaded table, slot 1 first; one per file of the
    // game (files_of_game).
    std::vector<std::uint32_t> tables;
    std::uint16_t version = VERSION;  // of the format, FIRST_VERSION to VERSION

    bool operator==(const Header&) const = default;
};

// Why a write was made; replaying applies every kind alike. SAVED is no
// write: the exit menu is about to replace a file with the slot's table.
enum class Kind : std::uint8_t { CHANGE = 0, UNDO = 1, REDO = 2, RESTORE = 3, SAVED = 4 };

// Which of a slot's files a SAVED entry is about.
enum class File : std::uint8_t { LP = 1, TXT = 2 };

// One write into one quantity of one table: records first .. first+count-1
// went from old_values to new_values (raw values, count of each). A SAVED
// entry has no values: it names the slot, the file and its checksums.
struct Entry {
    std::uint32_t group = 0;      // the undo group it belongs to
    Kind kind = Kind::CHANGE;
    int slot = 1;                 // 1 to 10
    int first = 1;                // first record, counted from 1
    int quantity = SPEED;         // SPEED, CORIOLIS or POSITION
    std::vector<std::int32_t> old_values;
    std::vector<std::int32_t> new_values;
    File file = File::LP;              // SAVED: the file replaced
    std::uint32_t bytes_crc = 0;       // SAVED: CRC-32 of the bytes written
    std::uint32_t table_crc = 0;       // SAVED: table_checksum of what they read as

    bool is_write() const { return kind != Kind::SAVED; }
    int count() const { return static_cast<int>(new_values.size()); }
    bool operator==(const Entry&) const = default;
};

// Whether a header or an entry can be written: every field in its range (an
// entry's records within 1 .. RECORDS, at least one, as many old values as
// new, the kind one of Kind's; a SAVED entry's slot and file, no values).
bool valid(const Header& header);
bool valid(const Entry& entry);

// The bytes that begin a journal file, and the bytes of one entry to append
// after them. Empty when the header or entry is not valid.
std::string encode_header(const Header& header);
std::string encode_entry(const Entry& entry);

struct Contents {
    Header header;
    std::vector<Entry> entries;  // every whole entry, in the order written
    // Bytes follow the last whole entry that are no whole entry: the last
    // append was cut off, or the bytes were damaged. Nothing after the first
    // such place is read.
    bool torn = false;
    // The length of the header and the whole entries: the file cut to this
    // length is whole again.
    std::size_t whole = 0;
};

// A journal's contents; nullopt when the bytes do not begin with a whole,
// valid header of this format and of a version it reads (a foreign or
// damaged file). A SAVED entry in a version 1 journal is no whole entry.
std::optional<Contents> decode(std::string_view bytes);

// CRC-32 (the polynomial of zip and PNG) of the bytes.
std::uint32_t crc32(std::string_view bytes);
// The checksum of a table as loaded: the CRC-32 of its first N records as an
// LP file of N records holds them (encode_lp).
std::uint32_t table_checksum(const MTRX& table, int N);

}  // namespace journal
