// The manual's table of editor keys against the keys the command loop takes.
// The keys are found by pressing every byte and every scan code in a real
// editor: a key the loop does not handle answers with signal 1 and nothing
// else, so the table cannot fall behind the code, nor list a key it dropped.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/layout.h"
#include "editor/command_loop.h"
#include "editor/key_table.h"
#include "flow/flow_fixture.h"
#include "platform/program_exit.h"
#include "support/test_support.h"

namespace {

// The manual's name of a key: what a user reads on the keyboard.
std::string byte_name(int c) {
    switch (c) {
    case 8: return "BACKSPACE";
    case 9: return "TAB";
    case 13: return "ENTER";
    case 27: return "ESC";
    case 32: return "SPACE";
    default: break;
    }
    if (c >= 1 && c <= 26) return std::string("Ctrl-") + static_cast<char>('A' + c - 1);
    if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
    return "byte " + std::to_string(c);
}

std::string scan_name(int scan) {
    static const std::map<int, std::string> names = {
        {25, "Alt-P"}, {31, "Alt-S"}, {46, "Alt-C"}, {71, "Home"}, {72, "Up"},
        {73, "PgUp"},  {75, "Left"},  {77, "Right"}, {79, "End"},  {80, "Down"},
        {81, "PgDn"},  {82, "Ins"},   {83, "Del"},
    };
    if (scan >= 59 && scan <= 68) return "F" + std::to_string(scan - 58);
    if (scan >= 84 && scan <= 93) return "Shift-F" + std::to_string(scan - 83);
    const auto it = names.find(scan);
    return it != names.end() ? it->second : "scan code " + std::to_string(scan);
}

// The command loop on a fresh ten-file track of 100 records, given the key
// script; the next key read after it ends the run.
struct LoopRun {
    explicit LoopRun(const std::string& script) : screen(script) {
        for (int slot = 1; slot <= 10; ++slot) {
            m[slot] = new_table();
            for (int i = 0; i < 100; ++i) (*m[slot])[i] = {100000, 1000, 0};
        }
        Editor ed{m, *clip, 100, GameCode::NASCAR2, 0, 0};
        ed.loaded = copy_of(m);
        try {
            command_loop(ed);
        } catch (const dos::ProgramExit&) {
        }
        X = ed.cursor;
    }
    test::Screen screen;
    Tables m;
    std::unique_ptr<MTRX> clip = new_table();
    int X = 0;  // the cursor at the end
};

// True when the command loop, given this key, does anything but refuse it
// with signal 1.
bool handled(const std::string& key_script) {
    LoopRun run(key_script);
    return test::count_signals(run.screen.host().tones(), 1) == 0;
}

std::set<std::string> keys_of_the_loop() {
    std::set<std::string> keys;
    for (int c = 1; c < 256; ++c)
        if (handled("BYTE " + std::to_string(c))) keys.insert(byte_name(c));
    for (int scan = 0; scan < 256; ++scan)
        if (handled("BYTE 0 BYTE " + std::to_string(scan))) keys.insert(scan_name(scan));
    return keys;
}

// The keys named in the first column of the table under "### In the editor"
// in the keyboard reference: each `name`, and `Fa` to `Fb` for a range.
std::set<std::string> keys_of_the_manual(std::string& error) {
    const std::string text = test::read_file(std::string(TARVIK_SOURCE_DIR) + "/docs/manual.md");
    const std::size_t reference = text.find("\n## Keyboard reference");
    const std::size_t editor = text.find("\n### In the editor", reference);
    if (reference == std::string::npos || editor == std::string::npos) {
        error = "docs/manual.md has no \"## Keyboard reference\" with \"### In the editor\"";
        return {};
    }
    std::istringstream lines(text.substr(editor + 1));
    std::string line;
    std::getline(lines, line);  // the heading
    std::set<std::string> keys;
    bool in_table = false;
    const std::regex name("`([^`]+)`");
    const std::regex range("`((?:Shift-)?F)([0-9]+)` to `(?:Shift-)?F([0-9]+)`");
    while (std::getline(lines, line)) {
        if (line.rfind("|", 0) != 0) {
            if (in_table) break;
            continue;
        }
        in_table = true;
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        if (first.find("---") != std::string::npos) continue;
        for (std::sregex_iterator it(first.begin(), first.end(), name), end; it != end; ++it)
            keys.insert((*it)[1]);
        for (std::sregex_iterator it(first.begin(), first.end(), range), end; it != end; ++it)
            for (int k = std::stoi((*it)[2]); k <= std::stoi((*it)[3]); ++k) keys.insert((*it)[1].str() + std::to_string(k));
    }
    if (keys.empty()) error = "the table under \"### In the editor\" names no key";
    return keys;
}

TEST(KeyReference, NamesExactlyTheKeysTheCommandLoopHandles) {
    std::string error;
    const std::set<std::string> manual = keys_of_the_manual(error);
    ASSERT_TRUE(error.empty()) << error;
    const std::set<std::string> loop = keys_of_the_loop();

    // A sanity check of the probe itself: these are certainly commands.
    for (const char* key : {"Left", "ESC", "F1", "F10", "Shift-F10", "Alt-S", "+"}) EXPECT_TRUE(loop.count(key)) << key;

    for (const auto& key : loop)
        EXPECT_TRUE(manual.count(key)) << "the editor handles " << key
                                       << ", but the keyboard reference of docs/manual.md does not name it";
    for (const auto& key : manual)
        EXPECT_TRUE(loop.count(key)) << "docs/manual.md names " << key << ", but the editor refuses it";
}

}  // namespace

namespace {

// The rows of the table under "### In the editor", header lines left out.
std::vector<std::string> manual_rows() {
    const std::string text = test::read_file(std::string(TARVIK_SOURCE_DIR) + "/docs/manual.md");
    const std::size_t editor = text.find("\n### In the editor", text.find("\n## Keyboard reference"));
    std::vector<std::string> rows;
    if (editor == std::string::npos) return rows;
    std::istringstream lines(text.substr(editor + 1));
    std::string line;
    bool in_table = false;
    while (std::getline(lines, line)) {
        if (line.rfind("|", 0) != 0) {
            if (in_table) break;
            continue;
        }
        in_table = true;
        if (line != "| Key | Does |" && line != "|---|---|") rows.push_back(line);
    }
    return rows;
}

TEST(KeyReference, TheManualsTableIsTheEditorsKeyTable) {
    std::vector<std::string> table;
    for (const KeyRow& row : editor_keys())
        table.push_back(std::string("| ") + row.keys + " | " + row.long_text + " |");
    EXPECT_EQ(manual_rows(), table);
}

TEST(KeyHelp, ShowsEveryRowOfTheKeyTableWithinTheGraphAreaAndTakesTheNextKeyForItself) {
    LoopRun run("RIGHT ? SHOT RIGHT SHOT");
    const auto& shots = run.screen.host().shots();
    ASSERT_EQ(shots.size(), 2u);
    const dos::Framebuffer& help = shots[0];
    const ScreenPoint first = KeyHelpLayout::first_line;
    EXPECT_TRUE(test::shows(help, first.x, first.y, "Keys of the editor; any key returns.", dos::WHITE));
    int y = first.y + 2 * KeyHelpLayout::line_step;
    for (const KeyRow& row : editor_keys()) {
        SCOPED_TRACE(row.key);
        EXPECT_LT(std::string(row.key).size(), static_cast<std::size_t>(KEY_HELP_KEY_WIDTH));
        EXPECT_LE(KEY_HELP_KEY_WIDTH + std::string(row.short_text).size(),
                  static_cast<std::size_t>(KEY_HELP_ROW_LENGTH));
        EXPECT_TRUE(test::shows(help, first.x, y, row.key, dos::YELLOW));
        EXPECT_TRUE(test::shows(help, first.x + 8 * KEY_HELP_KEY_WIDTH, y, row.short_text));
        y += KeyHelpLayout::line_step;
    }
    EXPECT_LE(y, 467);
    // Nothing outside the graph area is drawn over; the panel is the editor's.
    for (int x = 0; x < 139; ++x)
        for (int yy = 0; yy < 480; ++yy) ASSERT_EQ(help.at(x, yy), shots[1].at(x, yy)) << x << "," << yy;
    // The key that ended the help moved nothing, and no signal was given.
    EXPECT_EQ(run.X, 2);
    EXPECT_EQ(test::count_signals(run.screen.host().tones(), 1), 0);
}

}  // namespace
