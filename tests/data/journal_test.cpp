/*
 * Pins down the byte format of the edit journal: what encoding writes, what decoding gets back,
 * and how much survives when the bytes are damaged. Two builders supply a valid header and three
 * valid entries; the tests join their encodings into one string, alter it or the fields behind it,
 * and decode the result. Damage in the header refuses the whole journal, while damage in an entry
 * keeps the entries before it and sets torn. Invalid fields encode to an empty string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/journal.h"
#include "data/lp_codec.h"

namespace {

using journal::Entry;
using journal::Header;

// Valid in every field, so a test can break one at a time. The last two table sums have the top
// bit set and must come back as unsigned values.
Header header() {
    Header h;
    h.game = GameCode::NASCAR2;
    h.track = "Atlanta";
    h.N = 2420;
    h.source = journal::Source::TXT;
    h.started = "20261222-093015";
    h.tables = {1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFFFFu, 0x80000000u};
    return h;
}

// The values sit at the edges: the lowest and highest 32-bit integers, the highest group, slots 1
// and 10. Entry b holds three values from record 2418, so it ends exactly on record 2420, the
// header's N.
std::vector<Entry> entries() {
    Entry a;
    a.group = 1;
    a.slot = 9;
    a.first = 1;
    a.quantity = SPEED;
    a.old_values = {0};
    a.new_values = {-2147483647 - 1};
    Entry b;
    b.group = 0xFFFFFFFFu;
    b.kind = journal::Kind::UNDO;
    b.slot = 10;
    b.first = 2420 - 2;
    b.quantity = POSITION;
    b.old_values = {1, -1, 2147483647};
    b.new_values = {-256, 65536, 7};
    // This entry leaves first at its default, which has to be 1: a first of 0 is refused, and
    // RECORDS values from any later start would run past the table.
    Entry whole_lap;
    whole_lap.group = 2;
    whole_lap.kind = journal::Kind::RESTORE;
    whole_lap.slot = 1;
    whole_lap.quantity = CORIOLIS;
    for (int i = 0; i < RECORDS; ++i) {
        whole_lap.old_values.push_back(i);
        whole_lap.new_values.push_back(-i);
    }
    return {a, b, whole_lap};
}

// Entries follow the header with nothing between them. An invalid entry encodes to nothing and so
// drops out of the result without an error here.
std::string journal_bytes(const Header& h, const std::vector<Entry>& es) {
    std::string bytes = journal::encode_header(h);
    for (const Entry& e : es) bytes += journal::encode_entry(e);
    return bytes;
}

TEST(Journal, RoundTripOfHeaderAndEntries) {
    const std::string bytes = journal_bytes(header(), entries());
    const auto c = journal::decode(bytes);
    // A refused journal decodes to an empty result, so the test has to stop here before c is
    // dereferenced.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->header, header());
    EXPECT_EQ(c->entries, entries());
    EXPECT_FALSE(c->torn);
    EXPECT_EQ(c->whole, bytes.size());

    // A header alone is a journal without entries.
    const auto empty = journal::decode(journal::encode_header(header()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
    EXPECT_FALSE(empty->torn);
}

TEST(Journal, FixedLayout) {
    Entry e;
    e.group = 0x01020304;
    e.slot = 9;
    e.first = 300;
    e.quantity = POSITION;
    e.old_values = {-1};
    e.new_values = {258};
    const std::string bytes = journal::encode_entry(e);
    // Numbers are stored low byte first: 300 is 0x012C and becomes 2c 01. The leading 0x1c is 28,
    // the size of the whole entry with the length field itself counted. The explicit 24 is needed
    // because the text contains zero bytes, at which a plain literal would end.
    const std::string expected("\x1c\0\0\0" "\x04\x03\x02\x01" "\x00\x09\x02\x00" "\x2c\x01\x01\x00"
                               "\xff\xff\xff\xff" "\x02\x01\0\0", 24);
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes.substr(0, 24), expected);
    EXPECT_EQ(journal::encode_header(header()).substr(0, 10), std::string("TRVKJNL\x1a\x02\x00", 10));
    // The standard check value of CRC-32 for these nine digits.
    EXPECT_EQ(journal::crc32("123456789"), 0xCBF43926u);

    Entry saved;
    saved.kind = journal::Kind::SAVED;
    saved.slot = 7;
    saved.file = journal::File::TXT;
    saved.bytes_crc = 0x11223344;
    saved.table_crc = 0xA1B2C3D4;
    const std::string s = journal::encode_entry(saved);
    ASSERT_EQ(s.size(), 24u);
    EXPECT_EQ(s.substr(0, 20), std::string("\x18\0\0\0" "\0\0\0\0" "\x04\x07\x02\x00" "\x44\x33\x22\x11"
                                           "\xd4\xc3\xb2\xa1", 20));
}

// A SAVED entry among the writes reads back in its place; a journal of the
// first version still reads, but a SAVED entry is none of its entries.
TEST(Journal, SavedEntriesAndTheFirstVersion) {
    Entry saved;
    saved.kind = journal::Kind::SAVED;
    saved.slot = 10;
    saved.bytes_crc = 1;
    saved.table_crc = 0xFFFFFFFFu;
    std::vector<Entry> es = entries();
    // Placed second, so that the entries behind it show whether reading goes on past it.
    es.insert(es.begin() + 1, saved);
    const auto c = journal::decode(journal_bytes(header(), es));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->entries, es);
    EXPECT_FALSE(c->torn);

    Header first = header();
    first.version = journal::FIRST_VERSION;
    const auto old = journal::decode(journal_bytes(first, entries()));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->header, first);
    EXPECT_EQ(old->entries, entries());
    const auto with_saved = journal::decode(journal_bytes(first, es));
    ASSERT_TRUE(with_saved);
    // Under the first version reading stops at the SAVED entry, so the two ordinary entries behind
    // it are lost as well.
    EXPECT_EQ(with_saved->entries, std::vector<Entry>{entries()[0]});
    EXPECT_TRUE(with_saved->torn);

    // A SAVED entry with values, or of no file, is not written.
    Entry bad = saved;
    bad.new_values = {1};
    bad.old_values = {1};
    EXPECT_EQ(journal::encode_entry(bad), "");
    bad = saved;
    bad.file = static_cast<journal::File>(3);
    EXPECT_EQ(journal::encode_entry(bad), "");
}

// Every cut inside the last entry, and every damaged byte of it, loses that
// entry alone.
TEST(Journal, TornOrDamagedLastEntryKeepsTheOnesBefore) {
    const std::vector<Entry> es = {entries()[0], entries()[1]};
    const std::string kept = journal_bytes(header(), {es[0]});
    const std::string last = journal::encode_entry(es[1]);
    // Starts at 1, because a cut of 0 leaves a journal that ends cleanly after its first entry and
    // is not torn.
    for (std::size_t cut = 1; cut < last.size(); ++cut) {
        const auto c = journal::decode(kept + last.substr(0, cut));
        ASSERT_TRUE(c) << cut;
        EXPECT_EQ(c->entries, std::vector<Entry>{es[0]}) << cut;
        EXPECT_TRUE(c->torn) << cut;
        // whole is the length of the part that decoded, header included, and so marks where the
        // torn entry begins.
        EXPECT_EQ(c->whole, kept.size()) << cut;
    }
    for (std::size_t at = 0; at < last.size(); ++at) {
        std::string damaged = kept + last;
        // The flip reaches the length field too: this entry is 44 bytes, 0x2c, and its first byte
        // becomes 0x3c, which claims 60 bytes where only 44 remain.
        damaged[kept.size() + at] ^= 0x10;
        const auto c = journal::decode(damaged);
        ASSERT_TRUE(c) << at;
        EXPECT_EQ(c->entries, std::vector<Entry>{es[0]}) << at;
        EXPECT_TRUE(c->torn) << at;
    }
    // Nothing is read past a damaged entry, even whole entries after it.
    std::string middle = journal_bytes(header(), es) + journal::encode_entry(es[0]);
    // Byte 5 lies in the group number, so the length is still right and the next entry could be
    // found; reading stops all the same.
    middle[kept.size() + 5] ^= 1;
    const auto c = journal::decode(middle);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->entries.size(), 1u);
    EXPECT_TRUE(c->torn);
}

TEST(Journal, ForeignOrDamagedHeaderIsRefused) {
    const std::string good = journal_bytes(header(), entries());
    const std::string head = journal::encode_header(header());
    std::vector<std::string> refused = {"", "TRVKJNL", "not a journal at all, just some text",
                                        journal::encode_entry(entries()[0]), std::string(4096, '\0')};
    // Stops short of the full header, which alone would be a valid journal.
    for (std::size_t cut = 0; cut < head.size(); ++cut) refused.push_back(good.substr(0, cut));
    for (std::size_t at = 0; at < head.size(); ++at) {
        std::string damaged = good;
        damaged[at] ^= 0x01;
        refused.push_back(damaged);
    }
    std::string later = good;
    // Byte 8 is the low byte of the version, right after the eight bytes of the signature.
    later[8] = 3;  // a later version
    refused.push_back(later);
    for (const std::string& bytes : refused) EXPECT_FALSE(journal::decode(bytes)) << bytes.size();
}

TEST(Journal, OutOfRangeFieldsAreNotWritten) {
    // Each function spoils one field of a fresh valid header, so one refusal cannot hide another.
    const std::vector<void (*)(Header&)> headers = {
        [](Header& h) { h.game = game_of_code(3); },
        [](Header& h) { h.track.clear(); },
        [](Header& h) { h.track.assign(256, 'a'); },
        [](Header& h) { h.N = MIN_RECORDS - 1; },
        [](Header& h) { h.N = RECORDS + 1; },
        [](Header& h) { h.source = static_cast<journal::Source>(3); },
        [](Header& h) { h.started = "2026-12-22 09:30"; },
        [](Header& h) { h.tables.pop_back(); },
    };
    for (std::size_t k = 0; k < headers.size(); ++k) {
        Header h = header();
        headers[k](h);
        EXPECT_FALSE(journal::valid(h)) << k;
        EXPECT_EQ(journal::encode_header(h), "") << k;
    }
    // The entry being spoiled carries three old and three new values; the two counts must match
    // and must not be zero.
    const std::vector<void (*)(Entry&)> bad = {
        [](Entry& e) { e.slot = 0; },
        [](Entry& e) { e.slot = 11; },
        [](Entry& e) { e.quantity = 3; },
        [](Entry& e) { e.first = 0; },
        [](Entry& e) { e.first = RECORDS; },  // two records past the last one
        [](Entry& e) { e.old_values.pop_back(); },
        [](Entry& e) { e.old_values.clear(), e.new_values.clear(); },
        [](Entry& e) { e.kind = static_cast<journal::Kind>(4); },
    };
    for (std::size_t k = 0; k < bad.size(); ++k) {
        Entry e = entries()[1];
        // Three values from record 1 cover records 1 to 3, well inside the table, so a refusal
        // comes from the change made next.
        e.first = 1;
        bad[k](e);
        EXPECT_FALSE(journal::valid(e)) << k;
        EXPECT_EQ(journal::encode_entry(e), "") << k;
    }
}

TEST(Journal, TableChecksumCoversTheRecordsInUse) {
    auto t = new_table();
    for (int i = 0; i < RECORDS; ++i) (*t)[i] = {i, -i, 3 * i};
    const std::uint32_t sum = journal::table_checksum(*t, 100);
    // The checksum is that of the encoded file contents for the first N records, not of the table
    // in memory.
    EXPECT_EQ(sum, journal::crc32(encode_lp(*t, 100)));
    (*t)[100][0] = 1;  // beyond N: the same table as loaded
    EXPECT_EQ(journal::table_checksum(*t, 100), sum);
    (*t)[99][2] ^= 1 << 31;
    // Index 99 is the last of the 100 records in use, so a single changed bit there must show.
    EXPECT_NE(journal::table_checksum(*t, 100), sum);
    EXPECT_NE(journal::table_checksum(*t, 101), journal::table_checksum(*t, 100));
}

}  // namespace
