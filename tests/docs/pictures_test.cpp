// The manual's pictures against what the program draws now: every key script
// of docs/scripts runs in tarvik-headless on a fresh sample game, as
// `make docs` runs it, and its picture must equal the committed one pixel for
// pixel, so that no picture goes stale unnoticed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "docs/docs_fixture.h"
#include "support/png_reader.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using docs::BINARY;
using docs::quoted;
using docs::SOURCE;

// Where two pictures differ, in words; empty when they are the same.
std::string difference(const test::PngPicture& committed, const test::PngPicture& now) {
    // Pixels run row by row in one flat sequence, so one counter covers the whole picture.
    std::size_t count = 0, first = 0;
    for (std::size_t k = 0; k < committed.indices.size(); ++k) {
        // Compares the colours the pixels stand for, not their palette indices, so the same
        // picture with its palette in another order counts as equal.
        if (committed.rgb(k) == now.rgb(k)) continue;
        // The count is tested before it goes up, so only the first differing pixel sets the
        // position.
        if (count++ == 0) first = k;
    }
    if (count == 0) return "";
    std::ostringstream out;
    // Rows are 640 pixels wide: a first difference at pixel 1290 is reported as (10, 2). The
    // switch to hex comes after the coordinates, because it holds for every later number in the
    // stream.
    out << count << " pixels differ, the first at (" << first % 640 << ", " << first / 640 << "): "
        << std::hex << committed.rgb(first) << " in the picture, " << now.rgb(first) << " drawn now";
    return out.str();
}

// The run's set-up, from the script's "#@" lines.
struct RunSetUp {
    // The status a run must end with when its script names none; the command loop tests get the
    // same 3 when the keys run out.
    int status = 3;
    std::vector<std::string> removals;
};

// Takes three words from each line: "#@ status 0" changes the expected status, and each "#@ remove
// NAME" adds a file to delete. The mark must stand apart from the word after it, and a name ends
// at its first space. An unknown word fails the test but reading goes on.
RunSetUp set_up_of(const std::string& script) {
    RunSetUp s;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string mark, word, value;
        words >> mark >> word >> value;
        if (mark != "#@") continue;
        if (word == "status") s.status = std::stoi(value);
        else if (word == "remove") s.removals.push_back(value);
        else ADD_FAILURE() << "unknown set-up " << word;
    }
    return s;
}

std::vector<fs::path> scripts() {
    std::vector<fs::path> all;
    for (const auto& entry : fs::directory_iterator(SOURCE + "/docs/scripts"))
        if (entry.path().extension() == ".keys") all.push_back(entry.path());
    // Directory order is unspecified; sorting gives each run the same order.
    std::sort(all.begin(), all.end());
    return all;
}

TEST(Pictures, EveryScriptDrawsItsCommittedPicture) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string manual = docs::manual();
    const auto all = scripts();
    ASSERT_FALSE(all.empty());
    for (const fs::path& script : all) {
        const std::string name = script.stem().string();
        SCOPED_TRACE(name + ".keys");
        // A new directory for each script, so that files one run removes or writes do not affect
        // the next.
        test::TempDir root;
        const std::string game = root / "game";
        ASSERT_TRUE(docs::make_sample_game(game)) << "tarvik-lp demo made no sample game";
        const RunSetUp set_up = set_up_of(test::read_file(script.string()));
        // Removing a file that is not there returns false, so a misspelled name in a script fails
        // here.
        for (const auto& file : set_up.removals) EXPECT_TRUE(fs::remove(game + "/" + file)) << file;

        const std::string shots = root / "shots";
        // The shell changes directory first, so a relative path in the rest of the command would
        // be looked up from the game's directory.
        const int status = docs::shell("cd " + quoted(game + "/tarvik") + " && " + quoted(BINARY + "/tarvik-headless") +
                                 " --keys " + quoted(script.string()) + " --shots " + quoted(shots) +
                                 " >/dev/null 2>&1");
        EXPECT_EQ(status, set_up.status);
        // The comparison below needs this picture, so its absence ends the whole test, later
        // scripts included; a surplus second one is only reported.
        ASSERT_TRUE(test::file_exists(shots + "/shot-001.png")) << "the script takes no SHOT";
        EXPECT_FALSE(test::file_exists(shots + "/shot-002.png")) << "the script takes more than one SHOT";

        const std::string picture = SOURCE + "/docs/pictures/" + name + ".png";
        ASSERT_TRUE(test::file_exists(picture)) << "no docs/pictures/" << name << ".png: run make docs";
        const std::string committed_bytes = test::read_file(picture);
        const std::string now_bytes = test::read_file(shots + "/shot-001.png");
        test::PngPicture committed, now;
        std::string error;
        ASSERT_TRUE(test::read_png(committed_bytes, committed, error)) << "docs/pictures/" << name << ".png: " << error;
        ASSERT_TRUE(test::read_png(now_bytes, now, error)) << error;
        const std::string differs = difference(committed, now);
        EXPECT_EQ(differs, "") << "docs/pictures/" << name << ".png is stale: run make docs";
        // Every build compresses with the same zlib and parameters, so the
        // same pixels are the same bytes.
        if (differs.empty()) {
            EXPECT_TRUE(committed_bytes == now_bytes) << "the same pixels written as other bytes: another zlib or other parameters";
        }
        EXPECT_LT(now_bytes.size(), 20u * 1024);

        // The parentheses are part of the search, so a mere mention of the file name in the text
        // does not count.
        EXPECT_NE(manual.find("(pictures/" + name + ".png)"), std::string::npos)
            << "docs/manual.md does not show pictures/" << name << ".png";
    }
}

// The opposite direction: a picture left behind after its script is deleted or renamed fails here.
// Only the stem counts, so a file of any extension in that directory needs a script.
TEST(Pictures, EveryPictureHasItsScript) {
    for (const auto& entry : fs::directory_iterator(SOURCE + "/docs/pictures")) {
        const fs::path script = SOURCE + "/docs/scripts/" + entry.path().stem().string() + ".keys";
        EXPECT_TRUE(fs::exists(script)) << entry.path().filename() << " is made by no script";
    }
}

}  // namespace
