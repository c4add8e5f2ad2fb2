/*
 * Puts a fixed prefix before the directory text.
 */
#include "flow/window_title.h"

// An empty game_dir still leaves the dash and its spaces.
std::string window_title(const std::string& game_dir) { return "Tarvik \u2014 " + game_dir; }
