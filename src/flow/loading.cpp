#include "flow/loading.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "flow/dialogue.h"
#include "data/txt_format.h"
#include "display/layout.h"
#include "flow/track_files.h"
#include "platform/calendar.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"

namespace {

// The line shown while a slot's file is read.
std::string message_of(LoadSource source, int slot) {
    char text[32];
    if (source == LoadSource::TXT) std::snprintf(text, sizeof text, "Reading file #%d...", slot);
    // The tenth LP message keeps to the width of the others.
    else std::snprintf(text, sizeof text, "Decoding file #%d%s", slot, slot == 10 ? ".." : "...");
    return text;
}

// What the user should know of an LP file that does not match the track's
// N, or nothing: the records it lacks read as zeros; a count field that is
// not N is N once the file is saved (records beyond N are dropped then).
std::optional<std::string> shape_notice(const char* name, const LpFileShape& shape, int N) {
    char text[80];
    if (shape.records < N)
        std::snprintf(text, sizeof text, "%s: %d of %d records; the rest reads as zeros.", name, shape.records, N);
    else if (shape.count != N)
        std::snprintf(text, sizeof text, "%s counts %lld records; the track has %d.", name, shape.count, N);
    else
        return std::nullopt;
    return text;
}

// An export older than its LP file that would not load as the LP file's
// own export does: the LP file was saved since (its time, MM-DD HH:MM).
std::optional<std::string> stale_notice(const std::string& track, int slot, const MTRX& from_txt,
                                        const std::string& txt_path, int N) {
    const auto txt_time = dos::modified_ns(track, txt_path);
    const auto lp_time = dos::modified_ns(track, filenames[slot]);
    if (!txt_time || !lp_time || *txt_time >= *lp_time) return std::nullopt;
    const auto lp = quietly_read_lp_file(track, filenames[slot], N);
    if (!lp) return std::nullopt;
    auto as_exported = new_table();
    parse_txt(format_txt(*lp, N), N, *as_exported);
    if (std::equal(as_exported->begin(), as_exported->begin() + N, from_txt.begin())) return std::nullopt;
    const dos::CalendarTime t = dos::local_calendar_time_at(*lp_time / 1000000000);
    char text[80];
    std::snprintf(text, sizeof text, "%s is older than %s (%02d-%02d %02d:%02d).", filenames2[slot], filenames[slot],
                  t.month, t.day, t.hour, t.minute);
    return text;
}

}  // namespace

std::vector<std::string> load_track_tables(const std::string& track, LoadSource source, int N, const std::string& trk,
                                           GameCode type, Tables& m,
                                           const std::map<int, std::string>& unwritten) {
    std::vector<std::string> notices;
    strip_style();
    bar(Dialogue::strip);
    const std::string line = "Loading  " + trk + "...";
    outtextxy(Dialogue::row(0), line.c_str());

    for (int slot = 1; slot <= files_of_game(type); ++slot) {
        strip_style();  // the readers' progress bars draw in their own colours
        outtextxy(Dialogue::loading_file, message_of(source, slot).c_str());
        // A file whose read fails part way is refused, never edited as zeros.
        int error = 0;
        if (source == LoadSource::LP) {
            LpFileShape shape;
            const auto made = unwritten.find(slot);
            m[slot] = made == unwritten.end() ? read_lp_file(track, filenames[slot], N, &shape, &error)
                                              : read_lp_bytes(made->second, N, &shape);
            if (!m[slot]) refuse_unreadable_file("LP-file #" + std::to_string(slot), error);
            if (auto notice = shape_notice(filenames[slot], shape, N)) notices.push_back(*notice);
        } else {
            const std::string path = std::string("tarvik\\") + filenames2[slot];
            std::string text;
            m[slot] = read_txt_file(track, path, N, &text, &error);
            if (!m[slot]) refuse_unreadable_file("TXT-file #" + std::to_string(slot), error);
            for (std::string& notice : txt_reading_notices(filenames2[slot], text, N)) notices.push_back(std::move(notice));
            if (auto notice = stale_notice(track, slot, *m[slot], path, N)) notices.push_back(*notice);
        }
    }
    strip_style();
    outtextxy(Dialogue::ready_to_start, "Ready to start.");
    return notices;
}
