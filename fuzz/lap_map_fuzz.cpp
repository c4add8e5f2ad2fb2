// The lap as a map on arbitrary racing lines: the first two bytes choose the
// record count, the rest are the records as an LP file holds them (fields
// beyond the bytes read as 0). Whatever the values, both readings give an
// error between 0 and the whole lap, the no-map line fits the message line,
// a map has a point and a segment per record, all of them finite, and the
// picture, its SVG and a report page of the line are made without a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/game_report.h"
#include "data/lap_map.h"
#include "fuzz_check.h"

namespace {

bool finite(const MapPicture::Stroke& s) {
    return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int N = MIN_RECORDS + static_cast<int>((data[0] | data[1] << 8) % (RECORDS - MIN_RECORDS + 1));
    static MTRX m;
    m = MTRX{};
    for (std::size_t at = 2; at + 4 <= size && (at - 2) / 12 < static_cast<std::size_t>(N); at += 4) {
        std::uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = v << 8 | data[at + static_cast<std::size_t>(b)];
        m[(at - 2) / 12][(at - 2) / 4 % 3] = static_cast<std::int32_t>(v);
    }

    const MapResult result = lap_map(m, N);
    for (const MapReading& r : {result.a, result.b}) FUZZ_CHECK(r.error >= 0 && r.error <= 1 + 1e-9);
    if (!result.map) {
        FUZZ_CHECK(no_map_text(result).size() <= 61);
        return 0;
    }
    const LapMap& map = *result.map;
    FUZZ_CHECK(map.line.size() == static_cast<std::size_t>(N) && map.middle.size() == map.line.size());
    const std::vector<MapPoint> other = line_on_road(map, m, N);
    const MapPicture picture = map_picture_in(map, m, N, {8, 8, 631, 471}, &other);
    FUZZ_CHECK(picture.line.size() == static_cast<std::size_t>(N));
    for (const auto& s : picture.line) FUZZ_CHECK(finite(s) && s.colour >= 0 && s.colour < 16);
    for (const auto& s : picture.road) FUZZ_CHECK(finite(s));
    FUZZ_CHECK(!map_svg(picture, 640, 480).empty());

    ReportTrack track{"t", "t", "t.html"};
    track.files.push_back({"race.lp", &m, N});
    FUZZ_CHECK(!report_track_page(track, "fuzz").empty());
    return 0;
}
