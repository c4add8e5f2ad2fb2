/*
 * Loads one track's tables from LP or TXT files in a temporary game directory and checks the
 * tables and the final screen. TrackFiles writes the files and owns the directory, so it has to
 * stay alive until the load is over. The load runs as a phase with no keys and hands back tables
 * and outcome together, and expect_done_screen then checks the screen that phase left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/txt_format.h"
#include "flow/flow_fixture.h"
#include "flow/loading.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Used both for the files written and for the load, so index N is the first record past the
// track's own.
constexpr int N = 37;

struct TrackFiles {
    test::TempDir root;
    std::string track;
    test::TrackLayout layout;
    explicit TrackFiles(int type) {
        test::make_game(root.path(), type);
        layout.trkid = "phoenix";
        layout.N = N;
        layout.files = 10;  // spot1.lp too, which only NASCAR Racing 2 reads
        test::make_track(root.path(), layout);
        track = root / "tracks/phoenix";
    }
};

struct Loaded {
    Tables m;
    test::Outcome out;
};

Loaded load(const std::string& track, LoadSource source, int type, const std::string& trk = "Phoenix") {
    Loaded l;
    l.out = test::run_phase("", [&] {
        load_track_tables(track, source, N, trk, game_of_code(type), l.m);
    });
    return l;
}

// The strip when loading is done: the loading line and the ready line.
void expect_done_screen(const dos::Framebuffer& fb, const std::string& trk) {
    EXPECT_TRUE(test::shows(fb, {{20, 400, "Loading  " + trk + "..."}, {35, 430, "Ready to start."}}));
    EXPECT_TRUE(test::blank(fb, 20, 408, 639, 429));  // the file messages are gone
    EXPECT_TRUE(test::blank(fb, 20, 438, 639, 479));
    // The loading line is trk plus 12 characters, nine in "Loading  " and three dots, at 8 pixels
    // each: for Phoenix it ends at 20 + 8 * 19 = 172, and the rest of the row must be blank.
    EXPECT_TRUE(test::blank(fb, 20 + 8 * static_cast<int>(trk.size() + 12), 400, 639, 407));
}

TEST(Loading, LpFilesOfEachGame) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        TrackFiles t(type);
        const Loaded l = load(t.track, LoadSource::LP, type);
        EXPECT_FALSE(l.out.exit_code);  // no key read
        for (int k = 1; k <= 10; ++k) {
            if (k == 10 && type != 2) {
                EXPECT_FALSE(l.m[10]) << "m10 only for NASCAR Racing 2";
                continue;
            }
            ASSERT_TRUE(l.m[k]) << k;
            for (int i = 0; i < N; ++i) EXPECT_EQ((*l.m[k])[i], t.layout.value(k, i)) << k << " " << i;
            EXPECT_EQ((*l.m[k])[N], (std::array<std::int32_t, 3>{0, 0, 0})) << k;
        }
        EXPECT_FALSE(l.m[0]);
        expect_done_screen(l.out.screen, "Phoenix");
    }
}

TEST(Loading, ExportsWithoutAnyLpFile) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        TrackFiles t(type);
        test::make_dirs(t.track + "/tarvik");
        std::string texts[11];
        for (int k = 1; k <= 10; ++k) {
            fs::remove(t.track + "/" + filenames[k]);
            auto table = new_table();
            // Values differ by file and row, so a swapped file or row shows: k = 4, i = 2 gives
            // 3528, -4000, 11760.
            for (int i = 0; i < N; ++i) (*table)[i] = {588 * (i + k), -1000 * k, 5882 * i - k};
            texts[k] = format_txt(*table, N);
            std::string crlf;
            for (char c : texts[k]) {
                if (c == '\n') crlf += '\r';
                crlf += c;
            }
            test::write_file(t.track + "/tarvik/" + filenames2[k], crlf);
        }
        const Loaded l = load(t.track, LoadSource::TXT, type, "mytrk");
        for (int k = 1; k <= files_of_game(game_of_code(type)); ++k) {
            ASSERT_TRUE(l.m[k]) << k;
            // Parsed from the same text, so any rounding by format_txt falls on both sides alike.
            MTRX expected{};
            parse_txt(texts[k], N, expected);
            EXPECT_TRUE(*l.m[k] == expected) << k;
            // Two tables left at zero would compare equal too; row 1 was written starting with 588
            // * (1 + k), 1176 for k = 1.
            EXPECT_NE((*l.m[k])[1][0], 0) << k;
        }
        EXPECT_EQ(static_cast<bool>(l.m[10]), type == 2);
        // A typed track shows its typed name.
        expect_done_screen(l.out.screen, "mytrk");
    }
}

TEST(Loading, AFileGoneSinceItWasCheckedGivesAZeroTable) {
    TrackFiles t(1);
    fs::remove(t.track + "/minrace.lp");
    const Loaded l = load(t.track, LoadSource::LP, 1);
    ASSERT_TRUE(l.m[4]);
    EXPECT_TRUE(*l.m[4] == MTRX{});
    // The files after the missing one are still loaded.
    EXPECT_EQ((*l.m[5])[0], t.layout.value(5, 0));
    expect_done_screen(l.out.screen, "Phoenix");
}

}  // namespace
