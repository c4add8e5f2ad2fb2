/*
 * Checks the made-up game that the demo command writes, first as tables in memory and then as
 * files on disk. The tables must look like real laps: speeds and positions in range, slower in the
 * bends, and ten lines that differ in the expected way. The files are written by the built
 * program, compared with the same track list, and opened by the editor. The last test makes the
 * writing fail part-way and checks that the directory is left as it was found.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/demo_game.h"
#include "data/lap_stats.h"
#include "data/lp_codec.h"
#include "data/txt_format.h"
#include "platform/dosfile.h"
#include "support/test_support.h"
#include "tarvik_lp/tool.h"

namespace fs = std::filesystem;

namespace {

// Starts inside out, so the first value replaces both ends. With no records it stays that way, lo
// above hi.
struct Range {
    double lo = 1e300, hi = -1e300;
};

// The limits come back in display units, since each raw value is multiplied by its field's factor.
// Only the first N records count: the zeros after them would pull the range towards 0.
Range range(const MTRX& m, int N, int field) {
    Range r;
    for (int i = 0; i < N; ++i) {
        r.lo = std::min(r.lo, m[i][field] * FACTOR[field]);
        r.hi = std::max(r.hi, m[i][field] * FACTOR[field]);
    }
    return r;
}

TEST(DemoGame, TracksOfEachKindWithPlausibleLines) {
    const auto tracks = demo_tracks();
    auto has = [&](const char* id) {
        return std::any_of(tracks.begin(), tracks.end(), [&](const DemoTrack& t) { return t.trkid == id; });
    };
    EXPECT_TRUE(has("daytona"));  // an oval
    EXPECT_TRUE(has("bristol"));  // a short track
    EXPECT_TRUE(has("watglen"));  // a road course
    EXPECT_EQ(std::count_if(tracks.begin(), tracks.end(), [](const DemoTrack& t) { return t.exports; }), 1);

    for (const DemoTrack& t : tracks) {
        SCOPED_TRACE(t.trkid);
        EXPECT_GE(t.N, MIN_RECORDS);
        EXPECT_LE(t.N, RECORDS);
        const Tables m = demo_lines(t);
        // Slot 9 is the race line, the one the other lines are measured against. The slots run
        // from 1 to 10.
        const MTRX& race = *m[9];
        const Range speed = range(race, t.N, SPEED), position = range(race, t.N, POSITION);
        EXPECT_GT(speed.lo, 40);
        EXPECT_LT(speed.hi, 200);
        EXPECT_GT(speed.hi - speed.lo, 5) << "slower in the turns";
        EXPECT_GT(position.hi - position.lo, 20) << "the line swings across the road";
        EXPECT_LT(std::max(-position.lo, position.hi), 40);
        // Records from N on must be all zeros. ASSERT leaves the test at the first bad one instead
        // of reporting each of them.
        for (int i = t.N; i < RECORDS; ++i) ASSERT_EQ(race[i], (std::array<std::int32_t, 3>{0, 0, 0}));

        // Where the road bends the car is slower than on its fastest straight.
        const Range coriolis = range(race, t.N, CORIOLIS);
        // Bends are records whose coriolis is over 90 percent of the largest on this track, to
        // either side. The range is in display units, so dividing by the factor brings the limit
        // back to the raw units it is compared with below.
        const double sharp = 0.9 * std::max(-coriolis.lo, coriolis.hi) / CORIOLIS_FACTOR;
        std::int32_t fastest_bend = 0, fastest = 0;
        for (int i = 0; i < t.N; ++i) {
            fastest = std::max(fastest, race[i][SPEED]);
            if (std::abs(race[i][CORIOLIS]) > sharp) fastest_bend = std::max(fastest_bend, race[i][SPEED]);
        }
        EXPECT_LT(fastest_bend, fastest);

        // The ten lines differ; the slow ones are slower, the pit line goes
        // into the pit lane, inside the race line, and slows there.
        for (int a = 1; a <= 10; ++a)
            for (int b = a + 1; b <= 10; ++b) EXPECT_NE(*m[a], *m[b]) << a << " " << b;
        const double lap = panel_stats(race, t.N).lap;
        EXPECT_GT(panel_stats(*m[5], t.N).lap, 1.5 * lap) << "pace";
        EXPECT_GT(panel_stats(*m[1], t.N).lap, lap) << "maxpanic";
        EXPECT_LT(panel_stats(*m[2], t.N).lap, lap) << "maxrace";
        // A lower position is further inside, so the pit line must go more than 5 units below the
        // lowest point of the race line.
        EXPECT_LT(range(*m[8], t.N, POSITION).lo, position.lo - 5) << "pit";
        EXPECT_LT(range(*m[8], t.N, SPEED).lo, 60) << "pit";
    }
}

TEST(DemoGame, TarvikLpWritesAGameTheEditorOpens) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    const std::string game = root / "game";
    // The quotes keep the shell from splitting a path that has spaces in it.
    const std::string command = "'" TARVIK_BINARY_DIR "/tarvik-lp' demo '" + game + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    EXPECT_TRUE(fs::is_regular_file(game + "/nascar2.exe"));
    EXPECT_TRUE(fs::is_directory(game + "/tarvik"));
    EXPECT_TRUE(fs::is_empty(game + "/tarvik"));
    for (const DemoTrack& t : demo_tracks()) {
        const std::string dir = game + "/tracks/" + t.trkid;
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + t.trkid + ".txt")) << t.trkid;
        for (int slot = 1; slot <= 10; ++slot) {
            const std::string bytes = test::read_file(dir + "/" + filenames[slot]);
            EXPECT_EQ(lp_count_field(bytes), t.N) << t.trkid << " " << slot;
            // A file is 4 bytes of head and 12 bytes a record, three 32-bit values each, so 100
            // records make 1204 bytes.
            EXPECT_EQ(bytes.size(), 4u + 12u * static_cast<unsigned>(t.N)) << t.trkid << " " << slot;
            // This checks both ways: the export must be there for the one track that has exports,
            // and must be absent for the others.
            EXPECT_EQ(fs::exists(dir + "/tarvik/" + filenames2[slot]), t.exports);
            if (t.exports) {
                auto m = new_table();
                decode_lp(bytes, t.N, *m);
                // The expected text is made from the LP file just read, so the two files of a slot
                // must hold the same line.
                EXPECT_EQ(test::read_file(dir + "/tarvik/" + filenames2[slot]), to_crlf(format_txt(*m, t.N)));
            }
        }
    }

    // The editor opens each kind of track, from its LP files and from the
    // exports, and leaves it untouched (ESC, then ESC at the exit menu).
    const auto before = test::read_file(game + "/tracks/bristol/race.lp");
    for (const char* keys : {"b ESC ESC", "q ESC ESC", "e l ESC ESC", "e t ESC ESC"}) {
        auto s = test::run_program(game + "/tarvik", keys);
        EXPECT_EQ(s->exit_code, 0) << keys << "\n" << s->host.console();
    }
    EXPECT_EQ(test::read_file(game + "/tracks/bristol/race.lp"), before);

    // An existing directory with content is refused and left as it is; an
    // empty one is used.
    const std::string again = "'" TARVIK_BINARY_DIR "/tarvik-lp' demo '" + game + "' >/dev/null 2>&1";
    const int rc = std::system(again.c_str());
    // system() returns a wait status, not the exit code itself. A program that did not exit
    // normally gives -1 here, which cannot pass for the expected 1.
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1);
    EXPECT_EQ(test::read_file(game + "/tracks/bristol/race.lp"), before);
    test::make_dirs(root / "empty");
    const std::string empty = "'" TARVIK_BINARY_DIR "/tarvik-lp' demo '" + (root / "empty") + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(empty.c_str()), 0);
    EXPECT_TRUE(fs::is_regular_file(root / "empty/tracks/daytona/race.lp"));
}

// An empty name would be the current directory; a demo that fails part-way
// takes away everything it made, and nothing else.
TEST(DemoGame, AnEmptyNameIsRefusedAndAFailedDemoLeavesNothing) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    test::write_file(root / "mine.txt", "the user's");
    // The arguments go in as a list, so the empty name arrives as an argument of its own. Status 2
    // sets this refusal apart from the 1 of a demo that cannot be written.
    const test::ProcessResult r = test::run_process(root.path(), TARVIK_BINARY_DIR "/tarvik-lp", {"demo", ""});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(test::names_in(root.path()), std::set<std::string>{"mine.txt"});

    test::make_dirs(root / "empty");
    // One directory does not exist yet and must be gone afterwards; the other is already there and
    // must stay, but empty.
    for (const std::string& dir : {root / "new", root / "empty"}) {
        std::vector<std::string> args = {"tarvik-lp", "demo", dir};
        // The pointers lead into the strings of args, which must stay unchanged until the call
        // below is over.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        dos::inject_write_failure({.kind = dos::WriteFault::CREATE, .skip = 20});
        // The tool is called inside this process because the injected fault is set here and would
        // not reach a separate program.
        const int status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
        // The fault is cleared before anything is checked, so that it cannot spoil later writes,
        // those of the next round included.
        dos::inject_write_failure({});
        // The text is dropped, but fetching it ends the capture, and the next round cannot start a
        // new one before that.
        testing::internal::GetCapturedStdout();
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(status, 1) << dir;
    }
    EXPECT_FALSE(fs::exists(root / "new"));
    EXPECT_TRUE(test::names_in(root / "empty").empty());
    EXPECT_EQ(test::names_in(root.path()), (std::set<std::string>{"empty", "mine.txt"}));
}

}  // namespace

