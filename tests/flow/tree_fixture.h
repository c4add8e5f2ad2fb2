#pragma once
// Helpers of the whole-program tests of bad input and failing saves: a game
// tree photographed byte for byte, so a test can say exactly which files a
// session changed and that nothing else appeared.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "support/game_fixture.h"
#include "support/test_support.h"

namespace test {

// Every entry under root, hidden ones included: a file's bytes, or "<dir>".
using Tree = std::map<std::string, std::string>;

inline Tree snapshot(const std::string& root) {
    namespace fs = std::filesystem;
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).generic_string();
        tree[rel] = it->is_directory() ? std::string("<dir>") : read_file(it->path().string());
    }
    return tree;
}

// The game's own files: the snapshot without the records the editor keeps
// in its program directory (backup sets, journals).
inline Tree game_files(const std::string& root) {
    Tree tree = snapshot(root);
    std::erase_if(tree, [](const auto& entry) {
        for (const char* own : {"tarvik/backups", "tarvik/journal"})
            if (entry.first.rfind(own, 0) == 0) return true;
        return false;
    });
    return tree;
}

// The entries that differ between two trees, one line each, for messages.
inline std::string tree_diff(const Tree& before, const Tree& after) {
    std::string out;
    for (const auto& [path, bytes] : before) {
        auto it = after.find(path);
        if (it == after.end()) out += "  gone: " + path + "\n";
        else if (it->second != bytes) out += "  changed: " + path + "\n";
    }
    for (const auto& [path, bytes] : after)
        if (!before.count(path)) out += "  new: " + path + "\n";
    return out;
}

// The value make_track gives a record, and the LP bytes of a table of N
// such records (slot k), as a save without edits writes them.
inline std::array<std::int32_t, 3> record_of(int slot, int index) { return TrackLayout{}.value(slot, index); }

inline std::string saved_lp(int slot, int N) {
    std::vector<std::array<std::int32_t, 3>> recs;
    for (int i = 0; i < N; ++i) recs.push_back(record_of(slot, i));
    return lp_bytes(recs, N);
}

// Makes each LP file of the track directory one record longer than N, so
// that a save changes every one of them; with old_export, an export
// directory whose file of slot k holds that text and k.
inline void make_every_file_change(const std::string& track, const char* old_export) {
    for (int k = 1; k <= 9; ++k)
        write_file(track + filenames[k], read_file(track + filenames[k]) + std::string(12, '\x7f'));
    if (old_export) {
        make_dirs(track + "tarvik");
        for (int k = 1; k <= 9; ++k)
            write_file(track + "tarvik/" + filenames2[k], old_export + std::to_string(k) + "\r\n");
    }
}

// Australia of IndyCar Racing II, N records, every file changed by a save
// (make_every_file_change).
struct ChangingAustral : Game {
    explicit ChangingAustral(int N, const char* old_export = nullptr) : Game(0, {track_of("austral", N)}) {
        make_every_file_change(root / "tracks/austral/", old_export);
    }
};

// The same game made in a directory the caller keeps; gives its program
// directory.
inline std::string changing_austral(const TempDir& root, int N, const char* old_export = nullptr) {
    const std::string program = make_game(root.path(), 0);
    make_track(root.path(), track_of("austral", N));
    make_every_file_change(root / "tracks/austral/", old_export);
    return program;
}

}  // namespace test
