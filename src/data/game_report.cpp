/*
 * Builds the HTML pages of a report as strings: an index with a row per track, and a page per
 * track with tables, findings, a lap map and SVG curves. report_page_names has to run before the
 * index is built, because the index links to the page name it stores in each track. Within a track
 * page, ids made from file names and record numbers join the links in the tables and findings to
 * the headings and circles they point at. Each file's table is dereferenced without a test, so it
 * must be set, while its original may be null.
 */
#include "data/game_report.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "data/formatted.h"
#include "data/lap_map.h"
#include "data/lap_stats.h"
#include "data/shaping.h"

namespace {

constexpr int PLOT_WIDTH = 960;
constexpr int PANEL_HEIGHT = 110;
constexpr int PANEL_GAP = 14;
constexpr int MAP_WIDTH = 640, MAP_HEIGHT = 480;
// Indexed by the field's number, not by the panel's place on the page.
constexpr const char* CURVE_COLOURS[3] = {"#FFFF55", "#55FFFF", "#FFFFFF"};

// The length of the UTF-8 sequence that starts at text[i], or 0 where none does.
std::size_t utf8_length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    // A sequence cut off by the end of the text counts as none; this test also keeps the loop
    // below within the string.
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

// Text for the page: markup characters as entities, and what XML cannot
// hold (control characters, bytes of no UTF-8 character, as a name in a
// DOS code page may have) as U+FFFD.
std::string escaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const std::size_t n = utf8_length(text, i);
            out += n ? text.substr(i, n) : "\xEF\xBF\xBD";
            // The loop's own step covers one byte, so a three-byte character adds 2 here. A byte
            // that starts no character adds nothing, and the byte after it is examined afresh.
            if (n) i += n - 1;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Line breaks are replaced too; of the characters below 0x20 only the tab is kept.
        default: out += u < 0x20 && c != '\t' ? "\xEF\xBF\xBD" : std::string(1, c);
        }
    }
    return out;
}

// A name for ids and fragments: letters, digits and '-' only.
std::string slug(const std::string& name) {
    // Each byte gives one character, so "race.lp" becomes "race-lp". Names that differ only in
    // case or punctuation come out alike, which is why report_page_names has to number its pages.
    std::string out;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        out += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '-';
    }
    return out;
}

// Record 12 of "race.lp" gives "f-race-lp-12". The circles and the links to them both take their
// id from here, so the two stay in step.
std::string marker_id(const std::string& file, int record) { return "f-" + slug(file) + "-" + std::to_string(record); }

const char* const STYLE =
    "body{font-family:sans-serif;margin:1.5em;color:#222;background:#fafafa}"
    "table{border-collapse:collapse;margin:0.5em 0 1.5em}"
    "th,td{border:1px solid #bbb;padding:0.2em 0.6em;text-align:right}"
    "th:first-child,td:first-child{text-align:left}"
    "th{background:#e4e4e4;cursor:pointer}"
    "svg{background:#000;display:block;margin:0.3em 0 1em}"
    ".error{color:#a00}.warning{color:#850}"
    ".original{stroke-opacity:0.4}";

// Escapes the title itself, so callers pass it raw. The namespace and the self-closed meta tag
// suit an XML parser as well as an HTML one.
std::string page_start(const std::string& title) {
    return "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
           "<meta charset=\"utf-8\"/>\n<title>" +
           escaped(title) + "</title>\n<style>" + STYLE + "</style>\n</head>\n<body>\n";
}

// race.lp, by its name in any case, else the first file.
const ReportFile* race_file(const ReportTrack& track) {
    // Only the file's name is lowered, so the entry in filenames must itself be lower case to
    // match. The pointer returned points into track.files and is null when the track has no files.
    for (const ReportFile& f : track.files) {
        std::string lower = f.name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == filenames[RACE_SLOT]) return &f;
    }
    return track.files.empty() ? nullptr : &track.files.front();
}

// The smallest and largest display value seen so far. It starts inside out so that the first value
// sets both ends, and a null table leaves it as it was.
struct Range {
    double lo = 1e300, hi = -1e300;
    void add(const MTRX* m, int N, int field) {
        if (!m) return;
        for (int r = 0; r < N; ++r) {
            lo = std::min(lo, (*m)[r][field] * FACTOR[field]);
            hi = std::max(hi, (*m)[r][field] * FACTOR[field]);
        }
    }
};

// SVG's y grows downwards, so the value is taken off the panel's bottom. With four pixels kept
// free at each edge, the lowest value lies at top + 106 and the highest at top + 4. A flat curve
// has no span; dividing by 1 instead puts it on the bottom line.
double panel_y(const MTRX& m, int r, int field, int top, const Range& range) {
    const double span = range.hi > range.lo ? range.hi - range.lo : 1;
    return top + PANEL_HEIGHT - 4 - (m[r][field] * FACTOR[field] - range.lo) / span * (PANEL_HEIGHT - 8);
}

// The points of one curve across the plot's width in a panel of its own
// scale: the record and tenths of a pixel, whole numbers that a transform
// scales, for a 2420-record curve is written many times over in a report.
std::string polyline(const MTRX& m, int N, int field, int top, const Range& range, const char* colour,
                     const char* css_class, double width) {
    std::string points;
    points.reserve(static_cast<std::size_t>(N) * 10);
    // Room for the longest point: a space, ten digits of record, a comma and the twenty characters
    // of a 64-bit number make 32.
    char text[32];
    for (int r = 0; r < N; ++r) {
        char* end = text;
        if (r) *end++ = ' ';
        end = std::to_chars(end, text + sizeof text, r).ptr;
        *end++ = ',';
        // A y of 57.34 is written as 573, which the transform's 0.1 brings back to 57.3.
        end = std::to_chars(end, text + sizeof text, std::lround(panel_y(m, r, field, top, range) * 10)).ptr;
        points.append(text, end);
    }
    // The last record lands on x = 959: 2420 records give 959 / 2419, or 0.396445 a record. The
    // two axes scale differently, so without the non-scaling stroke the line's width would be
    // distorted. A single record has no step to divide by.
    const double x_scale = N > 1 ? (PLOT_WIDTH - 1.0) / (N - 1) : 1;
    return formatted("<polyline class=\"%s\" data-quantity=\"%s\" data-records=\"%d\" fill=\"none\" stroke=\"%s\" "
                  "stroke-width=\"%g\" vector-effect=\"non-scaling-stroke\" transform=\"scale(%.6f 0.1)\" points=\"",
                  css_class, QUANTITY[field], N, colour, width, x_scale) +
           points + "\"/>\n";
}

// The three curves of a file along the lap, each in a panel of its own
// range, the original under them, a mark at each record a finding names.
std::string curves_svg(const ReportFile& file, const std::vector<ReportFinding>& findings) {
    // Three panels and two gaps make 358 pixels, with the panels starting at 0, 124 and 248.
    const int height = 3 * PANEL_HEIGHT + 2 * PANEL_GAP;
    std::string svg = formatted("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"curves\" width=\"%d\" height=\"%d\" "
                             "viewBox=\"0 0 %d %d\">\n",
                             PLOT_WIDTH, height, PLOT_WIDTH, height);
    const int fields[3] = {SPEED, CORIOLIS, POSITION};
    for (int panel = 0; panel < 3; ++panel) {
        const int field = fields[panel];
        const int top = panel * (PANEL_HEIGHT + PANEL_GAP);
        Range range;
        // Both tables widen one range, so the current curve and the original are drawn to the same
        // scale and can be compared.
        range.add(file.table, file.N, field);
        range.add(file.original, file.original_N, field);
        svg += formatted("<text x=\"4\" y=\"%d\" fill=\"#AAAAAA\" font-size=\"11\">%s %g to %g</text>\n", top + 12,
                      QUANTITY[field], range.lo, range.hi);
        if (file.original)
            svg += polyline(*file.original, file.original_N, field, top, range, CURVE_COLOURS[field], "original", 1);
        svg += polyline(*file.table, file.N, field, top, range, CURVE_COLOURS[field], "current", 1.2);
        std::set<int> marked;
        for (const ReportFinding& f : findings) {
            // The record is claimed before the field is tested, in every panel alike, so its first
            // finding decides the one panel that gets the circle. With findings on speed and then
            // position at record 12, only the speed panel is marked. Testing the field first would
            // draw two circles with the same id.
            if (f.file != file.name || f.record < 1 || f.record > file.N || !marked.insert(f.record).second) continue;
            const int r = f.record - 1;
            // A finding that names no field is marked on the speed curve.
            const int at = f.field >= 0 ? f.field : SPEED;
            if (at != field) continue;
            // Circles lie outside the polyline's transform, so the same step per record is worked
            // out again in plain pixels.
            const double x = file.N > 1 ? r * (PLOT_WIDTH - 1.0) / (file.N - 1) : 0;
            const double y = panel_y(*file.table, r, field, top, range);
            svg += formatted("<circle id=\"%s\" cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"none\" stroke=\"%s\"/>\n",
                          marker_id(file.name, f.record).c_str(), x, y, f.error ? "#FF5555" : "#FF55FF");
        }
    }
    return svg + "</svg>\n";
}

// Repeats the file and record tests of curves_svg, so that a finding outside the drawn records
// gets no link. Change the two together.
bool marked(const ReportTrack& track, const ReportFinding& f) {
    return std::any_of(track.files.begin(), track.files.end(), [&](const ReportFile& file) {
        return file.name == f.file && f.record >= 1 && f.record <= file.N;
    });
}

std::string findings_html(const ReportTrack& track) {
    if (track.findings.empty()) return "<p>The check finds nothing.</p>\n";
    std::string html = "<ul class=\"findings\">\n";
    for (const ReportFinding& f : track.findings) {
        html += formatted("<li class=\"%s\">", f.error ? "error" : "warning") + escaped(f.file);
        // A finding without a record speaks of the file as a whole and shows only its name; one
        // with a record reads like "race.lp:12: error: ...".
        if (f.record > 0) {
            const std::string number = std::to_string(f.record);
            html += ":" + (marked(track, f) ? "<a href=\"#" + marker_id(f.file, f.record) + "\">" + number + "</a>"
                                            : number);
        }
        html += std::string(": ") + (f.error ? "error" : "warning") + ": " + escaped(f.text) + "</li>\n";
    }
    return html + "</ul>\n";
}

std::string files_table(const ReportTrack& track) {
    std::string html =
        "<table class=\"files\">\n<thead><tr><th>file</th><th>records</th><th>lap (s)</th><th>average (mph)</th>"
        "<th>top (mph)</th><th>original lap (s)</th></tr></thead>\n<tbody>\n";
    for (const ReportFile& f : track.files) {
        const PanelStats s = panel_stats(*f.table, f.N);
        // An original is optional; a dash fills its cell so that the row keeps all its columns.
        const std::string original =
            f.original ? formatted("%.2f", panel_stats(*f.original, f.original_N).lap) : std::string("-");
        html += "<tr><td><a href=\"#" + slug(f.name) + "\">" + escaped(f.name) + "</a></td>" +
                formatted("<td>%d</td><td>%.2f</td><td>%.2f</td><td>%.2f</td><td>", f.N, s.lap, s.average, s.top) +
                original + "</td></tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string corners_table(const ReportFile& race) {
    const std::vector<Corner> corners = find_corners(*race.table, race.N);
    if (corners.empty()) return "<p>No corners: the speed has no dip.</p>\n";
    std::string html =
        "<table class=\"corners\">\n<thead><tr><th>corner</th><th>records</th><th>apex</th><th>apex (mph)</th>"
        "<th>entry (mph)</th><th>braking (g)</th><th>time (s)</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Corner& c = corners[i];
        // Corner records count from 0 in the code and from 1 on the page, as findings do, hence
        // the added ones.
        html += formatted("<tr><td>%zu</td><td>%d-%d</td><td>%d</td><td>%.2f</td><td>%.2f</td><td>%.2f</td><td>%.2f</td>"
                       "</tr>\n",
                       i + 1, c.first + 1, c.last + 1, c.apex + 1, c.apex_mph, c.entry_mph, c.braking_g, c.time_s);
    }
    return html + "</tbody>\n</table>\n";
}

// When no map can be made, the reason takes its place as escaped text. The SVG itself goes into
// the page as markup and must not be escaped.
std::string map_html(const ReportFile& race) {
    const MapResult result = lap_map(*race.table, race.N);
    if (!result.map) return "<p>" + escaped(no_map_text(result)) + "</p>\n";
    const MapPicture picture = map_picture_in(*result.map, *race.table, race.N, {8, 8, MAP_WIDTH - 9, MAP_HEIGHT - 9});
    return map_svg(picture, MAP_WIDTH, MAP_HEIGHT);
}

// Counts the errors, or with false the warnings; every finding is one or the other, so the two
// counts add up to the whole list.
int count(const ReportTrack& track, bool errors) {
    return static_cast<int>(std::count_if(track.findings.begin(), track.findings.end(),
                                          [&](const ReportFinding& f) { return f.error == errors; }));
}

// Sorts the table a heading belongs to by that heading's column, numbers as
// numbers; a second click turns the order round. Written without the
// characters XML would want escaped.
const char* const SORT_SCRIPT =
    "document.querySelectorAll(\"th\").forEach(function (th) {\n"
    "  th.addEventListener(\"click\", function () {\n"
    "    var column = th.cellIndex, body = th.closest(\"table\").tBodies[0];\n"
    "    var up = th.dataset.order !== \"up\";\n"
    "    th.dataset.order = up ? \"up\" : \"down\";\n"
    "    var rows = Array.from(body.rows);\n"
    "    rows.sort(function (a, b) {\n"
    "      var x = a.cells[column].dataset.value || a.cells[column].textContent;\n"
    "      var y = b.cells[column].dataset.value || b.cells[column].textContent;\n"
    "      var d = isNaN(x - y) ? x.localeCompare(y) : x - y;\n"
    "      return up ? d : -d;\n"
    "    });\n"
    "    rows.forEach(function (row) { body.appendChild(row); });\n"
    "  });\n"
    "});\n";

}  // namespace

// Gives each track a file name of its own, changing the tracks in place. "index.html" is taken
// from the start, so a track with the id "index" gets "index-2.html". Among ids with the same slug
// the first keeps the plain name and later ones count up from 2, so the names depend on the order
// of the tracks.
void report_page_names(std::vector<ReportTrack>& tracks) {
    std::set<std::string> taken = {"index.html"};
    for (ReportTrack& t : tracks) {
        const std::string base = slug(t.id);
        t.page = base + ".html";
        for (int n = 2; !taken.insert(t.page).second; ++n) t.page = base + "-" + std::to_string(n) + ".html";
    }
}

std::string report_track_page(const ReportTrack& track, const std::string& title) {
    std::string html = page_start(track.name + " - " + title);
    html += "<p><a href=\"index.html\">" + escaped(title) + "</a></p>\n";
    html += "<h1>" + escaped(track.name) + "</h1>\n";
    html += files_table(track);
    html += "<h2>Findings</h2>\n" + findings_html(track);
    // A track without files has no race file; its page then leaves out the corners and the map.
    if (const ReportFile* race = race_file(track)) {
        html += "<h2>Corners of " + escaped(race->name) + "</h2>\n" + corners_table(*race);
        html += "<h2>The lap as a map: " + escaped(race->name) + "</h2>\n" + map_html(*race);
    }
    html += "<h2>Curves</h2>\n";
    for (const ReportFile& f : track.files) {
        // This id is the target of the file's link in files_table, so both must use slug on the
        // same name.
        html += "<h3 id=\"" + slug(f.name) + "\">" + escaped(f.name) + "</h3>\n";
        html += curves_svg(f, track.findings);
    }
    return html + "</body>\n</html>\n";
}

std::string report_index_page(const std::vector<ReportTrack>& tracks, const std::string& title) {
    std::string html = page_start(title);
    html += "<h1>" + escaped(title) + "</h1>\n";
    html += "<table class=\"tracks\">\n<thead><tr><th>track</th><th>records</th><th>lap (s)</th><th>average (mph)</th>"
            "<th>top (mph)</th><th>corners</th><th>errors</th><th>warnings</th><th>map</th></tr></thead>\n<tbody>\n";
    for (const ReportTrack& t : tracks) {
        html += "<tr><td><a href=\"" + escaped(t.page) + "\">" + escaped(t.name) + "</a></td>";
        const ReportFile* race = race_file(t);
        if (!race) {
            // Dashes stand in for the missing figures to keep nine cells in the row, since the
            // sort script picks cells by column number. Findings are still counted.
            html += formatted("<td>-</td><td>-</td><td>-</td><td>-</td><td>-</td><td>%d</td><td>%d</td><td>-</td></tr>\n",
                           count(t, true), count(t, false));
            continue;
        }
        const PanelStats s = panel_stats(*race->table, race->N);
        const MapResult map = lap_map(*race->table, race->N);
        // The cell's text starts with a letter and would not sort as a number, so the bare error
        // goes into data-value, which the script prefers. An error of 0.0123 in reading A shows as
        // "A 1.23 %" and sorts as 0.0123. A track without a map sorts as 1, an error of 100 %.
        const std::string closes =
            map.map ? formatted("<td data-value=\"%.4f\">%c %.2f %%</td>", (map.map->reading == 'A' ? map.a : map.b).error,
                             map.map->reading, (map.map->reading == 'A' ? map.a : map.b).error * 100)
                    : std::string("<td data-value=\"1\">none</td>");
        html += formatted("<td>%d</td><td>%.2f</td><td>%.2f</td><td>%.2f</td><td>%zu</td><td>%d</td><td>%d</td>", race->N,
                       s.lap, s.average, s.top, find_corners(*race->table, race->N).size(), count(t, true),
                       count(t, false)) +
                closes + "</tr>\n";
    }
    // The script looks for the headings as soon as it runs, so it has to come after the table.
    html += "</tbody>\n</table>\n<script>\n" + std::string(SORT_SCRIPT) + "</script>\n";
    return html + "</body>\n</html>\n";
}
