/*
 * Turns journal headers and entries into checksummed bytes and reads them back, refusing whatever
 * fails a check. Both directions share the valid functions, so an encoder returns an empty string
 * for field values that a decoder would refuse. Decoding takes the header first, since its version
 * decides whether saved entries count, then walks entry by entry until the bytes end or one is not
 * whole. Numbers pass through put and Reader lowest byte first, and each block's CRC-32 is
 * compared before the fields behind its length are parsed.
 */
#include "data/journal.h"

#include <array>

#include "data/lp_codec.h"

namespace journal {

namespace {

constexpr std::string_view MAGIC("TRVKJNL\x1a", 8);
constexpr std::size_t STARTED = 15;          // "YYYYMMDD-HHMMSS"
// Length, group, four single bytes, first, count and checksum: 4 + 4 + 4 + 2 + 2 + 4. A write of
// one record therefore takes 28 bytes.
constexpr std::size_t ENTRY_FIXED = 20;      // an entry without its values
constexpr std::size_t SAVED_LENGTH = 24;
constexpr std::size_t PREFIX = 8 + 2 + 4;    // magic, version, body length

// Appends the low `bytes` bytes of v, lowest first: 0x1234 in 2 bytes gives 34 12. Higher bits are
// dropped, so callers pass values already checked to fit.
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out.push_back(static_cast<char>(v >> (8 * b) & 0xFF));
}

// Reads little-endian numbers from a byte string, failing softly at its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Subtracting cannot wrap as long as at_ stays within the bytes, which holds while every read
    // is covered by an earlier has or length check.
    bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
    // Does no bounds check of its own. The bytes are taken from the last to the first, so that the
    // first one ends up lowest.
    std::uint32_t get(int bytes) {
        std::uint32_t v = 0;
        for (int b = bytes - 1; b >= 0; --b)
            v = v << 8 | static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(b)]);
        at_ += static_cast<std::size_t>(bytes);
        return v;
    }
    // The result is a view into the caller's bytes, not a copy; what must outlive them is copied
    // into a string.
    std::string_view take(std::size_t n) {
        const std::string_view s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    std::size_t at() const { return at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool valid_started(std::string_view s) {
    if (s.size() != STARTED || s[8] != '-') return false;
    for (std::size_t i = 0; i < STARTED; ++i)
        if (i != 8 && (s[i] < '0' || s[i] > '9')) return false;
    return true;
}

// Built on the first call and kept. Each entry is the CRC of one byte value, worked out bit by bit
// from the low end, so crc32 can go a byte at a time.
const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

// Starting from all ones makes leading zero bytes count. The usual check text "123456789" gives
// 0xCBF43926, and no bytes at all give 0.
std::uint32_t crc32(std::string_view bytes) {
    const auto& table = crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t table_checksum(const MTRX& table, int N) { return crc32(encode_lp(table, N)); }

bool valid(const Header& h) {
    return code_of(h.game) >= 0 && code_of(h.game) <= 2 && !h.track.empty() && h.track.size() <= 255 &&
           h.N >= MIN_RECORDS && h.N <= RECORDS && (h.source == Source::LP || h.source == Source::TXT) &&
           valid_started(h.started) && h.tables.size() == static_cast<std::size_t>(files_of_game(h.game)) &&
           h.version >= FIRST_VERSION && h.version <= VERSION;
}

// A SAVED entry must keep first, quantity and the values at their defaults: its bytes do not hold
// them, so anything else would be lost on reading back.
bool valid(const Entry& e) {
    if (e.kind == Kind::SAVED)
        return e.group == 0 && e.slot >= 1 && e.slot <= 10 && (e.file == File::LP || e.file == File::TXT) &&
               e.first == 1 && e.quantity == SPEED && e.old_values.empty() && e.new_values.empty();
    // The last record, first + count - 1, must not pass RECORDS. With count 3, first may be at
    // most RECORDS - 2; a count above RECORDS leaves no first that fits.
    const int count = e.count();
    return e.kind <= Kind::RESTORE && e.slot >= 1 && e.slot <= 10 && e.quantity >= SPEED && e.quantity <= POSITION &&
           count >= 1 && e.old_values.size() == e.new_values.size() && e.first >= 1 &&
           e.first <= RECORDS - count + 1;
}

std::string encode_header(const Header& h) {
    if (!valid(h)) return {};
    // The body is built apart because its length has to be written before it.
    std::string body;
    put(body, static_cast<std::uint32_t>(code_of(h.game)), 1);
    put(body, static_cast<std::uint32_t>(h.source), 1);
    put(body, static_cast<std::uint32_t>(h.N), 2);
    put(body, static_cast<std::uint32_t>(h.tables.size()), 1);
    for (std::uint32_t c : h.tables) put(body, c, 4);
    body += h.started;
    put(body, static_cast<std::uint32_t>(h.track.size()), 1);
    body += h.track;

    std::string out(MAGIC);
    put(out, h.version, 2);
    put(out, static_cast<std::uint32_t>(body.size()), 4);
    out += body;
    // The checksum is computed before put appends it, so it covers everything from the magic to
    // the end of the body.
    put(out, crc32(out), 4);
    return out;
}

std::string encode_entry(const Entry& e) {
    if (!valid(e)) return {};
    if (e.kind == Kind::SAVED) {
        std::string out;
        put(out, SAVED_LENGTH, 4);
        put(out, 0, 4);
        put(out, static_cast<std::uint32_t>(e.kind), 1);
        put(out, static_cast<std::uint32_t>(e.slot), 1);
        put(out, static_cast<std::uint32_t>(e.file), 1);
        put(out, 0, 1);
        put(out, e.bytes_crc, 4);
        put(out, e.table_crc, 4);
        put(out, crc32(out), 4);
        return out;
    }
    const auto count = static_cast<std::uint32_t>(e.count());
    std::string out;
    out.reserve(ENTRY_FIXED + 8 * count);
    put(out, static_cast<std::uint32_t>(ENTRY_FIXED + 8 * count), 4);
    put(out, e.group, 4);
    put(out, static_cast<std::uint32_t>(e.kind), 1);
    put(out, static_cast<std::uint32_t>(e.slot), 1);
    put(out, static_cast<std::uint32_t>(e.quantity), 1);
    put(out, 0, 1);
    put(out, static_cast<std::uint32_t>(e.first), 2);
    put(out, count, 2);
    // Negative values go out as their two's complement bits, -1 as FF FF FF FF, and the cast back
    // in decode_entry restores them.
    for (std::int32_t v : e.old_values) put(out, static_cast<std::uint32_t>(v), 4);
    for (std::int32_t v : e.new_values) put(out, static_cast<std::uint32_t>(v), 4);
    put(out, crc32(out), 4);
    return out;
}

namespace {

// Sets `length`, the header's whole size with its checksum, only on success.
std::optional<Header> decode_header(std::string_view bytes, std::size_t& length) {
    Reader r(bytes);
    if (!r.has(PREFIX) || r.take(MAGIC.size()) != MAGIC) return std::nullopt;
    const std::uint32_t version = r.get(2);
    if (version < FIRST_VERSION || version > VERSION) return std::nullopt;
    const std::uint32_t body_length = r.get(4);
    // The length is still unchecked by any checksum here, so it is bounded and compared with the
    // bytes present before anything is cut out by it.
    if (body_length > 1024 || !r.has(std::size_t{body_length} + 4)) return std::nullopt;
    const std::size_t end = PREFIX + body_length;
    if (crc32(bytes.substr(0, end)) != Reader(bytes.substr(end, 4)).get(4)) return std::nullopt;

    // A reader of the body alone, so no field can run into the checksum and at() can be compared
    // with the body's length.
    Reader b(bytes.substr(PREFIX, body_length));
    Header h;
    h.version = static_cast<std::uint16_t>(version);
    if (!b.has(5)) return std::nullopt;
    h.game = game_of_code(static_cast<int>(b.get(1)));
    // Any byte fits the enum's underlying type; one that is no Source is turned away by valid at
    // the end.
    h.source = static_cast<Source>(b.get(1));
    h.N = static_cast<int>(b.get(2));
    const std::size_t tables = b.get(1);
    if (!b.has(4 * tables + STARTED + 1)) return std::nullopt;
    for (std::size_t k = 0; k < tables; ++k) h.tables.push_back(b.get(4));
    h.started = std::string(b.take(STARTED));
    const std::size_t name = b.get(1);
    if (!b.has(name)) return std::nullopt;
    h.track = std::string(b.take(name));
    // A body with bytes left over is no header this version wrote.
    if (b.at() != body_length || !valid(h)) return std::nullopt;
    length = end + 4;
    return h;
}

// The entry at the start of `bytes`, when it is whole: its length in range
// and all there, its checksum right, its fields valid.
std::optional<Entry> decode_saved(std::string_view bytes, std::size_t& length) {
    if (bytes.size() < SAVED_LENGTH) return std::nullopt;
    if (crc32(bytes.substr(0, SAVED_LENGTH - 4)) != Reader(bytes.substr(SAVED_LENGTH - 4, 4)).get(4))
        return std::nullopt;
    // Skips the length, which decode_entry has already found to be SAVED_LENGTH.
    Reader r(bytes.substr(4));
    Entry e;
    e.group = r.get(4);
    e.kind = static_cast<Kind>(r.get(1));
    e.slot = static_cast<int>(r.get(1));
    e.file = static_cast<File>(r.get(1));
    if (r.get(1) != 0) return std::nullopt;
    e.bytes_crc = r.get(4);
    e.table_crc = r.get(4);
    if (e.kind != Kind::SAVED || !valid(e)) return std::nullopt;
    length = SAVED_LENGTH;
    return e;
}

std::optional<Entry> decode_entry(std::string_view bytes, std::size_t& length, std::uint16_t version) {
    Reader r(bytes);
    if (!r.has(ENTRY_FIXED)) return std::nullopt;
    const std::uint32_t total = r.get(4);
    // No write is as short as a saved entry, so its length tells it apart.
    if (total == SAVED_LENGTH) return version >= 2 ? decode_saved(bytes, length) : std::nullopt;
    // A length of 30 fails here, since 30 - 20 is no multiple of 8. An entry cut off in the middle
    // fails on the last test, before its checksum is looked for.
    if (total < ENTRY_FIXED + 8 || total > ENTRY_FIXED + 8 * std::size_t{RECORDS} || (total - ENTRY_FIXED) % 8 != 0 ||
        bytes.size() < total)
        return std::nullopt;
    if (crc32(bytes.substr(0, total - 4)) != Reader(bytes.substr(total - 4, 4)).get(4)) return std::nullopt;
    Entry e;
    e.group = r.get(4);
    e.kind = static_cast<Kind>(r.get(1));
    e.slot = static_cast<int>(r.get(1));
    e.quantity = static_cast<int>(r.get(1));
    const std::uint32_t pad = r.get(1);
    e.first = static_cast<int>(r.get(2));
    const std::uint32_t count = r.get(2);
    // The count must agree with the length, which keeps the resizes and the value loops below
    // within the bytes already checked.
    if (pad != 0 || ENTRY_FIXED + 8 * std::size_t{count} != total) return std::nullopt;
    e.old_values.resize(count);
    e.new_values.resize(count);
    for (auto& v : e.old_values) v = static_cast<std::int32_t>(r.get(4));
    for (auto& v : e.new_values) v = static_cast<std::int32_t>(r.get(4));
    if (!e.is_write() || !valid(e)) return std::nullopt;
    length = total;
    return e;
}

}  // namespace

// Every entry accepted moves `at` on by at least 24 bytes, so the loop ends. A 100-byte header,
// one 28-byte entry and 10 stray bytes give one entry, torn set and whole 128.
std::optional<Contents> decode(std::string_view bytes) {
    std::size_t at = 0;
    auto header = decode_header(bytes, at);
    if (!header) return std::nullopt;
    Contents c;
    c.header = std::move(*header);
    while (at < bytes.size()) {
        std::size_t length = 0;
        auto entry = decode_entry(bytes.substr(at), length, c.header.version);
        if (!entry) {
            c.torn = true;
            break;
        }
        c.entries.push_back(std::move(*entry));
        at += length;
    }
    c.whole = at;
    return c;
}

}  // namespace journal
