#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/txt_format.h"
#include "flow/flow_fixture.h"
#include "flow/working_files.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A game with the track "atlanta" (key "a" in the NASCAR menu).
struct Fixture {
    test::TempDir root;
    // program is the directory make_game returns, where a run starts. track has no slash at its
    // end, so the paths built from it add their own.
    std::string program, track;
    // typenum is the number of file slots the game has. Type 2 must reach slot 10, since the tests
    // with a two-digit slot number remove that one.
    int type, typenum, N;

    explicit Fixture(int type_ = 1, int N_ = 100, bool available = true)
        : type(type_), typenum(files_of_game(game_of_code(type_))), N(N_) {
        program = test::make_game(root.path(), type);
        test::TrackLayout layout;
        layout.trkid = "atlanta";
        layout.N = N;
        layout.files = typenum;
        layout.available = available;
        test::make_track(root.path(), layout);
        track = root / "tracks/atlanta";
    }
    // The exports of every slot but `missing`.
    void exports(int missing = 0) {
        test::make_dirs(track + "/tarvik");
        auto table = new_table();
        for (int i = 0; i < N; ++i) (*table)[i] = {588 * i, -1000, 5882 * i};
        std::string crlf;
        for (char c : format_txt(*table, N)) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        for (int k = 1; k <= typenum; ++k)
            if (k != missing) test::write_file(track + "/tarvik/" + filenames2[k], crlf);
    }
    void remove_lp(int slot) { fs::remove(track + "/" + filenames[slot]); }
    std::string lp(int slot) const { return test::read_file(track + "/" + filenames[slot]); }
};

// An empty prep with no exit_code means the way back to the menu. When the program ends instead,
// exit_code is set, so the tests check both.
struct Prepared {
    std::optional<Preparation> prep;
    test::Outcome out;
    std::string cwd;
};

Prepared prepare(Fixture& f, const std::string& keys, const std::string& trkid = "atlanta") {
    Prepared p;
    p.out = test::run_phase(keys, [&] {
        dos::set_current_directory(f.program);
        Directories dirs = program_directories();
        dirs.track = track_directory(dirs, trkid);
        p.prep = prepare_track(dirs, game_of_code(f.type), trkid);
        EXPECT_EQ(dirs.track.empty(), !p.prep);
    });
    p.cwd = dos::current_directory();
    return p;
}

// An LP file of `count` records of 1000, 1000, 1000.
std::string new_lp(int count) {
    return test::lp_bytes(std::vector<std::array<std::int32_t, 3>>(count, {1000, 1000, 1000}), count);
}

// However the name fails, the ending is the same: a message, one ring, one key waited for, and the
// program directory current again for the next choice.
TEST(WorkingFiles, ATrackThatIsNotThereSendsBackToTheMenu) {
    // The availability file is looked for as the name's directory plus the name with ".txt". The
    // setups put a file just where that lookup would land: tracks/.txt for the empty name, ...txt
    // in the root for "..". The path in the last case folds back to the real atlanta.txt, so it
    // must be refused for its form, not for want of a file.
    struct Case {
        const char* what;
        const char* trkid;
        std::function<void(Fixture&)> setup;
    } cases[] = {
        {"no availability file", "atlanta", [](Fixture& f) { fs::remove(f.track + "/atlanta.txt"); }},
        {"no directory", "nosuch", [](Fixture&) {}},
        {"empty name", "", [](Fixture& f) { test::write_file(f.root / "tracks/.txt", "x"); }},
        // Names of points lead elsewhere, even where a file of the name exists.
        {"point", ".", [](Fixture& f) { test::write_file(f.root / "tracks/..txt", "x"); }},
        {"two points", "..", [](Fixture& f) { test::write_file(f.root / "...txt", "x"); }},
        {"three points", "...", [](Fixture&) {}},
        {"a path", "atlanta\\..\\atlanta", [](Fixture&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.setup(f);
        const Prepared p = prepare(f, "x", c.trkid);
        EXPECT_FALSE(p.out.exit_code);  // the key was waited for
        EXPECT_FALSE(p.prep);
        EXPECT_TRUE(test::same_dir(p.cwd, f.program));
        EXPECT_EQ(p.out.rings(1), 1);
        EXPECT_TRUE(test::shows(p.out.screen, 40, 420, "This track is not available. Choose another..."));
        EXPECT_TRUE(test::blank(p.out.screen, 20, 430, 639, 479));
    }
}

TEST(WorkingFiles, TheQuestionOfLpOrTxt) {
    struct Case {
        bool exports;
        const char* keys;
        std::optional<LoadSource> source;  // nullopt: back to the menu
        int rings;
    } cases[] = {
        {false, "", LoadSource::LP, 0},
        {true, "T L t", LoadSource::TXT, 2},
        {true, "UP t", LoadSource::TXT, 2},
        {true, "l", LoadSource::LP, 0},
        {true, "y ESC", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Fixture f;
        if (c.exports) f.exports();
        const Prepared p = prepare(f, c.keys);
        ASSERT_FALSE(p.out.exit_code);
        EXPECT_EQ(p.out.rings(1), c.rings);
        if (!c.source) {
            EXPECT_FALSE(p.prep);
            EXPECT_TRUE(test::same_dir(p.cwd, f.program));
            continue;
        }
        ASSERT_TRUE(p.prep);
        EXPECT_EQ(p.prep->source, *c.source);
        EXPECT_EQ(p.prep->N, 100);
        EXPECT_TRUE(test::same_dir(p.cwd, f.program));
    }
}

TEST(WorkingFiles, TheQuestionIsAskedOnlyWhereExportsAre) {
    Fixture with;
    with.exports();
    // SHOT comes before the answer, so the photograph shows the question while it waits.
    const Prepared asked = prepare(with, "SHOT l");
    ASSERT_EQ(asked.out.shots.size(), 1u);
    EXPECT_TRUE(test::shows(asked.out.shots[0],
                            {{20, 400, "I have found some pre-saved TXT-files in this track's directory."},
                             {20, 420, "Would you like to import datas from 'LP' or 'TXT' files ?   T / L"}}));
    // Text rows are ten pixels apart, so 410 to 419 is the empty row between the two lines of the
    // question.
    EXPECT_TRUE(test::blank(asked.out.shots[0], 20, 410, 639, 419));
    EXPECT_TRUE(test::blank(asked.out.shots[0], 20, 430, 639, 479));

    Fixture without;
    // The script is empty, so a question would find no key to answer it.
    const Prepared straight = prepare(without, "");
    EXPECT_FALSE(straight.out.exit_code);  // no key read at all
    EXPECT_TRUE(test::shows(straight.out.screen, 20, 400, "Initializing..."));
    EXPECT_TRUE(test::blank(straight.out.screen, 20, 410, 639, 479));
}

TEST(WorkingFiles, AMissingExportIsNamedAndTheLpFilesAreUsed) {
    for (int type : {1, 2}) {
        const int missing = type == 1 ? 3 : 10;
        SCOPED_TRACE(missing);
        Fixture f(type);
        f.exports(missing);
        const Prepared p = prepare(f, "t SHOT x");
        ASSERT_TRUE(p.prep);
        EXPECT_EQ(p.prep->source, LoadSource::LP);
        ASSERT_EQ(p.out.shots.size(), 1u);
        // The number stands in the blank after "#"; a second digit covers the point.
        EXPECT_TRUE(test::shows(p.out.shots[0], {{20, 400, "Initializing..."},
                                                 {20, 420, "You haven't got the TXT-file # ."},
                                                 {260, 420, std::to_string(missing)},
                                                 {20, 430, "I am sorry. You should have all TXT-files."},
                                                 {20, 440, "This time you have to work from LP-files."},
                                                 {20, 450, "Press a key to continue..."}}));
        EXPECT_TRUE(test::same_dir(p.cwd, f.program));
    }
}

TEST(WorkingFiles, AfterAMissingExportTheLpFilesAreLookedFor) {
    Fixture f;
    f.exports(3);
    f.remove_lp(5);
    // t asks for the exports, x leaves the message about export 3, and only then does the search
    // for LP files stop at slot 5. The photograph must show that second message, and n refuses the
    // new file.
    const Prepared p = prepare(f, "t x SHOT n");
    EXPECT_EQ(p.out.exit_code, 1);
    ASSERT_EQ(p.out.shots.size(), 1u);
    EXPECT_TRUE(test::shows(p.out.shots[0], {{20, 420, "You haven't got the LP-file # ."}, {252, 420, "5"}}));
}

TEST(WorkingFiles, AllExportsFoundSkipTheLpCheck) {
    Fixture f;
    f.exports();
    f.remove_lp(5);
    // The script holds nothing after t, so a question about the removed pace.lp could not be
    // answered. The file must also not appear by itself.
    const Prepared p = prepare(f, "t");
    ASSERT_TRUE(p.prep);
    EXPECT_EQ(p.prep->source, LoadSource::TXT);
    EXPECT_FALSE(test::file_exists(f.track + "/pace.lp"));
}

TEST(WorkingFiles, AMissingLpFileNotCreatedEndsTheProgram) {
    for (int type : {1, 2}) {
        const int missing = type == 1 ? 5 : 10;
        SCOPED_TRACE(missing);
        Fixture f(type);
        f.remove_lp(missing);
        const Prepared p = prepare(f, "Y SHOT n");
        EXPECT_EQ(p.out.exit_code, 1);
        EXPECT_EQ(p.out.console, "I am sorry. You should do it for working with me.\nSee you next time...\n\n");
        EXPECT_EQ(p.out.rings(1), 1);
        EXPECT_TRUE(test::same_dir(p.cwd, f.program));
        ASSERT_EQ(p.out.shots.size(), 1u);
        EXPECT_TRUE(test::shows(p.out.shots[0], {{20, 400, "Initializing..."},
                                                 {20, 420, "You haven't got the LP-file # ."},
                                                 {252, 420, std::to_string(missing)},
                                                 {20, 430, "Would you like to create it now (y/n) ?"}}));
        EXPECT_FALSE(test::file_exists(f.track + "/" + filenames[missing]));
    }
}

TEST(WorkingFiles, AMissingLpFileIsCreatedWithTheTypedCount) {
    Fixture f;
    f.remove_lp(9);
    const Prepared p = prepare(f, "y 1 0 0 ENTER");
    ASSERT_TRUE(p.prep);
    // The count of a new race.lp is N.
    EXPECT_EQ(p.prep->N, 100);
    EXPECT_EQ(p.prep->source, LoadSource::LP);
    const std::string bytes = f.lp(9);
    // Four bytes of count and twelve for each record: 4 + 100 * 12 = 1204.
    ASSERT_EQ(bytes.size(), 1204u);
    // Both numbers have their low byte first: 0x64 is the count 100, and E8 03 is 0x03E8, the
    // first value, 1000. The length 8 is given because the literal would otherwise end at its
    // first zero byte.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x64\0\0\0\xE8\x03\0\0", 8));
    EXPECT_EQ(bytes, new_lp(100));
    EXPECT_TRUE(test::shows(p.out.screen, 20, 400, "This one is ready."));
    EXPECT_TRUE(test::blank(p.out.screen, 20, 410, 639, 479));
}

TEST(WorkingFiles, EachMissingLpFileIsAskedForInTurn) {
    Fixture f;
    f.remove_lp(2);
    f.remove_lp(5);
    // Slots are asked for in rising order, so 50 goes to slot 2 and 2420 to slot 5. The photograph
    // between them shows the first file reported ready above the question for the next. The counts
    // need agree neither with each other nor with race.lp.
    const Prepared p = prepare(f, "y 5 0 ENTER SHOT y 2 4 2 0 ENTER");
    ASSERT_TRUE(p.prep);
    EXPECT_EQ(p.prep->N, 100);  // from race.lp, whatever was typed
    EXPECT_EQ(f.lp(2), new_lp(50));
    EXPECT_EQ(f.lp(5), new_lp(2420));
    ASSERT_EQ(p.out.shots.size(), 1u);
    EXPECT_TRUE(test::shows(p.out.shots[0], {{20, 400, "This one is ready."},
                                             {20, 420, "You haven't got the LP-file # ."},
                                             {252, 420, "5"}}));
}

// A number out of range, a lone minus and an empty field are turned down without a ring, and the
// next number is read. BS on an empty field does nothing, and on a full one makes room again: "1 2
// 3 4 BS 5" gives 1235.
TEST(WorkingFiles, TheTypedCountIsOneTo2420InFourCharacters) {
    struct Case {
        const char* keys;
        int count;
        // rings1 counts the signal for a key such as x and for the fifth character, which also
        // empties the field. rings2 counts the one for a point or a minus behind a digit; that key
        // is dropped and the rest stands, so "1 . 5" gives 15.
        int rings1, rings2;
    } cases[] = {
        {"0 ENTER 1 ENTER", 1, 0, 0},
        {"2 4 2 1 ENTER 2 4 2 0 ENTER", 2420, 0, 0},
        {"- 5 ENTER 3 ENTER", 3, 0, 0},
        {"- ENTER 4 ENTER", 4, 0, 0},
        // A fifth character asks again.
        {"1 2 3 4 5 6 ENTER", 6, 1, 0},
        {"ENTER ESC 8 ENTER", 8, 0, 0},
        {"1 . 5 ENTER", 15, 0, 1},
        {"1 - 2 ENTER", 12, 0, 1},
        {"x 7 ENTER", 7, 1, 0},
        {"BS 1 2 BS 3 ENTER", 13, 0, 0},
        {"1 2 3 4 BS 5 ENTER", 1235, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Fixture f;
        f.remove_lp(5);
        // The y accepts the offer to create the file; the case's own keys then go to the count
        // field.
        const Prepared p = prepare(f, std::string("y ") + c.keys);
        ASSERT_FALSE(p.out.exit_code);
        EXPECT_EQ(f.lp(5), new_lp(c.count));
        EXPECT_EQ(p.out.rings(1), c.rings1);
        EXPECT_EQ(p.out.rings(2), c.rings2);
    }
}

TEST(WorkingFiles, TheCountFieldEchoesAndErases) {
    Fixture f;
    f.remove_lp(5);
    // The four photographs show the empty field, "12", "1" after BS, and the field after too many
    // characters: 3 4 5 fill it to "1345", and 6 is the fifth, which empties it. The 7 is then the
    // whole number.
    const Prepared p = prepare(f, "y SHOT 1 2 SHOT BS SHOT 3 4 5 6 SHOT 7 ENTER");
    ASSERT_EQ(p.out.shots.size(), 4u);
    const std::vector<test::Text> prompt = {{20, 400, "You should know the number of records in the file."},
                                            {20, 410, "It mustn't higher than 2420. Please, type your choice: "}};
    EXPECT_TRUE(test::shows(p.out.shots[0], prompt));
    EXPECT_TRUE(test::blank(p.out.shots[0], 20, 420, 639, 479));
    // The first digit takes the blank that ends the prompt, at 20 + 54 * 8 = 452, and each further
    // one stands 8 pixels on.
    EXPECT_TRUE(test::shows(p.out.shots[1], {{452, 410, "1"}, {460, 410, "2"}}));
    EXPECT_TRUE(test::shows(p.out.shots[2], 452, 410, "1"));
    EXPECT_TRUE(test::blank(p.out.shots[2], 460, 410, 468, 420));
    // The fifth character asked again on an empty field.
    EXPECT_TRUE(test::shows(p.out.shots[3], prompt));
    // The check starts at 460 because the blank at 452 still belongs to the prompt compared above.
    EXPECT_TRUE(test::blank(p.out.shots[3], 460, 410, 639, 479));
    EXPECT_EQ(f.lp(5), new_lp(7));
}

TEST(WorkingFiles, ANewFileThatCannotBeWrittenEndsTheProgram) {
    Fixture f;
    // The file has to go first, or no directory could take its name.
    f.remove_lp(5);
    // A directory in the file's place cannot be replaced, whoever runs this.
    test::make_dirs(f.track + "/pace.lp");
    // Comparing the number of entries before and after would show a temporary file left behind by
    // the failed write.
    const auto before = std::distance(fs::directory_iterator(f.track), fs::directory_iterator());
    const Prepared p = prepare(f, "y 1 0 ENTER SHOT x");
    EXPECT_EQ(p.out.exit_code, 1);
    EXPECT_EQ(p.out.console, "I cannot create the file 'pace.lp'.\nSee you next time...\n\n");
    ASSERT_EQ(p.out.shots.size(), 1u);
    EXPECT_TRUE(test::shows(p.out.shots[0], {{20, 400, "I cannot create the file 'pace.lp'."},
                                             {20, 420, "Press a key to finish..."}}));
    EXPECT_TRUE(fs::is_directory(f.track + "/pace.lp"));
    EXPECT_EQ(std::distance(fs::directory_iterator(f.track), fs::directory_iterator()), before);
}

TEST(WorkingFiles, CountsAtTheLimitsAreTaken) {
    // These are the least and the greatest count race.lp may hold; RecordCountEndings has 9 and
    // 2421 just beyond them. A new file of another slot may be as short as one record.
    for (int N : {10, 2420}) {
        Fixture f(1, N);
        const Prepared p = prepare(f, "");
        ASSERT_TRUE(p.prep) << N;
        EXPECT_EQ(p.prep->N, N);
    }
}

// The whole program ends before loading when "race.lp" gives no count.
TEST(StartDialogue, RecordCountEndings) {
    const std::string gokart =
        "I cannot initialize myself.\n"
        "Do you want to edit a GO-KART course? I do not think so.\n"
        "I think the file-length data is incorrect in 'race.lp'.\n"
        "Sorry...\n";
    const std::string road66 =
        "I cannot initialize myself.\n"
        "Do you want to edit the road #66? This track is too long for me.\n"
        "I think the file-length data is incorrect in 'race.lp'.\n"
        "Sorry...\n";
    auto count_field = [](std::string bytes) {
        return [bytes](Fixture& f) { test::write_file(f.track + "/race.lp", bytes + std::string(1200, '\0')); };
    };
    struct Case {
        const char* what;
        std::function<void(Fixture&)> setup;
        const char* keys;
        std::string console;
    } cases[] = {
        {"9", count_field(std::string("\x09\0\0\0", 4)), "a", gokart},
        {"0", count_field(std::string("\0\0\0\0", 4)), "a", gokart},
        {"all bits set", count_field("\xFF\xFF\xFF\xFF"), "a", road66},
        {"2421", count_field(std::string("\x75\x09\0\0", 4)), "a", road66},
        {"upper bytes set", count_field(std::string("\x64\0\x01\0", 4)), "a", road66},
        {"top byte set", count_field(std::string("\x64\0\0\x01", 4)), "a", road66},
        {"too short", [](Fixture& f) { test::write_file(f.track + "/race.lp", std::string("\x64\0\0", 3)); }, "a",
         "The file 'race.lp' is too short.\nSorry...\n"},
        {"empty", [](Fixture& f) { test::write_file(f.track + "/race.lp", ""); }, "a",
         "The file 'race.lp' is too short.\nSorry...\n"},
        {"none, loading from exports",
         [](Fixture& f) {
             f.exports();
             f.remove_lp(9);
         },
         "a t", "I cannot open 'race.lp'.\nSorry...\n"},
        {"an LP file not created",
         [](Fixture& f) { f.remove_lp(1); }, "a n",
         "I am sorry. You should do it for working with me.\nSee you next time...\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.setup(f);
        auto s = test::run_program(f.program, c.keys);
        EXPECT_EQ(s->exit_code, 1);
        EXPECT_EQ(s->host.console(), c.console);
        EXPECT_TRUE(test::same_dir(s->directory, f.program));
        EXPECT_EQ(test::count_signals(s->host.tones(), 2), 0);  // no ready signal
    }
}

TEST(StartDialogue, TheTrackMenuComesBackAfterATrackNotThereOrEscAtTheQuestion) {
    Fixture f;
    f.exports();
    auto back = test::run_program(f.program, "b x SHOT a ESC SHOT a l");
    EXPECT_EQ(back->exit_code, 3);  // in the editor
    ASSERT_EQ(back->host.shots().size(), 2u);
    for (const auto& shot : back->host.shots()) {
        EXPECT_TRUE(test::shows(shot, {{20, 400, "Choose a track to edit..."},
                                       {40, 460, "q: Watkins Glen  r: Wilkesboro    s: other..."}}));
    }
    EXPECT_TRUE(test::shows(back->host.last_screen(), 16, 20, "Atlanta"));
    EXPECT_EQ(test::count_signals(back->host.tones(), 1), 1);
    EXPECT_TRUE(test::same_dir(back->directory, f.program));

    auto typed = test::run_program(f.program, "s \"..\" ENTER x s \"atlanta\" ENTER l");
    EXPECT_EQ(typed->exit_code, 3);
    EXPECT_TRUE(test::shows(typed->host.last_screen(), 16, 20, "atlanta"));
}

}  // namespace
