/*
 * Checks a tail against its journal, joins the two in memory and writes the result back. The
 * journal is replaced before the tail is removed: a stop between the two leaves a tail whose
 * recorded length no longer matches, and the next call just removes it.
 */
#include "files/journal_tail.h"

#include <cstdint>

#include "data/journal.h"
#include "platform/host_files.h"

namespace files {

namespace {

constexpr std::string_view MAGIC = "TVKTAIL1";
constexpr std::size_t HEADER = 16;

std::uint32_t little_endian(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    // Runs from the highest byte down, so the bytes 10 01 00 00 give 0x110; the unsigned cast
    // keeps a byte from 0x80 up from spreading its sign.
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return v;
}

}  // namespace

std::optional<std::string> with_tail(std::string_view journal, std::string_view tail) {
    // The size test also keeps the reads at 8 and 12 inside the bytes; a bare header adds nothing
    // and is no tail.
    if (tail.size() <= HEADER || tail.substr(0, MAGIC.size()) != MAGIC) return std::nullopt;
    if (little_endian(tail, 8) != journal.size() || little_endian(tail, 12) != journal::crc32(journal))
        return std::nullopt;
    std::string whole(journal);
    whole.append(tail.substr(HEADER));
    return whole;
}

bool fold_journal_tail(const std::string& journal_path) {
    const std::string tail_path = journal_path + ".tail";
    const auto tail = dos::read_host_file(tail_path);
    if (!tail) return true;
    // Without its journal a tail is kept: it may be all that is left of it.
    const auto journal = dos::read_host_file(journal_path);
    if (!journal) return true;
    if (const auto whole = with_tail(*journal, *tail))
        if (!dos::replace_host_file(journal_path, *whole)) return false;
    dos::remove_host_path(tail_path);
    return true;
}

}  // namespace files
