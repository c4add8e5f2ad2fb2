#pragma once
// The one place that words the window's title.

#include <string>

// "Tarvik — GAMEDIR": the game directory the program works in, until a
// track is open.
std::string window_title(const std::string& game_dir);
