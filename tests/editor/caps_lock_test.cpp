// With Caps Lock on, the letter commands come as upper case and are refused;
// the message line says why. The script's CAPSLOCK changes only the state
// the host reports.

#include <gtest/gtest.h>

#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "flow/flow_fixture.h"
#include "support/test_support.h"

namespace {

struct Case {
    const char* name;
    const char* script;     // each SHOT is taken in the pass after the key before it
    const char* told;       // a SHOT for each pass: '1' the notice shown, '0' not
    int refusals;
};

const Case CASES[] = {
    {"a refused capital under Caps Lock", "CAPSLOCK X SHOT RIGHT SHOT", "10", 1},
    {"a refused capital without it", "X SHOT", "0", 1},
    {"the lock toggled off again", "CAPSLOCK CAPSLOCK X SHOT", "0", 1},
    {"a refused lower-case key under it", "CAPSLOCK x SHOT", "0", 1},
    {"N, a command, only the first time", "CAPSLOCK N SHOT RIGHT SHOT N SHOT RIGHT SHOT", "1000", 0},
    {"N without the lock", "N SHOT", "0", 0},
};

TEST(CapsLock, TheMessageLineSaysSoWhenACapitalIsRefusedOrNComesFirst) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        test::Screen screen(c.script);
        test::EditorTables t(100);
        test::until_keys_end([&] { command_loop(t.ed); });
        const auto& shots = screen.host().shots();
        ASSERT_EQ(shots.size(), std::string(c.told).size());
        for (std::size_t k = 0; k < shots.size(); ++k)
            EXPECT_EQ(static_cast<bool>(test::shows(shots[k], 150, 469, "Caps Lock is on.", dos::WHITE)),
                      c.told[k] == '1')
                << "pass " << k;
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), c.refusals);
    }
}

}  // namespace
