/*
 * Measures an LP file's bytes as a count field and fixed-size records, without comparing the count
 * with the records found.
 */
#include "files/lp_file.h"

#include "data/lp_codec.h"
#include "platform/host_files.h"

namespace files {

namespace {

constexpr std::size_t COUNT_FIELD = 4;
constexpr std::size_t RECORD = 12;

}  // namespace

// 28 bytes are whole (4 + 2 * 12); 30 are not, though lp_file_of still reports 2 records. The size
// test comes first because the unsigned subtraction would wrap.
bool LpFile::whole() const { return bytes.size() >= COUNT_FIELD && (bytes.size() - COUNT_FIELD) % RECORD == 0; }

LpFile lp_file_of(std::string bytes) {
    LpFile lp;
    lp.count = lp_count_field(bytes);
    lp.records = bytes.size() < COUNT_FIELD ? 0 : static_cast<long long>((bytes.size() - COUNT_FIELD) / RECORD);
    lp.bytes = std::move(bytes);
    return lp;
}

std::optional<LpFile> read_lp_file(const std::string& path, std::size_t limit) {
    auto bytes = dos::read_host_file(path, limit);
    if (!bytes) return std::nullopt;
    return lp_file_of(std::move(*bytes));
}

}  // namespace files
