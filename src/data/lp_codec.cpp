#include "data/lp_codec.h"

#include <algorithm>

#include "platform/dosfile.h"
#include "platform/graphics.h"

namespace {

constexpr std::size_t HEADER = 4;
constexpr std::size_t RECORD = 12;

int clamp_count(int N) { return std::clamp(N, 0, RECORDS); }

std::int32_t get32(const char* p) {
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
            const std::size_t at = HEADER + RECORD * static_cast<std::size_t>(i) + 4 * static_cast<std::size_t>(f);
            // A field not wholly inside a short file reads as 0.
            table[i][f] = at + 4 <= bytes.size() ? get32(bytes.data() + at) : 0;
        }
    }
}

std::string encode_lp(const MTRX& table, int N) {
    N = clamp_count(N);
    std::string bytes(HEADER + RECORD * static_cast<std::size_t>(N), '\0');
    char* p = bytes.data();
    put32(p, static_cast<std::uint32_t>(N));
    p += HEADER;
    for (int i = 0; i < N; ++i)
        for (int f = 0; f < 3; ++f, p += 4) put32(p, static_cast<std::uint32_t>(table[i][f]));
    return bytes;
}

long long lp_count_field(std::string_view bytes) {
    if (bytes.size() < HEADER) return -1;
    return static_cast<std::uint32_t>(get32(bytes.data()));
}

void progress_bar(int N) {
    dos::setfillstyle(1, 15);
    // The bar grows a step per record, from x 35 to 35 + 200 i / N, and
    // nothing shows the screen before the next key read, so its last extent
    // alone gives the same picture.
    if (N > 0) dos::bar(35, 430, 35 + 200 * (N - 1) / N, 440);
    dos::setfillstyle(1, 0);
    dos::bar(20, 420, 600, 450);
    dos::setcolor(7);
}

std::unique_ptr<MTRX> Inputing(const char* infil, int N) {
    auto table = new_table();
    N = clamp_count(N);
    std::string bytes;
    // Only the first N records are wanted; a longer file's tail is not read.
    if (auto file = dos::File::open(infil, "rb")) {
        bytes.resize(HEADER + RECORD * static_cast<std::size_t>(N));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const std::size_t n = file->read(bytes.data() + got, bytes.size() - got);
            if (n == 0) break;
            got += n;
        }
        bytes.resize(got);
    }
    // A file that cannot be opened leaves the table zero; the bar is drawn
    // and cleared all the same, so the screen looks as after any file.
    decode_lp(bytes, N, *table);
    progress_bar(N);
    return table;
}

bool Updating(const char* outfil, int N, const MTRX& datas) {
    auto file = dos::File::replace(outfil, "wb");
    if (!file) return false;
    const std::string bytes = encode_lp(datas, N);
    file->write(bytes.data(), bytes.size());
    return file->commit();
}
