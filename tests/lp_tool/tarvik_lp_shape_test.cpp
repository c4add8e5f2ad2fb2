// tarvik-lp corners and shape on real files, tracks and games: the corner
// table, each rule written to a file or in place with a backup set, the
// refusals, and the same bytes as the editor's keys give.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/exports.h"
#include "data/lap_stats.h"
#include "data/lp_codec.h"
#include "data/shaping.h"
#include "data/txt_format.h"
#include "files/backups.h"
#include "lp_tool/lp_tool_run.h"
#include "platform/os_files.h"
#include "platform/processes.h"
#include "platform/shown_path.h"
#ifndef _WIN32
#include "support/process_fixture.h"
#endif
#include "support/test_support.h"

namespace {

using lp_test::lp;

// Speeds in thousands: dips at records 4, 10 (a plateau of 10-11), 19 and
// 24 over the lap's end.
const std::vector<int> DIPS = {80, 100, 90, 70, 90, 110, 110, 110, 90, 60, 60, 90,
                               100, 98, 101, 120, 100, 80, 65, 80, 115, 95, 80, 72};

// Runs the corners and shape commands on files in temporary directories and holds the results
// against the shaping functions, the export writers, the backup sets and the editor itself. Two
// inputs feed the tests: dips, a lap of 24 records whose corners can be counted by hand, and
// game_with_track, a whole game for what needs backups, locks or a game's limits. Expected bytes
// are mostly built by taking the table, applying the module's own rule to it and encoding it
// again. Ranges are 1-based in the options and 0-based in the calls to the module.
MTRX dips() {
    MTRX m{};
    for (std::size_t i = 0; i < DIPS.size(); ++i) m[i] = {DIPS[i] * 1000, 10 * static_cast<int>(i), -7};
    return m;
}

// A game of the given code with the track "indy" of N records per file
// (race.lp's speeds rising and falling), in root; its program directory.
std::string game_with_track(const test::TempDir& root, const std::string& trkid,
                            int game = code_of(GameCode::INDYCAR2)) {
    const std::string program = test::make_game(root.path(), game);
    test::TrackLayout layout;
    layout.trkid = trkid;
    layout.N = 200;
    // One wave takes 50 records, so 200 records hold four whole waves and the lap's end meets its
    // start smoothly. At i = 12 in slot 9 the sine is about 0.998, which gives speed 119969,
    // coriolis 2994 and position 9060. Slot goes into speed and position so that no two files of a
    // track are alike and a mix-up of files would show.
    layout.value = [](int slot, int i) {
        const double wave = std::sin(i * 6.283185307179586 / 50);
        return std::array<std::int32_t, 3>{static_cast<std::int32_t>(100000 + 20000 * wave + slot),
                                           static_cast<std::int32_t>(3000 * wave), 1000 * slot + 5 * i};
    };
    test::make_track(root.path(), layout);
    return program;
}

// N must be the count the bytes were written with; nothing is checked here.
MTRX table_of(const std::string& bytes, int N) {
    MTRX m{};
    decode_lp(bytes, N, m);
    return m;
}

TEST(TarvikLpCorners, TheTableInEachFormat) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "dips.lp", encode_lp(dips(), 24));

    const auto txt = lp(dir.path(), "corners dips.lp");
    EXPECT_EQ(txt.status, 0) << txt.err;
    const MTRX m = dips();
    // The lap time comes from panel_stats rather than a written figure, so this line checks that
    // the command and the editor's statistics agree.
    EXPECT_EQ(txt.out.substr(0, txt.out.find('\n')),
              "dips.lp: 4 corners of 3 % or more; lap " + seconds_text(panel_stats(m, 24).lap) + " s");
    // Corner 1 runs from the peak before the dip, record 2, to the peak after it, record 6, the
    // first of the three at 110. Its apex of 70000 raw is 119 mph and its entry of 100000 is 170
    // mph.
    EXPECT_NE(txt.out.find("\n     1     2-6         4    119.00     170.00      28.34     0.20\n"), std::string::npos) << txt.out;
    // Corner 4 starts at record 21, 115000 raw or 195.5 mph, has its apex at record 24 and ends at
    // record 2 of the next lap, so its last record is below its first.
    EXPECT_NE(txt.out.find("\n     4    21-2        24    122.40     195.50      37.19     0.20\n"), std::string::npos) << txt.out;

    const auto csv = lp(dir.path(), "corners dips.lp --format csv --prominence 1");
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "corner,first,last,apex,apex_mph,entry_mph,braking_g,time_s,over_limit");
    EXPECT_EQ(lp_test::lines(csv.out), 1 + 5) << "the 2 % dip at record 14 counts at 1 %";
    // Record 14 drops from 100 to 98, which is 2 %. At the default of 3 % it is passed over and
    // corner 2 goes on to record 16; at 1 % it is a corner of its own, 13 to 16, and the old
    // corner 3 moves down a place.
    EXPECT_NE(csv.out.find("\n3,13,16,14,166.60,170.00,"), std::string::npos) << csv.out;

    const auto json = lp(dir.path(), "corners dips.lp --format json --game nascar");
    EXPECT_EQ(json.status, 0) << json.err;
    // The corner ends at record 16, past the small dip at 14. On the plateau of records 10 and 11
    // the first one is the apex, 60000 raw or 102 mph.
    EXPECT_NE(json.out.find("\"head\": {\n    \"corner\": "), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"corner\": 2, \"first\": 8, \"last\": 16, \"apex\": 10, \"apex_mph\": 102.00"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"over_limit\": true"), std::string::npos) << "braking 28 g, over 2.5 g";

    // Wrong usage ends in status 2, while a well-formed command on a file that is not there ends
    // in 1.
    const struct {
        const char* args;
        int status;
    } bad[] = {{"corners", 2}, {"corners dips.lp dips.lp", 2}, {"corners dips.lp --prominence -1", 2},
               {"corners dips.lp --format xml", 2}, {"corners missing.lp", 1}};
    for (const auto& b : bad) EXPECT_EQ(lp(dir.path(), b.args).status, b.status) << b.args;
}

TEST(TarvikLpShape, EachRuleIntoAFileAsTheModuleShapesIt) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    const MTRX m = dips();
    const std::string original = encode_lp(m, 24);
    test::write_file(dir / "dips.lp", original);
    // first and last are indices, so --records 3-10 becomes 2 and 9. For corner 4, last is 25,
    // past the final index 23: the range is given as one unbroken stretch and folded back when it
    // is applied.
    const struct {
        const char* args;
        int field, first, last;
        std::vector<std::int32_t> values;
        const char* line;
    } cases[] = {
        {"--scale 10 --records 3-10", SPEED, 2, 9, scaled_values(m, 24, SPEED, 2, 9, 10),
         "dips.lp: Speed +10.0 % over 3-10: lap "},
        {"--scale -5 --quantity coriolis", CORIOLIS, 0, 23, scaled_values(m, 24, CORIOLIS, 0, 23, -5),
         "dips.lp: Coriolis -5.0 % over 1-24: lap "},
        {"--smooth 2 --records 20-24", SPEED, 19, 23, smoothed_values(m, 24, SPEED, 19, 23, 2),
         "dips.lp: Smoothed R2 over 20-24: lap "},
        // Corner 4 runs from record 21 over the lap's end to record 2.
        {"--scale 1 --corner 4", SPEED, 20, 25, scaled_values(m, 24, SPEED, 20, 25, 1),
         "dips.lp: Speed +1.0 % over 21-2: lap "},
        {"--feasible --brake-g 3 --accel-g 1 --records 2-12", SPEED, 1, 11,
         feasible_speeds(m, 24, 1, 11, 3, 1).values, "dips.lp: Speed feasible over 2-12: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        MTRX expected = m;
        // The remainder folds a range over the lap's end: for corner 4, k = 4 gives (20 + 4) % 24
        // = 0, which is record 1. Without it the last two values would land in entries beyond the
        // 24 records and the expected file would miss them.
        for (std::size_t k = 0; k < c.values.size(); ++k) expected[(c.first + static_cast<int>(k)) % 24][c.field] = c.values[k];
        const auto r = lp(dir.path(), std::string("shape dips.lp ") + c.args + " -o out.lp");
        EXPECT_EQ(r.status, 0) << r.err;
        // Searching back from position 0 makes this a test of how the output begins, which leaves
        // the lap times after it open.
        EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << r.out;
        EXPECT_EQ(lp_test::lines(r.out), 1);
        EXPECT_EQ(test::read_file(dir / "out.lp"), encode_lp(expected, 24));
        // With -o the source must stay as it was, byte for byte.
        EXPECT_EQ(test::read_file(dir / "dips.lp"), original);
    }
}

TEST(TarvikLpShape, FeasibleNamesTheWarningItLeavesOutsideTheRange) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "dips.lp", encode_lp(dips(), 24));
    // Record 3 brakes into record 4 beyond 3 g, and record 13 after the range
    // leaves record 12 accelerating to it beyond 1 g.
    const auto r = lp(dir.path(), "shape dips.lp --feasible --brake-g 3 --accel-g 1 --records 4-12 -o out.lp");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lp_test::lines(r.out), 1);
    // Both steps join a record inside the range to one outside it, which the rule may not move.
    // Records 3 and 4 stand at 153 and 119 mph, the same step that gives corner 1 its 28.34 g.
    EXPECT_NE(r.out.find(" Left: braking 28.3 g, records 3-4, over 3 g."), std::string::npos) << r.out;
    // The line break at the end of this text shows that the second remark closes the single line
    // of output.
    EXPECT_NE(r.out.find(" Left: accelerating 55.7 g, records 12-13, over 1 g.\n"), std::string::npos) << r.out;
}

TEST(TarvikLpShape, InPlaceOverATrackAndAGameKeepsABackupSetOfEachTrack) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    const std::string program = game_with_track(root, "indy");
    test::TrackLayout monza;
    monza.trkid = "monza";
    test::make_track(root.path(), monza);
    // Both files are read before any shaping, as these bytes are what the backup sets must hold
    // later.
    const std::string race = test::read_file(root / "tracks/indy/race.lp");
    const std::string pit = test::read_file(root / "tracks/monza/pit.lp");

    const auto track = lp(root.path(), "shape tracks/indy --scale 2 --in-place");
    EXPECT_EQ(track.status, 0) << track.err;
    // One line for each of the track's nine LP files.
    EXPECT_EQ(lp_test::lines(track.out), 9);
    EXPECT_NE(track.out.find(dos::shown_path("tracks/indy/race.lp: Speed +2.0 % over 1-200: lap ")), std::string::npos)
        << track.out;
    // The expected file is worked out from the bytes read before the run: decoded, scaled by 2 %
    // over indices 0 to 199 and encoded again.
    EXPECT_EQ(test::read_file(root / "tracks/indy/race.lp"),
              encode_lp([&] {
                  MTRX m = table_of(race, 200);
                  const auto v = scaled_values(m, 200, SPEED, 0, 199, 2);
                  for (int i = 0; i < 200; ++i) m[i][SPEED] = v[static_cast<std::size_t>(i)];
                  return m;
              }(),
                        200));
    const auto sets = backups::sets_of(program + "/backups/indy");
    // The check has to stop the test on failure, since sets[0] is used straight after it.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(backups::files_of(program + "/backups/indy/" + sets[0]).size(), 9u);
    EXPECT_EQ(test::read_file(program + "/backups/indy/" + sets[0] + "/race.lp"), race);

    // An export in the track's export directory is kept in the set as the
    // editor's save keeps it.
    test::make_dirs(root / "tracks/indy/tarvik");
    // The export is made from the unshaped table, though race.lp has been scaled by now. This does
    // no harm, as the test looks just at whether the set keeps the export's text as it stood
    // before the run.
    const std::string txt = to_crlf(format_txt(table_of(race, 200), 200));
    test::write_file(root / "tracks/indy/tarvik/race.txt", txt);
    const auto exported = lp(root.path(), "shape tracks/indy/tarvik/race.txt --smooth 2 --in-place");
    EXPECT_EQ(exported.status, 0) << exported.err;
    const auto two = backups::sets_of(program + "/backups/indy");
    ASSERT_EQ(two.size(), 2u);
    // The new set is expected at index 1, after the first one, and it holds the one file that was
    // changed, under its path relative to the track.
    EXPECT_EQ(backups::files_of(program + "/backups/indy/" + two[1]), std::vector<std::string>{"tarvik/race.txt"});
    EXPECT_EQ(test::read_file(program + "/backups/indy/" + two[1] + "/tarvik/race.txt"), txt);

    // The whole game: a third set for indy, a first for monza.
    const auto all = lp(root.path(), "shape . --scale -3 --in-place");
    EXPECT_EQ(all.status, 0) << all.err;
    // Two tracks of nine LP files each. The export in indy's tarvik directory would make it 19, so
    // shaping a whole game leaves such exports alone.
    EXPECT_EQ(lp_test::lines(all.out), 18);
    EXPECT_EQ(backups::sets_of(program + "/backups/indy").size(), 3u);
    ASSERT_EQ(backups::sets_of(program + "/backups/monza").size(), 1u);
    EXPECT_EQ(test::read_file(program + "/backups/monza/" + backups::sets_of(program + "/backups/monza")[0] + "/pit.lp"),
              pit);
}

#ifndef _WIN32
// The editor that holds the lock is another process, started here by fork.
TEST(TarvikLpShape, InPlaceLeavesATrackAnEditorHasOpen) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    const std::string program = game_with_track(root, "indy");
    test::TrackLayout monza;
    monza.trkid = "monza";
    test::make_track(root.path(), monza);
    // This object lives until the end of the test, so the pid written into the lock belongs to a
    // running process while shape looks at it.
    test::RunningProcess editor;
    const unsigned long pid = static_cast<unsigned long>(editor.pid);
    test::make_dirs(program + "/journal");
    // The lock names the process by its pid, its start time and this machine's name. All three are
    // taken from the running process and the host, so that the lock describes an editor that is
    // still there.
    test::write_file(program + "/journal/indy.lock", "tarvik lock\npid " + std::to_string(pid) + "\nstarted " +
                                                         dos::os::process_start_time(pid).value_or("1") + "\nhost " +
                                                         dos::os::host_name() + "\nsince 20261222-053900\n");
    const std::string race = test::read_file(root / "tracks/indy/race.lp");

    const auto r = lp(root.path(), "shape . --scale 1 --in-place");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvik-lp: indy: open in Tarvik " + std::to_string(pid) + " on " + dos::os::host_name() +
                         " since 20261222-053900; nothing written (tarvik-lp unlock removes a lock left behind)\n");
    // The locked track does not stop the run: monza's nine files are shaped all the same, and the
    // status of 1 tells that something was left out.
    EXPECT_EQ(lp_test::lines(r.out), 9) << "monza's files";
    EXPECT_EQ(r.out.find("indy"), std::string::npos) << r.out;
    EXPECT_EQ(test::read_file(root / "tracks/indy/race.lp"), race);
    // The refusal has to come before the backup, or an empty or needless set would stay behind.
    EXPECT_TRUE(backups::sets_of(program + "/backups/indy").empty());
    EXPECT_TRUE(test::file_exists(program + "/journal/indy.lock")) << "the editor's lock stays";
}
#endif

TEST(TarvikLpShape, AnExportStaysAnExportOfItsFormat) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    const struct {
        const char* name;
        ExportFormat format;
        std::string text;
    } files[] = {{"dips.txt", ExportFormat::TXT, to_crlf(format_txt(dips(), 24))},
                 {"dips.csv", ExportFormat::CSV, format_csv(dips(), 24)},
                 {"dips.json", ExportFormat::JSON, format_json(dips(), 24)}};
    for (const auto& f : files) test::write_file(dir / f.name, f.text);
    // One command takes all three formats, so each file's format must be worked out for that file
    // by itself.
    const auto r = lp(dir.path(), "shape dips.txt dips.csv dips.json --scale 5 --in-place");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lp_test::lines(r.out), 3);
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // The export's display values as read, scaled, and written by its own writer.
        const ExportReading read = read_export(f.text, f.format);
        ASSERT_TRUE(read.table) << read.error;
        MTRX expected = *read.table;
        const auto v = scaled_values(expected, 24, SPEED, 0, 23, 5);
        for (int i = 0; i < 24; ++i) expected[i][SPEED] = v[static_cast<std::size_t>(i)];
        const std::string want = f.format == ExportFormat::TXT   ? to_crlf(format_txt(expected, 24))
                                 : f.format == ExportFormat::CSV ? format_csv(expected, 24)
                                                                 : format_json(expected, 24);
        EXPECT_EQ(test::read_file(dir / f.name), want);
    }
}

TEST(TarvikLpShape, RefusesWhatItCannotDoAndWritesNothingOfAFileInTrouble) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "dips.lp", encode_lp(dips(), 24));
    test::write_file(dir / "other.lp", encode_lp(dips(), 24));
    // A picture of the whole directory, names and bytes. Comparing against it after each row also
    // shows that x.lp was not created.
    const auto before = lp_test::contents(dir.path());
    // The rows with status 2 are faults in the command line, those with 1 are faults that show
    // once the file is looked at: 20-25 is a proper range but dips.lp ends at 24. A range such as
    // 9-3 is refused too, so --records does not go over the lap's end, as --corner does.
    const struct {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"shape dips.lp --scale 2", 2, "shape writes with -o OUT or --in-place"},
        {"shape dips.lp --scale 2 --smooth 3 -o x.lp", 2, "one of --scale P, --smooth R and --feasible"},
        {"shape dips.lp -o x.lp", 2, "one of --scale P"},
        {"shape dips.lp --scale 50.5 -o x.lp", 2, "--scale wants a number from -50 to 50"},
        {"shape dips.lp --smooth 2.5 -o x.lp", 2, "--smooth wants a whole number from 1 to 50"},
        {"shape dips.lp --smooth 0 -o x.lp", 2, "--smooth wants a whole number"},
        {"shape dips.lp --feasible --quantity position -o x.lp", 2, "--feasible shapes speeds only"},
        {"shape dips.lp --scale 2 --brake-g 3 -o x.lp", 2, "go with --feasible"},
        {"shape dips.lp --scale 2 --records 9-3 -o x.lp", 2, "--records wants A-B"},
        {"shape dips.lp --scale 2 --records 3 -o x.lp", 2, "--records wants A-B"},
        {"shape dips.lp --scale 2 --corner 0 -o x.lp", 2, "--corner wants"},
        {"shape dips.lp --scale 2 --corner 1 --records 1-3 -o x.lp", 2, "not both"},
        {"shape dips.lp other.lp --scale 2 -o x.lp", 2, "-o takes the shape of one file"},
        {"shape dips.lp --scale 2 -o x.lp --in-place", 2, "not both"},
        {"shape dips.lp --scale 2 --records 20-25 -o x.lp", 1, "dips.lp: records 20-25 are not all within its 1-24"},
        {"shape dips.lp --scale 2 --corner 5 -o x.lp", 1, "dips.lp: has 4 corners of 3 % or more, no corner 5"},
        {"shape dips.lp --feasible -o x.lp", 1, "dips.lp: no game's executable found with it"},
        {"shape missing.lp --scale 2 -o x.lp", 1, "missing.lp: no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = lp(dir.path(), c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lp_test::contents(dir.path()), before);
    }
    // One file in trouble: the others are shaped, it is named and left.
    test::write_file(dir / "short.lp", encode_lp(dips(), 24).substr(0, 50));
    // The file in trouble stands between two good ones, so the two lines of output show that the
    // run goes on after it.
    const auto r = lp(dir.path(), "shape dips.lp short.lp other.lp --scale 2 --in-place");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("short.lp: not an LP file"), std::string::npos) << r.err;
    EXPECT_EQ(lp_test::lines(r.out), 2);
    EXPECT_NE(test::read_file(dir / "dips.lp"), before.at("dips.lp"));
    EXPECT_EQ(test::read_file(dir / "short.lp").size(), 50u);
}

TEST(TarvikLpShape, AFileOfATrackThatHoldsOtherThanRaceLpsCountIsLeft) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    game_with_track(root, "indy");
    // The first 150 of the 200 records are encoded again, which gives a well-formed LP file whose
    // count just disagrees with race.lp's.
    const std::string pit = encode_lp(table_of(test::read_file(root / "tracks/indy/pit.lp"), 200), 150);
    test::write_file(root / "tracks/indy/pit.lp", pit);
    const auto r = lp(root.path(), "shape tracks/indy --scale 1 --in-place");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dos::shown_path("tracks/indy/pit.lp: holds 150 records, race.lp 200;")), std::string::npos)
        << r.err;
    // The track's other eight files are shaped; pit.lp is named on standard error and keeps its
    // bytes.
    EXPECT_EQ(lp_test::lines(r.out), 8);
    EXPECT_EQ(test::read_file(root / "tracks/indy/pit.lp"), pit);
}

// The editor's keys and tarvik-lp's options for the same rule and range.
TEST(TarvikLpShape, GivesTheBytesTheEditorsKeysGive) {
    SKIP_UNLESS_PROGRAMS_START();
    // The cursor starts at record 1, so RIGHT*20 reaches record 21 and RIGHT*59 more reaches 80,
    // which is --records 21-80. RIGHT*199 spans the whole lap of 200, so that row needs no
    // --records. The last row names no g values on either side, so both must take the limits from
    // the game.
    const struct {
        const char* keys;
        const char* args;
    } cases[] = {
        {"RIGHT*20 % s RIGHT*59 DEL 3 . 5 ENTER", "--scale 3.5 --records 21-80"},
        {"% c RIGHT*199 DEL - 2 0 ENTER", "--scale -20 --quantity coriolis"},
        {"RIGHT*100 ~ s RIGHT*99 DEL 9 ENTER", "--smooth 9 --records 101-200"},
        {"RIGHT*10 b s RIGHT*120 DEL", "--feasible --records 11-131"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Two games built alike, one for each way of shaping, so that both start from the same
        // bytes and neither run sees the other's result.
        test::TempDir by_editor, by_tool;
        const std::string program = game_with_track(by_editor, "indy");
        game_with_track(by_tool, "indy");
        // The wave brakes and accelerates beyond IndyCar's limits here and there.
        const std::string original = test::read_file(by_tool / "tracks/indy/race.lp");
        auto s = test::run_program(program, std::string("e ") + c.keys + " ESC ENTER");
        EXPECT_EQ(s->exit_code, 0);
        const auto r = lp(by_tool.path(), std::string("shape tracks/indy/race.lp --in-place ") + c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string edited = test::read_file(by_editor / "tracks/indy/race.lp");
        EXPECT_EQ(edited, test::read_file(by_tool / "tracks/indy/race.lp"));
        // Without this the test would also pass if neither the keys nor the options had changed
        // anything.
        EXPECT_NE(edited, original) << "the rule changed something";
    }
}

}  // namespace
