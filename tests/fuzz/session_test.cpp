/*
 * Tests the session fuzz target's own parts: that its corpus matches the seed scripts, that
 * scripts survive the way into bytes and back, and that its property checks pass for the real
 * program and fail for broken ones. The tests that play sessions take their input from input_of,
 * which encodes a script and decodes it again, so they run what the fuzzer would read from the
 * same bytes. Games::play runs such an input, with a substitute program if one is given, and
 * returns the failures it found, none when all properties held.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/lp_codec.h"
#include "data/mtrx.h"
#include "flow/run.h"
#include "fuzz/session/session.h"
#include "platform/speaker.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing corpus file shows up as a
// difference and not as an error of its own.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A seed session: a key script of the manual or of the fuzz target's own,
// the game its "#@ game N" line names (the sample game, 2, by default).
struct Seed {
    // The stem of the script's file, which also names its corpus file. Two scripts of the same
    // stem in the two directories would therefore be held against one corpus file.
    std::string name;
    int type = 2;
    std::string script;
};

std::vector<Seed> seeds() {
    std::vector<Seed> out;
    for (const char* dir : {"docs/scripts", "fuzz/session/seeds"}) {
        std::vector<fs::path> paths;
        for (const auto& e : fs::directory_iterator(fs::path(TARVIK_SOURCE_DIR) / dir))
            if (e.path().extension() == ".keys") paths.push_back(e.path());
        // A directory is listed in no fixed order; sorting makes every run go through the seeds
        // alike.
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) {
            Seed s{p.stem().string(), 2, read(p)};
            std::istringstream lines(s.script);
            // The mark must start its line and is 8 characters long, so the number is read from
            // offset 8. If several lines carry it, the last one counts.
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("#@ game ", 0) == 0) s.type = std::atoi(line.c_str() + 8);
            out.push_back(s);
        }
    }
    return out;
}

// The mouse fields are compared for key events too, so both sides must leave them at the same
// values there.
bool same(const dos::ScriptEvent& a, const dos::ScriptEvent& b) {
    return a.kind == b.kind && a.value == b.value && a.mouse.kind == b.mouse.kind && a.mouse.x == b.mouse.x &&
           a.mouse.y == b.mouse.y && a.mouse.notches == b.mouse.notches;
}

session::Input input_of(const Seed& seed) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // EXPECT and not ASSERT, since an ASSERT cannot leave a function that returns a value. After a
    // failure the bytes are still decoded as they are.
    EXPECT_TRUE(session::encode(seed.type, seed.script, bytes, error)) << seed.name << ": " << error;
    return session::decode(bytes.data(), bytes.size());
}

// The fuzz target starts from the seeds: each corpus file is its script's
// bytes. TARVIK_UPDATE_SEEDS=1 writes them anew after a script changed.
TEST(SessionSeeds, CorpusHoldsEverySeedScriptEncoded) {
    const fs::path corpus = fs::path(TARVIK_SOURCE_DIR) / "fuzz/corpus/session_fuzz";
    // Being set is enough, whatever the value: even an empty one or 0 writes the files.
    const bool update = std::getenv("TARVIK_UPDATE_SEEDS") != nullptr;
    for (const auto& seed : seeds()) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(session::encode(seed.type, seed.script, bytes, error)) << seed.name << ": " << error;
        const std::string encoded(bytes.begin(), bytes.end());
        if (update) {
            fs::create_directories(corpus);
            // The stream is a temporary, closed at the end of this statement, so the comparison
            // below already reads the finished file.
            std::ofstream(corpus / seed.name, std::ios::binary) << encoded;
        }
        EXPECT_EQ(read(corpus / seed.name), encoded) << seed.name << " (TARVIK_UPDATE_SEEDS=1 writes it)";
    }
}

// The encoding is coarser than a script, and the pairs fix what is lost. SHOT vanishes, repeats
// and quoted text become single keys, and a pause is cut into pieces of at most 800: 1750 leaves
// 150 after two of them, which comes back as 200. Mouse positions move to a nearby point, 639 479
// to 637 478, and 20 notches of the wheel shrink to 7.
TEST(SessionSeeds, EncodingReadsBackAsTheScriptsKeys) {
    struct Case {
        const char* script;
        const char* keys;  // the same session as plain tokens
    } cases[] = {
        {"b ENTER WAIT 2350 SHOT ESC", "b ENTER WAIT 800 WAIT 800 WAIT 800 ESC"},
        {"ALT-P \"1.5\" F10 PGUP*2", "ALT-P 1 . 5 F10 PGUP PGUP"},
        {"WAIT 1750", "WAIT 800 WAIT 800 WAIT 200"},
        {"CLICK 300 200 WHEEL -2 CTRL-WHEEL 3", "CLICK 300 200 WHEEL -2 CTRL-WHEEL 3"},
        {"CLICK 639 479 WHEEL 20", "CLICK 637 478 WHEEL 7"}, {"CLICK 1 1", "CLICK 0 1"},
    };
    for (const auto& c : cases) {
        const auto got = input_of({"case", 1, c.script});
        std::string error;
        const auto want = dos::parse_key_script(c.keys, error).value();
        EXPECT_EQ(got.type, 1);
        // The sizes must agree before the loop, which indexes both lists by the length of want.
        ASSERT_EQ(got.events.size(), want.size()) << c.script;
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(same(got.events[i], want[i])) << c.script << " " << i;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    // A key the encoding has no place for must fail and not be left out silently; the message
    // gives its position, counted from 1.
    EXPECT_FALSE(session::encode(0, "CTRL-A", bytes, error));
    EXPECT_NE(error.find("key 1 "), std::string::npos) << error;
}

// Every byte string is a session: none reads past its input.
TEST(SessionSeeds, AnyBytesDecode) {
    std::vector<std::uint8_t> all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    // An empty input is a session without events, and its null pointer must not be read.
    EXPECT_TRUE(session::decode(nullptr, 0).events.empty());
    const auto in = session::decode(all.data(), all.size());
    EXPECT_EQ(in.type, 0);
    EXPECT_FALSE(in.events.empty());
}

// The seeds keep every property, and those that save do save.
TEST(Sessions, SeedsKeepEveryProperty) {
    session::Games games;
    for (const auto& seed : seeds()) {
        const auto out = games.play(input_of(seed));
        // Failures are added without stopping, so one run names every seed that breaks a property.
        for (const auto& f : out.failures) ADD_FAILURE() << seed.name << ": " << f;
    }
}

// The properties bite: a program that saves N - 1 records, that pauses
// without reading keys, or that writes outside its game is caught.
TEST(Sessions, BrokenProgramsAreCaught) {
    session::Games games;
    // The directory the session's game is played in; the broken programs reach its files by path,
    // behind the program's back.
    const fs::path work = fs::path(games.root()) / "work";
    // Whatever the session saved as race.lp loses its last record.
    const session::Program short_save = [&](const SessionWatch&) {
        const fs::path race = work / "tracks/indy/race.lp";
        const std::string before = read(race);
        const int code = run();
        const std::string after = read(race);
        // Only a changed race.lp is touched, so a session that saves nothing stays as it was.
        if (after != before) {
            const int N = static_cast<int>(lp_count_field(after));
            auto table = new_table();
            decode_lp(after, N, *table);
            // The table is encoded anew for one record less, 39 in place of 40, rather than cut
            // off at the end.
            std::ofstream(race, std::ios::binary) << encode_lp(*table, N - 1);
        }
        return code;
    };
    const session::Program endless_pause = [](const SessionWatch&) {
        // Nothing here leaves the loop, so the run can only be ended from inside dos::delay. The
        // return below it gives the lambda its int result.
        for (;;) dos::delay(100);
        return 0;
    };
    const session::Program outside = [&](const SessionWatch&) {
        std::ofstream(fs::path(games.root()) / "outside" / "stray.lp") << "x";
        return 0;
    };
    // The journal lost when the run is cut off.
    const session::Program no_journal = [&](const SessionWatch& watch) {
        const int code = run({}, watch);
        // Without the journal the edits of a session that was cut off cannot come back when the
        // game is opened again.
        fs::remove_all(work / "tarvik/journal");
        return code;
    };
    // The two scripts are alike up to the typed value. This one goes on to save; cut_off stops
    // there, with the change not yet in race.lp.
    const Seed saving = {"save", 0, "e l PGUP s \"123\" ENTER ESC ENTER ESC"};
    const Seed cut_off = {"cut off", 0, "e l PGUP s \"123\" ENTER"};
    struct Case {
        const char* name;
        // References to the locals above, which live longer than this table.
        const session::Program& program;
        const Seed& seed;
        // Part of the message expected. It is sought in the first failure alone, so the breakage
        // must be the first thing reported.
        const char* failure;
    } cases[] = {
        {"short save", short_save, saving, "not an LP file of 40 records"},
        {"endless pause", endless_pause, saving, "ran past"},
        {"write outside", outside, saving, "created outside the game"},
        {"journal lost", no_journal, cut_off, "race.lp: opened again, not as the session left it"},
    };
    for (const auto& c : cases) {
        const auto out = games.play(input_of(c.seed), c.program);
        // The stray file lies outside the played game, so it is removed here before a later case
        // could be blamed for it. For the other cases there is nothing to remove, which is no
        // error.
        fs::remove(fs::path(games.root()) / "outside" / "stray.lp");
        ASSERT_FALSE(out.failures.empty()) << c.name;
        EXPECT_NE(out.failures[0].find(c.failure), std::string::npos) << c.name << ": " << out.failures[0];
    }
    // The same two sessions pass with the real program, so the failures above came from the
    // breakage and not from the scripts.
    EXPECT_TRUE(games.play(input_of(saving)).failures.empty());
    EXPECT_TRUE(games.play(input_of(cut_off)).failures.empty());
}

}  // namespace
