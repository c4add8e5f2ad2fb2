#pragma once
// The window's title, worded in one place: where the program stands.

#include <cstddef>
#include <string>

// Until a track is open: "Tarvik — GAMEDIR", the game directory it works in.
std::string window_title(const std::string& game_dir);
// In the editor: "Tarvik — TRKID — FILE", and " — N unsaved" while there
// are changes not saved, so that unsaved work is always in sight.
std::string window_title(const std::string& track, const std::string& file, std::size_t unsaved);
