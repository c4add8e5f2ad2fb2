// tarvik-lp check end to end: findings in compiler format on a broken
// file, a game directory with a broken track, exports, the game's limits
// and the thresholds from the command line, and the statuses.

#include <gtest/gtest.h>

#include <cstdio>

#include "data/json.h"
#include "data/lp_codec.h"
#include "data/txt_format.h"
#include "lp_tool/lp_tool_run.h"
#include "platform/shown_path.h"
#include "support/test_support.h"

namespace {

using lp_test::lp;

// Builds small laps in memory, encodes them as LP files in a temporary directory, runs the real
// program there and compares its status, output and messages with exact text. The first two tests
// share one lap with known faults, while the others damage a generated sample game. N is the
// record count of the hand-made laps; table rows count from 0 and reported records from 1, so row
// 19 is record 20.
constexpr int N = 60;

// 150 mph on the middle of the road, nothing to find.
std::unique_ptr<MTRX> calm() {
    // Tables hold the file's integer units, so a speed in mph is divided by its factor before it
    // is stored. Only the first N rows are filled, so callers must encode N records and no more.
    auto m = new_table();
    for (int i = 0; i < N; ++i) (*m)[i] = {CEIL(150 / SPEED_FACTOR), 0, 0};
    return m;
}

// A stop at record 20, braking at 3 g into record 40 and back, a 6 ft
// swerve between records 60 and 1.
std::unique_ptr<MTRX> broken() {
    // Each fault touches one row of the calm lap, so every finding can be traced to it. The lap is
    // closed: row 0 has record 60 before it and record 2 after it, so its 6 ft give a jump up, a
    // jump back and a spike.
    auto m = calm();
    (*m)[19][SPEED] = 0;
    (*m)[39][SPEED] = CEIL(146.7 / SPEED_FACTOR);
    (*m)[0][POSITION] = CEIL(6 / POSITION_FACTOR);
    return m;
}

TEST(TarvikLpCheck, FindingsInCompilerFormat) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "broken.lp", encode_lp(*broken(), N));
    // The temporary directory holds no game, so --game supplies the limits, here 2.5 g for braking
    // and 1 g for accelerating.
    const auto r = lp(dir.path(), "check broken.lp --game nascar2");
    EXPECT_EQ(r.status, 1) << r.err;
    // Findings come in record order. Record 20's stop gives a speed error and a spike but no
    // braking finding, and the 3.3 mph dip at record 40 gives braking and accelerating findings
    // but no spike.
    EXPECT_EQ(r.out,
              "broken.lp:1: warning: position spike 6 ft above both neighbours\n"
              "broken.lp:1: warning: position jumps 6 ft from record 60, over 3 ft\n"
              "broken.lp:2: warning: position jumps -6 ft from record 1, over 3 ft\n"
              "broken.lp:20: error: speed 0 mph, not above 0\n"
              "broken.lp:20: warning: speed spike 150 mph below both neighbours\n"
              "broken.lp:40: warning: braking 3.0 g from record 39, over 2.5 g\n"
              "broken.lp:41: warning: accelerating 3.0 g from record 40, over 1 g\n"
              "1 error and 6 warnings in 1 file\n");
    EXPECT_EQ(r.err, "");
}

TEST(TarvikLpCheck, TheGameLimitsAndTheThresholds) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "broken.lp", encode_lp(*broken(), N));
    // Runs check with the given options and counts the findings of one kind in its JSON. Output
    // that does not parse counts as 0.
    const auto count = [&](const std::string& options, const char* kind) {
        const auto r = lp(dir.path(), "check broken.lp --format json " + options);
        const JsonReading doc = read_json(r.out);
        int n = 0;
        if (doc.value)
            for (const Json& f : doc.value->member("findings")->items) n += f.member("kind")->string == kind;
        return n;
    };
    EXPECT_EQ(count("--game nascar", "braking"), 1);
    // The same 3.0 g that breaks nascar's limit stays within indycar's; the next line lowers the
    // limit to 2.9 and the finding returns.
    EXPECT_EQ(count("--game indycar", "braking"), 0);
    EXPECT_EQ(count("--game indycar --brake-g 2.9", "braking"), 1);
    EXPECT_EQ(count("--game indycar", "accelerating"), 1);
    EXPECT_EQ(count("--game indycar --accel-g 3.5", "accelerating"), 0);
    // Outside a game and without --game: no braking limit, and a note says so.
    EXPECT_EQ(count("", "braking"), 0);
    EXPECT_NE(lp(dir.path(), "check broken.lp").err.find("tarvik-lp: note: broken.lp: no indycar.exe, nascar.exe or "
                                                         "nascar2.exe found with it; braking and accelerating are not "
                                                         "checked (give --game)\n"),
              std::string::npos);

    auto c = calm();
    (*c)[30][CORIOLIS] = 500;  // a coriolis spike of 0.5 on a lap of none
    // The raw 500 is reported as 0.5, which the default threshold catches and 0.6 lets pass.
    test::write_file(dir / "spike.lp", encode_lp(*c, N));
    EXPECT_EQ(lp(dir.path(), "check spike.lp --game nascar2").out,
              "spike.lp:31: warning: coriolis spike 0.5 above both neighbours\n1 warning in 1 file\n");
    EXPECT_EQ(lp(dir.path(), "check spike.lp --game nascar2 --coriolis-spike 0.6").out, "no findings in 1 file\n");
}

TEST(TarvikLpCheck, AGameDirectoryWithABrokenTrack) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    const std::string game = root / "game";
    ASSERT_EQ(lp(root.path(), "demo game").status, 0);
    const auto clean = lp(root.path(), "check game");
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "no findings in 40 files\n") << "the sample game is plausible by construction";

    // Bristol: a stop in race.lp, pit.lp cut short, bytes after maxrace.lp's
    // records, pace.lp gone.
    const std::string bristol = game + "/tracks/bristol";
    std::string race = test::read_file(bristol + "/race.lp");
    // Skips the 4-byte count and 99 records of 12 bytes, then zeroes the first field of record
    // 100, its speed.
    race.replace(4 + 12 * 99, 4, std::string(4, '\0'));
    test::write_file(bristol + "/race.lp", race);
    const std::string pit = test::read_file(bristol + "/pit.lp");
    // Keeps the count field and 200 records, so the count still says 285.
    test::write_file(bristol + "/pit.lp", pit.substr(0, 4 + 12 * 200));
    test::write_file(bristol + "/maxrace.lp", test::read_file(bristol + "/maxrace.lp") + "xyz");
    std::remove((bristol + "/pace.lp").c_str());

    const auto r = lp(root.path(), "check game");
    EXPECT_EQ(r.status, 1) << r.err;
    // Findings follow the files' names, then the records. The missing pace.lp gets a warning but
    // is not counted, so 40 files become 39.
    EXPECT_EQ(r.out,
              dos::shown_path("game/tracks/bristol/maxrace.lp: warning: 3 bytes after its 285 records\n"
                              "game/tracks/bristol/pace.lp: warning: missing\n"
                              "game/tracks/bristol/pit.lp: error: holds 200 records, fewer than its count field 285\n"
                              "game/tracks/bristol/race.lp:100: error: speed 0 mph, not above 0\n"
                              "game/tracks/bristol/race.lp:100: warning: speed spike 121.35 mph below both "
                              "neighbours\n"
                              "2 errors and 3 warnings in 39 files\n"));

    // The same in JSON, an object per finding.
    const auto json = lp(root.path(), "check game --format json");
    EXPECT_EQ(json.status, 1);
    const JsonReading doc = read_json(json.out);
    ASSERT_TRUE(doc.value) << doc.error;
    EXPECT_EQ(doc.value->member("errors")->number, 2);
    EXPECT_EQ(doc.value->member("warnings")->number, 3);
    const auto& findings = doc.value->member("findings")->items;
    ASSERT_EQ(findings.size(), 5u);
    // The first finding is about maxrace.lp's trailing bytes, which belong to no record, so its
    // record is null.
    EXPECT_EQ(findings[0].member("record")->type, Json::NUL);
    EXPECT_EQ(findings[3].member("path")->string, "game/tracks/bristol/race.lp");
    EXPECT_EQ(findings[3].member("record")->number, 100);
    EXPECT_EQ(findings[3].member("quantity")->string, "speed");
    EXPECT_EQ(findings[3].member("severity")->string, "error");
    EXPECT_EQ(findings[3].member("kind")->string, "speed-not-positive");

    // One track, and then its warnings alone, with and without --werror.
    std::string one_track = r.out;
    one_track.replace(one_track.find("in 39 files"), 11, "in 9 files");
    EXPECT_EQ(lp(root.path(), "check game/tracks/bristol").out, one_track);
    // The zeroed speed is in race.lp for good, so a copy of minrace.lp, which had no findings,
    // takes its place. With pit.lp whole again only maxrace.lp's extra bytes and the missing
    // pace.lp remain: warnings, which fail the run only under --werror.
    test::write_file(bristol + "/race.lp", test::read_file(game + "/tracks/bristol/minrace.lp"));
    test::write_file(bristol + "/pit.lp", pit);
    EXPECT_EQ(lp(root.path(), "check game/tracks/bristol").status, 0);
    EXPECT_EQ(lp(root.path(), "check game/tracks/bristol --werror").status, 1);
}

TEST(TarvikLpCheck, ExportsCountsAndWhatCannotBeRead) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    ASSERT_EQ(lp(root.path(), "demo game").status, 0);
    const std::string exports = root / "game/tracks/daytona/tarvik";
    // An export inside the game: its game is found four directories up.
    EXPECT_EQ(lp(root.path(), "check game/tracks/daytona/tarvik/race.txt").out, "no findings in 1 file\n");
    std::string txt = test::read_file(exports + "/race.txt");
    txt.replace(txt.find("\n   5."), 6, "\n   5:");
    test::write_file(exports + "/race.txt", txt);
    test::make_dirs(root / "nothing");
    // The count's low byte comes first, so writing 11 there turns 60 into 11. The file has 4 + 12
    // * 60 = 724 bytes, of which 11 records need 136, leaving 588.
    test::write_file(root / "count.lp", encode_lp(*calm(), N).replace(0, 1, 1, '\x0b'));  // says 11 of 60 records

    // Results come in the order of the arguments, and one that cannot be read does not stop the
    // rest. Only the export and count.lp count as files; gone.lp and the empty directory add
    // errors alone.
    const auto r = lp(root.path(), "check game/tracks/daytona/tarvik/race.txt gone.lp nothing count.lp --game nascar");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              dos::shown_path("game/tracks/daytona/tarvik/race.txt") +
                  ": error: line 7: not a record line\n"
                  "gone.lp: error: no such file or directory\n"
                  "nothing: error: neither a track directory (no LP files) nor a game directory (no tracks directory)\n"
                  "count.lp: warning: 588 bytes after its 11 records\n"
                  "3 errors and 1 warning in 2 files\n");

    // A missing path, an unknown game, a zero threshold, an unknown format and an option check
    // does not take are usage errors: status 2, apart from the 1 of findings, with a single line
    // on stderr.
    for (const char* usage : {"check", "check count.lp --game gp", "check count.lp --brake-g 0",
                              "check count.lp --format csv", "check count.lp -n 3"}) {
        const auto u = lp(root.path(), usage);
        EXPECT_EQ(u.status, 2) << usage;
        EXPECT_EQ(lp_test::lines(u.err), 1) << usage;
    }
}

}  // namespace
