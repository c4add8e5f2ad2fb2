/*
 * Converts between a racing-line table and the bytes of an LP file, assembling each value byte by
 * byte so that the host's byte order does not matter. Both directions clamp N to the table's size,
 * and lp_file_size gives encode_lp the buffer length that its writes then fill exactly.
 */
#include "data/lp_codec.h"

#include <algorithm>

namespace {

constexpr std::size_t HEADER = 4;
constexpr std::size_t RECORD = 12;

int clamp_count(int N) { return std::clamp(N, 0, RECORDS); }

std::int32_t get32(const char* p) {
    // Going through unsigned char keeps a byte of 0x80 or more from sign-extending over the higher
    // bytes.
    const auto b = [p](int k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[k])); };
    return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}

void put32(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8 & 0xFF);
    p[2] = static_cast<char>(v >> 16 & 0xFF);
    p[3] = static_cast<char>(v >> 24 & 0xFF);
}

}  // namespace

void decode_lp(std::string_view bytes, int N, MTRX& table) {
    N = clamp_count(N);
    for (int i = 0; i < N; ++i) {
        for (int f = 0; f < 3; ++f) {
            // Record index 2, field 1 starts at 4 + 24 + 4 = 32.
            const std::size_t at = HEADER + RECORD * static_cast<std::size_t>(i) + 4 * static_cast<std::size_t>(f);
            // A field not wholly inside a short file reads as 0.
            table[i][f] = at + 4 <= bytes.size() ? get32(bytes.data() + at) : 0;
        }
    }
}

std::string encode_lp(const MTRX& table, int N) {
    N = clamp_count(N);
    std::string bytes(lp_file_size(N), '\0');
    char* p = bytes.data();
    put32(p, static_cast<std::uint32_t>(N));
    p += HEADER;
    for (int i = 0; i < N; ++i)
        for (int f = 0; f < 3; ++f, p += 4) put32(p, static_cast<std::uint32_t>(table[i][f]));
    return bytes;
}

std::size_t lp_file_size(int N) { return HEADER + RECORD * static_cast<std::size_t>(clamp_count(N)); }

long long signed_count(long long count_field) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count_field));
}

long long lp_count_field(std::string_view bytes) {
    if (bytes.size() < HEADER) return -1;
    // The unsigned cast keeps a field with its top bit set positive, so -1 can only mean a missing
    // field.
    return static_cast<std::uint32_t>(get32(bytes.data()));
}
