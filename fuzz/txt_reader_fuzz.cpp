// The TXT reader on arbitrary text, and the export read back. The first
// byte chooses:
// - even: the rest after a two-byte record count (out-of-range counts
//   included) is an export file. Only the first N records are touched, and
//   those without a line of their own are 0.
// - odd: the rest is a table of raw values. Its export, with LF or CR LF
//   ends, reads back to within the precision of the text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/txt_format.h"
#include "fuzz_check.h"

namespace {

constexpr std::int32_t SENTINEL = 0x5A5A5A5A;

// The lines after the two head lines, counted apart from the reader: a
// last line without its end counts when it is not empty.
std::size_t lines_after_head(std::string_view text) {
    std::size_t lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines > 2 ? lines - 2 : 0;
}

void parse_any(std::string_view text, int N) {
    const int used = N < 0 ? 0 : N > RECORDS ? RECORDS : N;
    static MTRX table;
    for (auto& r : table) r = {SENTINEL, SENTINEL, SENTINEL};
    parse_txt(text, N, table);
    const std::size_t lines = lines_after_head(text);
    for (int i = 0; i < RECORDS; ++i) {
        if (i >= used) FUZZ_CHECK((table[i] == std::array<std::int32_t, 3>{SENTINEL, SENTINEL, SENTINEL}));
        else if (static_cast<std::size_t>(i) >= lines) FUZZ_CHECK((table[i] == std::array<std::int32_t, 3>{0, 0, 0}));
    }
    FUZZ_CHECK(static_cast<std::size_t>(txt_record_lines(text)) <= lines);
}

// The furthest a value can move through the text: its single-precision
// rounding and the decimals printed, in raw units, and the final rounding.
bool close(std::int32_t raw, std::int32_t back, int f) {
    static const double printed[3] = {0.005, 0.005, 0.05};
    const double shown = std::fabs(static_cast<double>(raw) * FACTOR[f]);
    const double slack = (shown * 0x1p-23 + printed[f]) / FACTOR[f] + 1;
    return std::fabs(static_cast<double>(back) - static_cast<double>(raw)) <= slack;
}

void round_trip(std::string_view bytes) {
    if (bytes.size() < 14) return;
    const int N = 1 + static_cast<int>((static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8) % RECORDS);
    bytes.remove_prefix(2);
    static MTRX table;
    table = MTRX{};
    for (int i = 0; i < N && 12 * static_cast<std::size_t>(i) + 12 <= bytes.size(); ++i)
        std::memcpy(&table[i], bytes.data() + 12 * i, 12);
    const std::string text = format_txt(table, N);
    static MTRX back, back_crlf;
    back = MTRX{};
    back_crlf = MTRX{};
    parse_txt(text, N, back);
    parse_txt(to_crlf(text), N, back_crlf);
    FUZZ_CHECK(std::memcmp(&back, &back_crlf, sizeof back) == 0);
    FUZZ_CHECK(txt_record_lines(text) == N);
    for (int i = 0; i < N; ++i)
        for (int f = 0; f < 3; ++f) {
            if (!close(table[i][f], back[i][f], f)) {
                std::fprintf(stderr, "record %d field %d: %d read back as %d\n", i, f, table[i][f], back[i][f]);
                FUZZ_CHECK(false);
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        round_trip(rest);
    } else {
        const int N = static_cast<int>((data[1] | data[2] << 8) % 2431) - 5;
        parse_any(rest.substr(2), N);
    }
    return 0;
}
