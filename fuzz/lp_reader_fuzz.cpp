// The LP reader on arbitrary bytes: the first two bytes choose the record
// count the caller asks for (out-of-range counts included), the rest is the
// file. Each field inside the file decodes to its four bytes, everything
// else stays 0, and encoding the table gives the same records back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/lap_stats.h"
#include "data/lp_codec.h"
#include "fuzz_check.h"

namespace {

std::int32_t field_at(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(b)]);
    return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // -5 to 2425: a few counts beyond each end of the range.
    const int N = static_cast<int>((data[0] | data[1] << 8) % 2431) - 5;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const int used = N < 0 ? 0 : N > RECORDS ? RECORDS : N;

    const long long count = lp_count_field(bytes);
    if (bytes.size() < 4) FUZZ_CHECK(count == -1);
    else FUZZ_CHECK(count == static_cast<std::uint32_t>(field_at(bytes, 0)));

    static MTRX table;
    table = MTRX{};
    decode_lp(bytes, N, table);
    for (int i = 0; i < RECORDS; ++i)
        for (int f = 0; f < 3; ++f) {
            const std::size_t at = 4 + 12 * static_cast<std::size_t>(i) + 4 * static_cast<std::size_t>(f);
            const std::int32_t want = i < used && at + 4 <= bytes.size() ? field_at(bytes, at) : 0;
            FUZZ_CHECK(table[i][f] == want);
        }

    // Saving what was read writes the count N and the records unchanged.
    const std::string out = encode_lp(table, N);
    FUZZ_CHECK(out.size() == 4 + 12 * static_cast<std::size_t>(used));
    FUZZ_CHECK(lp_count_field(out) == used);
    static MTRX back;
    back = MTRX{};
    decode_lp(out, N, back);
    FUZZ_CHECK(std::memcmp(&back, &table, sizeof table) == 0);

    // The statistics of any table: no overflow, no division by zero.
    const PanelStats p = panel_stats(table, N);
    const ExportStats e = export_stats(table, N);
    const float a = animation_lap_time(table, N);
    FUZZ_CHECK(p.lap == p.lap && p.average == p.average);
    FUZZ_CHECK(e.lap == e.lap && e.average == e.average && a == a);
    return 0;
}
