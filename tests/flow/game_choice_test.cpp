/*
 * Feeds scripted keys to the start-up dialogue and checks what it leaves behind. The StartDialogue
 * tests run the whole program in a temporary game directory, while the TrackMenu tests run just
 * the track menu through choose, which needs no files. In both, a script that runs out while a key
 * is awaited ends with exit code 3 and ESC at a menu ends with 1, so the code tells where a run
 * stopped. Refused keys are counted as signal 1 tones. Screens are compared after the run has
 * closed its graphics, because the reference drawing opens a session of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <optional>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/game_choice.h"
#include "platform/dosfile.h"
#include "support/game_fixture.h"
#include "support/test_support.h"

namespace {

// Compared together with the rest of the console text, so the line breaks at its end count too.
const char* const FAREWELL = "This session was not a big one.\nSee you next time...\n\n";

test::TrackLayout ten_files(const char* trkid) {
    test::TrackLayout layout = test::track_of(trkid);
    layout.files = 10;
    return layout;
}

// A game directory with the given executables and two tracks that serve
// every game: "austral" for the IndyCar menu's "a", "atlanta" for the NASCAR one.
struct GameDir : test::Game {
    // The base class has set up the root and the tracks by the time the body adds the executables.
    explicit GameDir(const std::vector<std::string>& executables)
        : test::Game(-1, {ten_files("austral"), ten_files("atlanta"), ten_files("mytrk")}) {
        // Each executable gets the same two bytes, so the games can be told apart by file name
        // alone.
        for (const auto& exe : executables) test::write_file(root / exe, "MZ");
    }
};

// With an executable present the first key already answers the track menu; without one it answers
// the game choice. In "A B C b a" the three capitals ring, b takes NASCAR and a takes Atlanta,
// hence N1 and 3 rings.
TEST(StartDialogue, TheGameIsFoundOrChosenAndTheEditorShowsIt) {
    struct Case {
        std::vector<std::string> executables;
        const char* keys;
        const char* code;  // the game code of the editor screen
        const char* track;
        int rings;
    } cases[] = {
        {{"indycar.exe"}, "a", "I2", "Australia", 0},
        {{"nascar.exe"}, "a", "N1", "Atlanta", 0},
        {{"nascar2.exe"}, "a", "N2", "Atlanta", 0},
        // The last executable of the order wins.
        {{"indycar.exe", "nascar.exe"}, "a", "N1", "Atlanta", 0},
        {{"nascar.exe", "nascar2.exe"}, "a", "N2", "Atlanta", 0},
        {{"indycar.exe", "nascar.exe", "nascar2.exe"}, "a", "N2", "Atlanta", 0},
        {{"NASCAR.EXE"}, "a", "N1", "Atlanta", 0},
        // None found: the choice, upper case refused.
        {{}, "a a", "I2", "Australia", 0},
        {{}, "A B C b a", "N1", "Atlanta", 3},
        {{}, "x c a", "N2", "Atlanta", 1},
        // A typed track is shown by its typed name.
        {{"nascar2.exe"}, "s \"mytrk\" ENTER", "N2", "mytrk", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        GameDir game(c.executables);
        auto s = test::run_program(game.program, c.keys);
        EXPECT_EQ(s->exit_code, 3);  // waiting in the editor
        EXPECT_TRUE(test::shows(s->host.last_screen(), 116, 466, c.code, dos::WHITE));
        EXPECT_TRUE(test::shows(s->host.last_screen(), 16, 20, c.track));
        EXPECT_EQ(test::count_signals(s->host.tones(), 1), c.rings);
        EXPECT_EQ(test::count_signals(s->host.tones(), 2), 2);  // the ready signal
    }
}

// The ring counts depend on the menu reached: s is past the IndyCar menu's last key, q, and rings
// once, whereas in the NASCAR menu it would open the typed entry. In "b ESC" the b is accepted, so
// the ESC falls in the track menu.
TEST(StartDialogue, EscInTheGameChoiceOrTheTrackMenuEndsTheSession) {
    struct Case {
        std::vector<std::string> executables;
        const char* keys;
        int rings;
    } cases[] = {{{}, "ESC", 0}, {{}, "b ESC", 0}, {{"nascar.exe"}, "A ESC", 1}, {{"indycar.exe"}, "s ESC", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        GameDir game(c.executables);
        auto s = test::run_program(game.program, c.keys);
        EXPECT_EQ(s->exit_code, 1);
        // Where the program looked for the game when it had to ask for it.
        const std::string looked = c.executables.empty() ? "Tarvik looks for indycar.exe, nascar.exe or nascar2.exe in " +
                                                               game.root.path() + " (the folder above its own).\n"
                                                         : "";
        // The whole console is compared, so a session that found its game must print nothing but
        // the farewell.
        EXPECT_EQ(s->host.console(), looked + FAREWELL);
        EXPECT_EQ(test::count_signals(s->host.tones(), 1), c.rings);
        // Compared as directories on the disk, not as strings, so another spelling of the same
        // path passes.
        EXPECT_TRUE(test::same_dir(s->directory, game.program));
    }
}

// With no keys the run stops at its first question, which leaves the game choice on the screen.
TEST(StartDialogue, WithoutAnExecutableTheGameIsAsked) {
    GameDir game({});
    auto s = test::run_program(game.program, "");
    EXPECT_EQ(s->exit_code, 3);
    const auto& fb = s->host.last_screen();
    EXPECT_TRUE(test::shows(fb, {{20, 400, "I cannot identify the game. Choose one, please..."},
                                 {40, 420, "a: IndyCar Racing II"},
                                 {40, 430, "b: NASCAR Racing"},
                                 {40, 440, "c: NASCAR Racing 2"}}));
    // The text comparison looks no further than the cells of the texts, so the gap under the
    // heading and the area below the last choice are checked separately.
    EXPECT_TRUE(test::blank(fb, 20, 410, 639, 419));
    EXPECT_TRUE(test::blank(fb, 20, 450, 639, 479));
    EXPECT_TRUE(test::same_dir(s->directory, game.program));
}

// The track menu on its own: the track it gives and the refusals on the way.
struct Chosen {
    // Assigned when choose_track returns; if the phase ends the program instead, it keeps its
    // initial value, so look at out.exit_code first.
    Track track;
    test::Outcome out;
};
// Type 0 brings up the IndyCar menu, 1 and 2 the NASCAR one.
Chosen choose(int type, const std::string& keys) {
    Chosen c;
    c.out = test::run_phase(keys, [&] { c.track = choose_track(game_of_code(type)); });
    return c;
}

// Types 1 and 2 share keys and directory names but not bounds: k is phoenix in both, with 25 and
// -100 for type 1 but 45 and -70 for type 2. In "r s A P t p" five keys ring before p is taken.
TEST(TrackMenu, MenuKeysGiveTheirTrack) {
    struct Case {
        int type;
        const char* keys;
        Track track;
        int rings;
    } cases[] = {
        {0, "a", {"Australia", "austral", 50, -55}, 0},
        {0, "g", {"Long Beach", "longbch", 145, 5}, 0},
        {0, "m", {"Phoenix", "phoenix", 60, -95}, 0},
        {0, "p", {"Vancouver", "vancouvr", 90, -20}, 0},
        {0, "r s A P t p", {"Vancouver", "vancouvr", 90, -20}, 5},
        {1, "a", {"Atlanta", "atlanta", 0, 0}, 0},
        {1, "k", {"Phoenix", "phoenix", 25, -100}, 0},
        {2, "k", {"Phoenix", "phoenix", 45, -70}, 0},
        {1, "q", {"Watkins Glen", "watglen", 100, 10}, 0},
        {2, "q", {"Watkins Glen", "watglen", 120, 10}, 0},
        {1, "o", {"Sears Point", "searspt", 40, -65}, 0},
        {2, "r", {"Wilkesboro", "wilkes", 50, -60}, 0},
        {2, "S K t 1 TAB ENTER r", {"Wilkesboro", "wilkes", 50, -60}, 6},
        {1, "UP F10 l", {"Pocono", "pocono", 50, -100}, 4},  // both bytes of each key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + c.keys);
        const Chosen got = choose(c.type, c.keys);
        // Stops the test here, since the track would hold no choice to compare.
        ASSERT_FALSE(got.out.exit_code);
        EXPECT_EQ(got.track.trk, c.track.trk);
        EXPECT_EQ(got.track.trkid, c.track.trkid);
        EXPECT_EQ(got.track.MAX, c.track.MAX);
        EXPECT_EQ(got.track.MIN, c.track.MIN);
        EXPECT_EQ(got.out.rings(1), c.rings);
    }
}

// In "s BS BS x BS BS y z ENTER" erasing an empty entry is silent, so yz remains with 0 rings. A
// key without a character rings once here, but twice in the menu: UP, F1 and ALT-X give 3.
TEST(TrackMenu, TypedEntry) {
    struct Case {
        int type;
        const char* keys;
        const char* name;  // display and directory name alike, no bounds
        int rings;
    } cases[] = {
        // Ended at once by the eighth (IndyCar) or ninth (NASCAR) character.
        {0, "q \"abcdefgh\"", "abcdefgh", 0},
        {1, "s \"abcdefghi\"", "abcdefghi", 0},
        {2, "s \"abcdefghi\"", "abcdefghi", 0},
        {0, "q \"abcdefg\" ENTER", "abcdefg", 0},
        {1, "s \"My.Trk_2\" ENTER", "My.Trk_2", 0},
        {1, "s ENTER", "", 0},
        {1, "s BS BS x BS BS y z ENTER", "yz", 0},
        // Nothing that leads out of "tracks", nor either byte of a key without a character.
        {1, "s a \\ / : b ENTER", "ab", 3},
        {0, "q a UP F1 ALT-X b ENTER", "ab", 3},
        // ESC goes back to the menu, and the menu's keys work again.
        {0, "q a ESC q c ENTER", "c", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + c.keys);
        const Chosen got = choose(c.type, c.keys);
        // This also proves the length limit: had the entry still wanted ENTER after the last
        // character, the script would have run out with code 3.
        ASSERT_FALSE(got.out.exit_code);
        EXPECT_EQ(got.track.trk, c.name);
        EXPECT_EQ(got.track.trkid, c.name);
        EXPECT_EQ(got.track.MAX, 0);
        EXPECT_EQ(got.track.MIN, 0);
        EXPECT_EQ(got.out.rings(1), c.rings);
    }
    // The typed "ab" is dropped by ESC, and k then gives the menu's bounds rather than the zeros
    // of a typed name.
    const Chosen back = choose(2, "s a b ESC k");
    EXPECT_EQ(back.track.trkid, "phoenix");
    EXPECT_EQ(back.track.MAX, 45);
}

// Each row is one string padded to columns of 17 characters, and the spaces are compared as well,
// so a shifted column fails.
TEST(TrackMenu, MenusOfBothGames) {
    const std::vector<test::Text> indycar = {
        {20, 400, "Choose a track to edit..."},
        {40, 420, "a: Australia     b: Cleveland     c: Detroit       d: Elkhart Lake"},
        {40, 430, "e: Indianapolis  f: Laguna Seca   g: Long Beach    h: Michigan"},
        {40, 440, "i: Mid Ohio      j: Milwaukee     k: Nazareth      l: New England"},
        {40, 450, "m: Phoenix       n: Portland      o: Toronto       p: Vancouver"},
        {40, 460, "q: other..."},
    };
    const std::vector<test::Text> nascar = {
        {20, 400, "Choose a track to edit..."},
        {40, 420, "a: Atlanta       b: Bristol       c: Charlotte     d: Darlington"},
        {40, 430, "e: Daytona       f: Dover Downs   g: Indianapolis  h: Michigan"},
        {40, 440, "i: Martinsville  j: New England   k: Phoenix       l: Pocono"},
        {40, 450, "m: Richmond      n: Rockingham    o: Sears Point   p: Talladega"},
        {40, 460, "q: Watkins Glen  r: Wilkesboro    s: other..."},
    };
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        const Chosen got = choose(type, "");
        EXPECT_EQ(got.out.exit_code, 3);
        EXPECT_TRUE(test::shows(got.out.screen, type == 0 ? indycar : nascar));
        EXPECT_TRUE(test::blank(got.out.screen, 20, 410, 639, 419));
        // The last row, at 460, is 8 pixels high, so nothing may be drawn from 470 down.
        EXPECT_TRUE(test::blank(got.out.screen, 20, 470, 639, 479));
    }
}

// The prompt has 45 characters of 8 pixels from x 36 and ends at 396; the echo starts at 400,
// which puts the second character at 408.
TEST(TrackMenu, TypedEntryEchoesAndErasesAndEscRedrawsTheMenu) {
    const Chosen got = choose(1, "s a b SHOT BS SHOT ESC SHOT");
    // The shots are indexed below, so a missing one must stop the test.
    ASSERT_EQ(got.out.shots.size(), 3u);
    const auto& typed = got.out.shots[0];
    EXPECT_TRUE(test::shows(typed, {{20, 400, "Choose a track to edit..."},
                                    {36, 420, "Type the track directory's name here, please:"},
                                    {400, 420, "a"},
                                    {408, 420, "b"}}));
    EXPECT_TRUE(test::blank(typed, 20, 410, 639, 419));
    EXPECT_TRUE(test::blank(typed, 20, 430, 639, 479));
    EXPECT_TRUE(test::shows(got.out.shots[1], 400, 420, "a"));
    // Covers the whole cell of the erased b, 408 to 415 by 420 to 427, and a little beyond.
    EXPECT_TRUE(test::blank(got.out.shots[1], 408, 420, 416, 430));
    // The first menu row runs from x 40 to 552 over the old prompt and echo, so remains of either
    // within it would fail the comparison.
    EXPECT_TRUE(test::shows(got.out.shots[2], {{40, 420, "a: Atlanta       b: Bristol       c: Charlotte     d: Darlington"},
                                                 {40, 460, "q: Watkins Glen  r: Wilkesboro    s: other..."}}));
    EXPECT_EQ(got.out.rings(1), 0);
}

}  // namespace
