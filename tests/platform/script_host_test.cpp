/*
 * Drives the DOS-style calls for keyboard, graphics, sound, console and time against a
 * dos::ScriptHost, which plays a key script in place of a user. A `Bound` object makes its host
 * the current one, the free functions then act on that host, and the tests look into it for shots,
 * tones, text and the clock. Unless real time is asked for, the clock is a counter that pauses,
 * waits and kbhit's pace move on, so exact times can be expected. Asking for a key after the
 * script's end leaves the program by a dos::ProgramExit with code 3.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/script_host.h"
#include "platform/speaker.h"
#include "support/test_support.h"

namespace {

// A script host bound for one test; graphics started when asked.
struct Bound {
    // Binding hands out this object's address, so it must stay in place until the destructor has
    // unbound it. The destructor's body runs before the members are destroyed, which keeps that
    // order.
    dos::ScriptHost host;
    // A test that calls closegraph itself clears this, so that the destructor does not close a
    // second time.
    bool graphics;
    explicit Bound(const std::string& script, dos::ScriptOptions options = {}, bool start = false)
        : host(test::keys(script), std::move(options)), graphics(start) {
        // Must come before initgraph, because binding a host resets the graphics.
        dos::bind_host(&host);
        if (graphics) {
            int gd = dos::VGA, gm = dos::VGAHI;
            dos::initgraph(&gd, &gm, "");
        }
    }
    ~Bound() {
        // Closed while the host is still bound, since closegraph hands it the last screen.
        if (graphics) dos::closegraph();
        dos::bind_host(nullptr);
    }
};

// The code a call ends the program with, or -1 when it returns.
template <class F>
int exit_code_of(F call) {
    // Only ProgramExit is caught; any other exception goes on to the test framework and fails the
    // test.
    try {
        call();
    } catch (const dos::ProgramExit& e) {
        return e.code;
    }
    return -1;
}

TEST(ScriptHost, KeysArriveInOrderAndTheirEndExitsWithThree) {
    auto b = std::make_unique<Bound>("a F10 CTRL-Z");
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 68);
    EXPECT_TRUE(dos::kbhit());
    EXPECT_TRUE(dos::kbhit());  // kbhit does not consume
    EXPECT_EQ(dos::getch(), 26);
    // Taking the last key does not end the keys yet; the next request for one does.
    EXPECT_FALSE(b->host.keys_ended());
    EXPECT_EQ(exit_code_of([] { dos::getch(); }), 3);
    EXPECT_TRUE(b->host.keys_ended());

    auto empty = std::make_unique<Bound>("");
    // With no keys left kbhit exits too instead of returning false, otherwise a loop that polls it
    // would never finish.
    EXPECT_EQ(exit_code_of([] { dos::kbhit(); }), 3);
    EXPECT_TRUE(empty->host.keys_ended());
}

// Mouse actions come in their place among the keys to the reader that takes
// them; getch and kbhit pass over them.
TEST(ScriptHost, MouseActionsReachOnlyTheInputReader) {
    auto b = std::make_unique<Bound>("CLICK 5 7 a WHEEL -2 CTRL-WHEEL 3 RIGHT CLICK 1 1 b CLICK 2 2");
    dos::Input in = dos::read_input();
    EXPECT_TRUE(in.kind == dos::Input::CLICK && in.x == 5 && in.y == 7);
    in = dos::read_input();
    EXPECT_TRUE(in.kind == dos::Input::KEY && in.key == 'a');
    in = dos::read_input();
    EXPECT_TRUE(in.kind == dos::Input::WHEEL && in.notches == -2);
    // RIGHT is the two bytes 0 and 77. getch takes the 0, and the 77 is left for read_input on the
    // next line.
    EXPECT_EQ(dos::getch(), 0);  // the Ctrl wheel passed over
    EXPECT_EQ(dos::read_input().key, 77);
    // The key stays but the click is gone for good: the next read_input gives 'b', not CLICK 1 1.
    EXPECT_TRUE(dos::kbhit());  // the click passed over
    EXPECT_EQ(dos::read_input().key, 'b');
    // A mouse action is no key: the keys are over.
    EXPECT_EQ(exit_code_of([] { dos::kbhit(); }), 3);
}

TEST(ScriptHost, ClockMovesOnlyByPausesAndWaits) {
    auto b = std::make_unique<Bound>("a WAIT 50 b c");
    dos::ScriptHost& h = b->host;
    EXPECT_EQ(h.now_ms(), 0u);
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(h.now_ms(), 0u);  // key reads take no time
    dos::delay(30);
    dos::sleep(2);
    // delay takes milliseconds and sleep takes seconds: 30 + 2 * 1000 = 2030. The WAIT of 50 then
    // brings the next read to 2080.
    EXPECT_EQ(h.now_ms(), 2030u);
    // The WAIT counts from when the program reaches it, not from the script's start.
    EXPECT_EQ(dos::getch(), 'b');
    EXPECT_EQ(h.now_ms(), 2080u);
    EXPECT_EQ(dos::getch(), 'c');
    EXPECT_EQ(h.now_ms(), 2080u);
}

TEST(ScriptHost, CalendarTimeIsFixedUnlessGiven) {
    // This host is a temporary, already unbound when the next one is bound below.
    EXPECT_EQ(dos::calendar_stamp(Bound("").host.calendar_time()), "20000101-000000");
    dos::ScriptOptions options;
    options.now = *dos::parse_calendar_stamp("20261222-235959");
    auto b = std::make_unique<Bound>("WAIT 5000", options);
    EXPECT_EQ(dos::calendar_stamp(dos::host().calendar_time()), "20261222-235959");
    EXPECT_EQ(exit_code_of([] { dos::getch(); }), 3);
    // The wait took 5000 ms of the clock; a calendar that followed it would now show
    // 20261223-000004.
    EXPECT_EQ(dos::calendar_stamp(dos::host().calendar_time()), "20261222-235959");  // time passing moves it not

    // 2000 is a leap year because 400 divides it, 1900 is not. The last four have the wrong shape:
    // the dash one place early, a blank for the dash, a digit short, and a sign where a digit
    // belongs.
    const std::pair<const char*, bool> stamps[] = {
        {"20000101-000000", true},  {"20240229-235959", true},  {"20000229-120000", true},
        {"19000229-120000", false}, {"20250229-120000", false}, {"20261231-240000", false},
        {"20261231-236000", false}, {"20261231-235960", false}, {"20261301-000000", false},
        {"20261200-000000", false}, {"20260431-000000", false}, {"2026122-0000000", false},
        {"20261222 000000", false}, {"20261222-00000", false},  {"+2026122-000000", false},
    };
    for (const auto& [text, good] : stamps) {
        const auto t = dos::parse_calendar_stamp(text);
        EXPECT_EQ(t.has_value(), good) << text;
        if (t) {
            EXPECT_EQ(dos::calendar_stamp(*t), text);
        }
    }
    // The machine's time cannot be known beforehand, so only its form and ranges are checked.
    const auto local = dos::local_calendar_time();
    EXPECT_TRUE(dos::parse_calendar_stamp(dos::calendar_stamp(local))) << dos::calendar_stamp(local);
}

TEST(ScriptHost, KbhitIsPacedAndSeesNoKeyBeforeTheWaitPasses) {
    // A fresh host owes no pace to an earlier test's kbhit: the first call is at 0.
    auto b = std::make_unique<Bound>("WAIT 25 x WAIT 5");
    dos::ScriptHost& h = b->host;
    std::vector<std::uint64_t> false_at;
    while (!dos::kbhit()) false_at.push_back(h.now_ms());
    // The first call is free and each later one moves the clock by 10 ms. The WAIT is due at 25,
    // so the calls at 0, 10 and 20 see nothing and the one at 30 finds the key.
    EXPECT_EQ(false_at, (std::vector<std::uint64_t>{0, 10, 20}));
    EXPECT_EQ(h.now_ms(), 30u);
    EXPECT_EQ(dos::getch(), 'x');
    // A WAIT at the end still runs out before the keys are over.
    EXPECT_FALSE(dos::kbhit());
    EXPECT_EQ(exit_code_of([] { dos::kbhit(); }), 3);
    // The last WAIT starts when kbhit reaches it at 40 and is due at 45, so the call at 40 returns
    // false and the one at 50 ends the run.
    EXPECT_EQ(h.now_ms(), 50u);
}

// A second run in the same process owes nothing to the first: binding a host
// starts the keyboard's pace, the graphics and the current directory afresh.
TEST(ScriptHost, BindingAHostStartsTheRunAfresh) {
    test::TempDir dir;
    {
        Bound first("a", {}, true);
        dos::setcolor(dos::YELLOW);
        dos::setfillstyle(dos::SOLID_FILL, dos::RED);
        dos::bar(0, 0, 9, 9);
        // Puts the first host's clock far ahead. Pace carried over from its kbhit would push the
        // second host's clock past 5000 instead of leaving it at 0.
        dos::delay(5000);
        EXPECT_TRUE(dos::kbhit());
        dos::set_current_directory(dir.path());
        Bound second("a");
        EXPECT_EQ(dos::current_directory(), std::filesystem::current_path().string());
        EXPECT_TRUE(dos::kbhit());
        EXPECT_EQ(second.host.now_ms(), 0u) << "no pace owed to the first host's kbhit";
        EXPECT_EQ(dos::getcolor(), dos::WHITE);
        // This point lay inside the red bar drawn for the first host.
        EXPECT_EQ(dos::getpixel(5, 5), 0);
        dos::closegraph();  // graphics were never started for this host
        EXPECT_EQ(second.host.last_screen().at(5, 5), 0);
    }
}

TEST(ScriptHost, ShotIsTakenWhenTheProgramNextAsksForAKey) {
    test::TempDir dir;
    dos::ScriptOptions options;
    options.shots_dir = dir.path();
    auto b = std::make_unique<Bound>("SHOT a SHOT", options, true);
    dos::setfillstyle(dos::SOLID_FILL, dos::RED);
    dos::bar(10, 10, 20, 20);
    EXPECT_TRUE(b->host.shots().empty());  // drawing alone takes no shot
    EXPECT_EQ(dos::getch(), 'a');
    dos::setfillstyle(dos::SOLID_FILL, dos::BLUE);
    dos::bar(10, 10, 20, 20);
    // The final SHOT has no key after it, yet it is taken before the exit, with the blue bar on
    // the screen.
    EXPECT_EQ(exit_code_of([] { dos::kbhit(); }), 3);

    const auto& shots = b->host.shots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].at(10, 10), dos::RED);
    // A bar includes its far corner: (20, 20) is painted and (21, 21) is not.
    EXPECT_EQ(shots[1].at(20, 20), dos::BLUE);
    EXPECT_EQ(shots[1].at(21, 21), dos::BLACK);
    // The PNG signature has one byte before the letters, hence the substr from 1.
    for (const char* name : {"/shot-001.png", "/shot-002.png"})
        EXPECT_EQ(test::read_file(dir.path() + name).substr(1, 3), "PNG") << name;
    EXPECT_FALSE(test::file_exists(dir / "shot-003.png"));
    EXPECT_TRUE(b->host.write_error().empty());

    // The screen at closegraph is the last one, even if never presented.
    dos::setfillstyle(dos::SOLID_FILL, dos::YELLOW);
    dos::bar(0, 0, 0, 0);
    dos::closegraph();
    b->graphics = false;
    EXPECT_EQ(b->host.last_screen().at(0, 0), dos::YELLOW);
    EXPECT_TRUE(b->host.write_last_shot());
    EXPECT_TRUE(test::file_exists(dir / "last.png"));
}

TEST(ScriptHost, ShotThatCannotBeWrittenIsReported) {
    test::TempDir dir;
    dos::ScriptOptions options;
    options.shots_dir = dir / "missing";
    auto b = std::make_unique<Bound>("SHOT a", options);
    // A failed write does not stop the run: the key still arrives and the shot is kept in memory.
    // The failure shows only in write_error.
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(b->host.shots().size(), 1u);
    EXPECT_NE(b->host.write_error().find("shot-001.png"), std::string::npos);
    EXPECT_FALSE(b->host.write_last_shot());
}

TEST(ScriptHost, TonesAreLoggedAtTheirTime) {
    auto b = std::make_unique<Bound>("");
    dos::sound(600);
    dos::delay(5);
    dos::sound(700);
    dos::delay(1000);
    dos::nosound();
    const auto& tones = b->host.tones();
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_EQ(tones[1].ms, 5u);
    EXPECT_EQ(tones[1].hz, 700);
    // Each line is the time and the pitch, and nosound is logged as a pitch of 0: 5 + 1000 = 1005.
    EXPECT_EQ(b->host.tone_log(), "0 600\n5 700\n1005 0\n");
}

TEST(ScriptHost, ConsoleTextIsKeptAndCopiedToItsStream) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    dos::ScriptOptions options;
    options.console_out = out;
    auto b = std::make_unique<Bound>("", options);
    dos::cprintf("Graphics error:  %s\n", "none");
    dos::clrscr();
    dos::cprintf("Sorry...");
    EXPECT_EQ(b->host.console(), "Graphics error:  none\nSorry...");
    // A stream that was written to must be repositioned before it is read. The count below is 22
    // characters for the first line with its newline plus 8 for "Sorry...", so clrscr adds
    // nothing.
    std::rewind(out);
    char text[64] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, out), 30u);
    EXPECT_STREQ(text, "Graphics error:  none\nSorry...");
    std::fclose(out);
}

TEST(ScriptHost, FailedGraphicsStartGivesTheHostsText) {
    auto b = std::make_unique<Bound>("");
    // Set before initgraph, which does not throw on failure; the program learns of it through
    // graphresult, where negative codes are errors.
    b->host.fail_graphics("no display");
    int gd = dos::VGA, gm = dos::VGAHI;
    dos::initgraph(&gd, &gm, "");
    const int result = dos::graphresult();
    EXPECT_LT(result, 0);
    EXPECT_STREQ(dos::grapherrormsg(result), "no display");
}

TEST(ScriptHost, RealtimeClockReallyWaits) {
    dos::ScriptOptions options;
    options.realtime = true;
    auto b = std::make_unique<Bound>("WAIT 20 a", options);
    // Real time may have passed since the host was made, so the checks count from here and not
    // from 0. They are lower bounds only, as a real pause can last longer than asked: 20 ms for
    // the delay, then 20 more for the WAIT.
    const std::uint64_t start = b->host.now_ms();
    dos::delay(20);
    EXPECT_GE(b->host.now_ms(), start + 20);
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_GE(b->host.now_ms(), start + 40);
}

}  // namespace
