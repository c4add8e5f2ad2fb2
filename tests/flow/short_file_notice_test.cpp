// LP files that do not match the track's N load as ever, and the editor's
// first passes name them on the message line, one a pass, taking no key.

#include <gtest/gtest.h>

#include <string>

#include "flow/flow_fixture.h"
#include "support/test_support.h"

namespace {

constexpr int N = 100;

// An IndyCar Racing II game with Australia, N records in race.lp; `odd`
// gives pass1.lp a count of 120 (and 120 records), pit.lp only 50 records
// and pace.lp no count at all. Without `odd` the files hold what those
// read as: the same first N records, zeros where records were missing.
std::string make(const test::TempDir& root, bool odd) {
    const std::string program = test::make_game(root.path(), 0);
    test::TrackLayout layout;
    layout.trkid = "austral";
    layout.N = N;
    test::make_track(root.path(), layout);
    const std::string track = root / "tracks/austral/";
    auto records = [&](int slot, int held, int total) {
        std::vector<std::array<std::int32_t, 3>> recs;
        for (int i = 0; i < total; ++i) recs.push_back(i < held ? layout.value(slot, i) : std::array<std::int32_t, 3>{});
        return recs;
    };
    if (odd) {
        test::write_file(track + "pass1.lp", test::lp_bytes(records(6, 120, 120), 120));
        test::write_file(track + "pit.lp", test::lp_bytes(records(8, 50, 50), N));
        test::write_file(track + "pace.lp", "ab");
    } else {
        test::write_file(track + "pit.lp", test::lp_bytes(records(8, 50, N), N));
        test::write_file(track + "pace.lp", test::lp_bytes(records(5, 0, N), N));
    }
    return program;
}

// Equal but for the message line's rows.
bool same_above_message_line(const dos::Framebuffer& a, const dos::Framebuffer& b) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if ((y < 468 || y > 477) && a.at(x, y) != b.at(x, y)) return false;
    return true;
}

TEST(ShortFileNotice, EachOddFileIsNamedOnAPassOfItsOwnAndNoKeyIsTaken) {
    test::TempDir odd_root, plain_root;
    const std::string keys = "a SHOT RIGHT SHOT RIGHT SHOT RIGHT SHOT ESC ESC";
    auto odd = test::run_program(make(odd_root, true), keys);
    auto plain = test::run_program(make(plain_root, false), keys);
    ASSERT_EQ(odd->host.shots().size(), 4u);
    ASSERT_EQ(plain->host.shots().size(), 4u);
    EXPECT_EQ(odd->exit_code, 0);

    // In the order the files load.
    const char* notices[] = {
        "pace.lp: 0 of 100 records; the rest reads as zeros.",
        "pass1.lp counts 120 records; the track has 100.",
        "pit.lp: 50 of 100 records; the rest reads as zeros.",
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(notices[k]);
        const dos::Framebuffer& shot = odd->host.shots()[k];
        EXPECT_TRUE(test::shows(shot, 150, 469, notices[k], dos::WHITE));
        EXPECT_TRUE(same_above_message_line(shot, plain->host.shots()[k]));
    }
    // Then the passes are as any others.
    EXPECT_TRUE(odd->host.shots()[3].pixels == plain->host.shots()[3].pixels);
    EXPECT_EQ(odd->host.console(), plain->host.console());
}

}  // namespace
