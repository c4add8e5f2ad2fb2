// Broken game directories and files through the whole program: each ends
// in the program's answer (an exit code and its console lines, or the editor
// with the unreadable records zero), none crashes or hangs (the keys bound
// every run), and none writes a file it should not: the whole tree is
// compared byte for byte before and after.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/txt_format.h"
#include "flow/tree_fixture.h"
#include "support/game_fixture.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int N = 20;
using Record = std::array<std::int32_t, 3>;
using Records = std::vector<Record>;

// Australia of IndyCar Racing II, its LP files as make_track writes them.
struct Game : test::Game {
    std::string track = root / "tracks/austral";

    Game() : test::Game(0, {test::track_of("austral", N)}) {}
    std::string at(const std::string& rel) const { return root / ("tracks/austral/" + rel); }
    void put(const std::string& rel, const std::string& bytes) const { test::write_file(at(rel), bytes); }
    std::string get(const std::string& rel) const { return test::read_file(at(rel)); }
    // Through a third name: wine takes a rename that changes only the case for one that changes nothing.
    void rename(const std::string& from, const std::string& to) const {
        fs::rename(root / from, root / (to + ".renaming"));
        fs::rename(root / (to + ".renaming"), root / to);
    }
};

std::string le32(std::uint32_t v) {
    std::string s;
    for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>(v >> (8 * b) & 0xFF));
    return s;
}

// The records make_track gave slot k, and the LP file N of them make.
Records lp_records(int slot) {
    Records r;
    for (int i = 0; i < N; ++i) r.push_back(test::record_of(slot, i));
    return r;
}
std::string lp_of(const Records& r) { return test::lp_bytes(r, N); }

// Records the export text holds exactly: whole mph, hundredths, 1.7 ft.
Record txt_record(int slot, int i) { return {10000 * (5 + i + slot), 10 * (i - 3 * slot), 10000 * (slot - i % 7)}; }
Records txt_records(int slot) {
    Records r;
    for (int i = 0; i < N; ++i) r.push_back(txt_record(slot, i));
    return r;
}
std::string export_of(const Records& r) {
    auto m = new_table();
    for (std::size_t i = 0; i < r.size(); ++i) (*m)[i] = r[i];
    return to_crlf(format_txt(*m, N));
}
// Exports of every slot beside the LP files, which hold other values.
void add_exports(const Game& g) {
    test::make_dirs(g.at("tarvik"));
    for (int k = 1; k <= 9; ++k) g.put(std::string("tarvik/") + filenames2[k], export_of(txt_records(k)));
}
// The lines of a text, each with its end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

const std::string FAREWELL = "\nSee you soon...\n\n\n";
const std::string NOT_BIG = "This session was not a big one.\nSee you next time...\n\n";
const std::string GO_KART =
    "I cannot initialize myself.\nDo you want to edit a GO-KART course? I do not think so.\n"
    "I think the file-length data is incorrect in 'race.lp'.\nSorry...\n";
const std::string ROAD_66 =
    "I cannot initialize myself.\nDo you want to edit the road #66? This track is too long for me.\n"
    "I think the file-length data is incorrect in 'race.lp'.\nSorry...\n";

struct Case {
    const char* what;
    std::function<void(Game&)> breaks;
    const char* keys;
    int exit_code;
    std::string console;  // its start; empty: anything
    // The files the session writes (path under the track, bytes); every
    // other entry of the tree must stay as it was.
    std::function<std::map<std::string, std::string>(Game&)> writes = [](Game&) {
        return std::map<std::string, std::string>{};
    };
};

// A save of every LP file, each holding the given records (slot 1's
// `first`, the rest as loaded).
std::map<std::string, std::string> saves(const std::map<int, Records>& changed, bool from_txt = false,
                                         const std::map<int, std::string>& names = {}) {
    std::map<std::string, std::string> out;
    for (int k = 1; k <= 9; ++k) {
        const auto it = changed.find(k);
        const Records r = it != changed.end() ? it->second : from_txt ? txt_records(k) : lp_records(k);
        const auto name = names.find(k);
        out[name != names.end() ? name->second : filenames[k]] = lp_of(r);
    }
    return out;
}

void run_case(const Case& c) {
    SCOPED_TRACE(c.what);
    Game g;
    c.breaks(g);
    const test::Tree before = test::game_files(g.root.path());
    auto s = test::run_program(g.program, c.keys);
    EXPECT_EQ(s->exit_code, c.exit_code);
    // The lines that say where the program looked for a track come first; they have tests of their own.
    std::string console = s->host.console();
    while (console.rfind("Tarvik looked for ", 0) == 0) console.erase(0, console.find('\n') + 1);
    EXPECT_EQ(console.substr(0, c.console.size()), c.console) << s->host.console();
    test::Tree expected = before;
    const fs::path track_rel = fs::relative(g.track, g.root.path());
    for (const auto& [rel, bytes] : c.writes(g)) expected[(track_rel / rel).generic_string()] = bytes;
    const test::Tree after = test::game_files(g.root.path());
    EXPECT_TRUE(after == expected) << test::tree_diff(expected, after);
}

// Before the editor: the program ends or sends the user back, writing nothing.
TEST(BadInput, BrokenTracksEndBeforeTheEditorWritingNothing) {
    const Case cases[] = {
        {"race.lp empty", [](Game& g) { g.put("race.lp", ""); }, "a", 1, "The file 'race.lp' is too short."},
        {"race.lp of three bytes", [](Game& g) { g.put("race.lp", "\x14\0\0"); }, "a", 1, "The file 'race.lp' is too short."},
        {"race.lp counting 9", [](Game& g) { g.put("race.lp", le32(9) + g.get("race.lp").substr(4)); }, "a", 1, GO_KART},
        {"race.lp with its top bit set", [](Game& g) { g.put("race.lp", le32(0xFFFFFFFB) + g.get("race.lp").substr(4)); }, "a", 1,
         ROAD_66},
        {"race.lp counting 2421", [](Game& g) { g.put("race.lp", le32(2421) + g.get("race.lp").substr(4)); }, "a", 1,
         ROAD_66},
        {"race.lp counting 20 in its upper bytes too", [](Game& g) { g.put("race.lp", le32(0x00010014) + g.get("race.lp").substr(4)); },
         "a", 1, ROAD_66},
        {"race.lp counting 2^31 - 1", [](Game& g) { g.put("race.lp", le32(0x7FFFFFFF) + g.get("race.lp").substr(4)); }, "a",
         1, ROAD_66},
        {"race.lp a directory, not created", [](Game& g) { fs::remove(g.at("race.lp")); test::make_dirs(g.at("race.lp")); },
         "a n", 1, "I am sorry. You should do it for working with me.\n"},
        {"race.lp a directory, which cannot be created",
         [](Game& g) { fs::remove(g.at("race.lp")); test::make_dirs(g.at("race.lp")); }, "a y \"20\" ENTER x", 1,
         "I cannot create the file 'race.lp'.\nSee you next time...\n\n"},
        // Loading from the exports, race.lp is not looked for before its count is read.
        {"exports, race.lp missing", [](Game& g) { add_exports(g); fs::remove(g.at("race.lp")); }, "a t", 1,
         "I cannot open 'race.lp'.\nSorry...\n"},
        {"exports, race.lp of two bytes", [](Game& g) { add_exports(g); g.put("race.lp", "\x14\0"); }, "a t", 1,
         "The file 'race.lp' is too short.\nSorry...\n"},
        {"minpanic.lp missing, not created", [](Game& g) { fs::remove(g.at("minpanic.lp")); }, "a n", 1,
         "I am sorry. You should do it for working with me.\n"},
        // Not available: the message, a key, the track menu again, ESC.
        {"the track directory is a file", [](Game& g) { fs::remove_all(g.track); test::write_file(g.track, "x"); }, "a x ESC",
         1, NOT_BIG},
        {"no tracks directory", [](Game& g) { fs::remove_all(g.root / "tracks"); }, "a x ESC", 1, NOT_BIG},
        {"tracks is a file", [](Game& g) { fs::remove_all(g.root / "tracks"); test::write_file(g.root / "tracks", "x"); },
         "a x ESC", 1, NOT_BIG},
        {"no availability file", [](Game& g) { fs::remove(g.at("austral.txt")); }, "a x ESC", 1, NOT_BIG},
        {"the availability file a directory", [](Game& g) { fs::remove(g.at("austral.txt")); test::make_dirs(g.at("austral.txt")); },
         "a x ESC", 1, NOT_BIG},
        {"a typed name leading out of tracks", [](Game&) {}, "q \"..\\aus\" ENTER x q \"..\" ENTER x ESC", 1, NOT_BIG},
    };
    for (const Case& c : cases) run_case(c);
}

#ifndef _WIN32
// A named pipe where an LP file belongs is no file: reading it would wait for
// a writer without end. It is taken as a directory there is: not created over.
TEST(BadInput, APipeInPlaceOfAnLpFileIsNoFile) {
    for (const auto& [keys, console] :
         {std::pair{"a n", "I am sorry. You should do it for working with me.\n"},
          std::pair{"a y \"20\" ENTER x", "I cannot create the file 'race.lp'.\nSee you next time...\n\n"}}) {
        SCOPED_TRACE(keys);
        Game g;
        fs::remove(g.at("race.lp"));
        ASSERT_EQ(::mkfifo(g.at("race.lp").c_str(), 0644), 0);
        if (!fs::is_fifo(g.at("race.lp"))) GTEST_SKIP() << "this file system makes no named pipes (the page's)";
        auto s = test::run_program(g.program, keys);
        EXPECT_EQ(s->exit_code, 1);
        EXPECT_NE(s->host.console().find(console), std::string::npos) << s->host.console();
        EXPECT_TRUE(fs::is_fifo(g.at("race.lp")));
    }
}
#endif

// The editor reached: the records that cannot be read are 0, as a save of
// the LP files (exit menu ENTER) shows; nothing else is written.
TEST(BadInput, BrokenLpFilesLoadWithZeroRecords) {
    Records cut = lp_records(1);
    for (int i = 6; i < N; ++i) cut[i] = {0, 0, 0};
    cut[5] = {cut[5][0], 0, 0};  // only the speed of record 6 is whole
    const Records zero(N, Record{0, 0, 0});
    Records race_short = lp_records(9);
    for (int i = 5; i < N; ++i) race_short[i] = {0, 0, 0};
    const Case cases[] = {
        {"maxpanic.lp cut in record 6, odd length", [](Game& g) { g.put("maxpanic.lp", g.get("maxpanic.lp").substr(0, 4 + 60 + 7)); },
         "a ESC ENTER", 0, FAREWELL, [cut](Game&) { return saves({{1, cut}}); }},
        {"maxpanic.lp empty", [](Game& g) { g.put("maxpanic.lp", ""); }, "a ESC ENTER", 0, FAREWELL,
         [zero](Game&) { return saves({{1, zero}}); }},
        {"maxpanic.lp of two bytes", [](Game& g) { g.put("maxpanic.lp", "\x14\0"); }, "a ESC ENTER", 0, FAREWELL,
         [zero](Game&) { return saves({{1, zero}}); }},
        {"race.lp counting 20, holding 5", [](Game& g) { g.put("race.lp", g.get("race.lp").substr(0, 4 + 60)); }, "a ESC ENTER",
         0, FAREWELL, [race_short](Game&) { return saves({{9, race_short}}); }},
        // The other files' own count fields are not read: N is race.lp's.
        {"pit.lp counting 2^31 - 1, and -1", [](Game& g) {
             g.put("pit.lp", le32(0x7FFFFFFF) + g.get("pit.lp").substr(4));
             g.put("pass1.lp", le32(0xFFFFFFFF) + g.get("pass1.lp").substr(4));
         }, "a ESC ENTER", 0, FAREWELL, [](Game&) { return saves({}); }},
        {"pit.lp longer than its count", [](Game& g) { g.put("pit.lp", g.get("pit.lp") + std::string(100, '\x55')); },
         "a ESC ENTER", 0, FAREWELL, [](Game&) { return saves({}); }},
        {"maxpanic.lp missing, created with 20 records", [](Game& g) { fs::remove(g.at("maxpanic.lp")); }, "a y \"20\" ENTER ESC ESC",
         0, FAREWELL, [](Game&) {
             return std::map<std::string, std::string>{{"maxpanic.lp", lp_of(Records(N, Record{1000, 1000, 1000}))}};
         }},
        {"the export directory a file: no question", [](Game& g) { g.put("tarvik", "not a directory"); }, "a ESC ENTER", 0,
         FAREWELL, [](Game&) { return saves({}); }},
        {"leaving without saving writes nothing", [](Game& g) { g.put("maxpanic.lp", ""); }, "a ESC ESC", 0, FAREWELL},
    };
    for (const Case& c : cases) run_case(c);
}

// A copy from a DOS disk: every name in upper or mixed case. The files are
// found and saved under their own names; no lower-case twin appears.
TEST(BadInput, UpperAndMixedCaseNamesAreFoundAndKept) {
    const Case cases[] = {
        {"upper case", [](Game& g) {
             g.rename("tracks/austral/race.lp", "tracks/austral/RACE.LP");
             g.rename("tracks/austral/pit.lp", "tracks/austral/PIT.LP");
             g.rename("tracks/austral/austral.txt", "tracks/austral/AUSTRAL.TXT");
             g.rename("tracks/austral", "tracks/AUSTRAL");
             g.rename("tracks", "TRACKS");
             g.track = g.root / "TRACKS/AUSTRAL";
         }, "a ESC ENTER", 0, FAREWELL, [](Game&) { return saves({}, false, {{9, "RACE.LP"}, {8, "PIT.LP"}}); }},
        {"mixed case, exports too", [](Game& g) {
             add_exports(g);
             g.rename("tracks/austral/tarvik/race.txt", "tracks/austral/tarvik/Race.Txt");
             g.rename("tracks/austral/tarvik", "tracks/austral/Tarvik");
             g.rename("tracks/austral/race.lp", "tracks/austral/Race.lp");
             g.rename("tracks/austral", "tracks/Austral");
             g.track = g.root / "tracks/Austral";
         }, "a t ESC ENTER", 0, FAREWELL, [](Game&) { return saves({}, true, {{9, "Race.lp"}}); }},
    };
    for (const Case& c : cases) run_case(c);
}

// Loading from the exports: lines the columns do not fit, garbage, a cut
// file, LF-only lines; the records that cannot be read are 0.
TEST(BadInput, BrokenExportsLoadWithZeroRecords) {
    Records wide = txt_records(9);
    wide[2] = {600000, -123450, -8000000};  // 1020.00 mph, -123.45, -1360.0 ft
    wide[3] = {2000000000, 2000000, 100000000};
    Records garbage = txt_records(9);
    garbage[4] = {0, 0, 0};
    garbage[5] = {0, 10 * (5 - 27), 0};
    Records cut = txt_records(9);
    for (int i = 5; i < N; ++i) cut[i] = {0, 0, 0};
    const Records zero(N, Record{0, 0, 0});
    const Case cases[] = {
        {"wide values", [wide](Game& g) { add_exports(g); g.put("tarvik/race.txt", export_of(wide)); }, "a t ESC ENTER", 0,
         FAREWELL, [wide](Game&) { return saves({{9, wide}}, true); }},
        {"garbage lines", [](Game& g) {
             add_exports(g);
             auto lines = lines_of(g.get("tarvik/race.txt"));
             lines[2 + 4] = "   5.  abc, ??, --,\r\n";
             lines[2 + 5] = "   6.  \xff\xfe, " + std::to_string(-0.22).substr(0, 5) + ", nan(,\r\n";
             std::string text;
             for (const auto& l : lines) text += l;
             g.put("tarvik/race.txt", text);
         }, "a t ESC ENTER", 0, FAREWELL, [garbage](Game&) { return saves({{9, garbage}}, true); }},
        {"cut after record 5, in record 6", [](Game& g) {
             add_exports(g);
             const std::string text = g.get("tarvik/race.txt");
             std::size_t at = 0;
             for (int n = 0; n < 2 + 5; ++n) at = text.find('\n', at) + 1;
             g.put("tarvik/race.txt", text.substr(0, at) + "   6.  ");
         }, "a t ESC ENTER", 0, FAREWELL, [cut](Game&) { return saves({{9, cut}}, true); }},
        {"LF-only lines", [](Game& g) {
             add_exports(g);
             std::string text = g.get("tarvik/race.txt"), lf;
             for (char ch : text)
                 if (ch != '\r') lf += ch;
             g.put("tarvik/race.txt", lf);
         }, "a t ESC ENTER", 0, FAREWELL, [](Game&) { return saves({}, true); }},
        {"race.txt empty", [](Game& g) { add_exports(g); g.put("tarvik/race.txt", ""); }, "a t ESC ENTER", 0, FAREWELL,
         [zero](Game&) { return saves({{9, zero}}, true); }},
        {"only the head lines", [](Game& g) { add_exports(g); g.put("tarvik/pace.txt", "No., Speed\r\n\r\n"); },
         "a t ESC ENTER", 0, FAREWELL, [zero](Game&) { return saves({{5, zero}}, true); }},
        // A missing export: the message, a key, and the LP files are loaded.
        {"race.txt a directory", [](Game& g) {
             add_exports(g);
             fs::remove(g.at("tarvik/race.txt"));
             test::make_dirs(g.at("tarvik/race.txt"));
         }, "a t x ESC ENTER", 0, FAREWELL, [](Game&) { return saves({}); }},
    };
    for (const Case& c : cases) run_case(c);
}

}  // namespace
