// The manual's examples against what the programs print now: the commands
// of the tarvik-lp section run on a fresh sample game and must print what the
// manual shows, and the TXT example must be the export of its file, so that
// no example goes stale when the sample game or a program changes.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "docs/docs_fixture.h"
#include "support/test_support.h"

namespace {

// The indented code blocks of a section, each as its lines without the
// indent.
std::vector<std::vector<std::string>> code_blocks(const std::string& text) {
    std::vector<std::vector<std::string>> blocks;
    std::istringstream lines(text);
    std::string line;
    bool in_block = false;
    while (std::getline(lines, line)) {
        const bool code = line.rfind("    ", 0) == 0;
        if (code && !in_block) blocks.emplace_back();
        if (code) blocks.back().push_back(line.substr(4));
        // An empty line inside a block belongs to it unless the block ends there.
        in_block = code || (in_block && line.empty());
        if (in_block && !code) blocks.back().push_back("");
    }
    for (auto& b : blocks)
        while (!b.empty() && b.back().empty()) b.pop_back();
    return blocks;
}

TEST(ManualExamples, TarvikLpCommandsPrintWhatTheManualShows) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string text = docs::section(docs::manual(), "## tarvik-lp, the command-line companion");
    ASSERT_FALSE(text.empty()) << "docs/manual.md has no section \"## tarvik-lp, the command-line companion\"";
    test::TempDir root;
    const std::string game = root / "game";
    ASSERT_TRUE(docs::make_sample_game(game));

    int commands = 0;
    for (const auto& block : code_blocks(text)) {
        // "$ command" lines, each followed by the output it prints.
        for (std::size_t k = 0; k < block.size(); ++k) {
            if (block[k].rfind("$ ", 0) != 0) continue;
            std::string command = block[k].substr(2);
            if (command.rfind("tarvik-lp ", 0) == 0) command = docs::quoted(docs::BINARY + "/tarvik-lp") + command.substr(9);
            std::string expected;
            for (std::size_t j = k + 1; j < block.size() && block[j].rfind("$ ", 0) != 0; ++j) expected += block[j] + "\n";
            EXPECT_EQ(docs::shell_output(game, command), expected) << "$ " << block[k].substr(2);
            ++commands;
        }
    }
    EXPECT_GT(commands, 0) << "the section shows no command";
}

TEST(ManualExamples, TxtExampleIsTheExportOfItsFile) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string text = docs::section(docs::manual(), "## The TXT export");
    const auto blocks = code_blocks(text);
    ASSERT_FALSE(blocks.empty()) << "the TXT export section shows no example";
    const std::vector<std::string>& example = blocks.front();
    test::TempDir root;
    const std::string game = root / "game";
    ASSERT_TRUE(docs::make_sample_game(game));
    // The example is Daytona's race.lp; its line "..." stands for the records
    // left out.
    std::string exported = docs::shell_output(game, docs::quoted(docs::BINARY + "/tarvik-lp") +
                                                        " export tracks/daytona/race.lp");
    std::vector<std::string> lines;
    std::istringstream in(exported);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::size_t gap = 0;
    while (gap < example.size() && example[gap] != "...") ++gap;
    ASSERT_LT(gap, example.size()) << "the example has no \"...\" line";
    const std::size_t tail = example.size() - gap - 1;
    ASSERT_GE(lines.size(), gap + tail);
    for (std::size_t k = 0; k < gap; ++k) EXPECT_EQ(example[k], lines[k]) << "line " << k + 1;
    for (std::size_t k = 0; k < tail; ++k)
        EXPECT_EQ(example[gap + 1 + k], lines[lines.size() - tail + k]) << "line " << lines.size() - tail + k + 1;
}

}  // namespace
