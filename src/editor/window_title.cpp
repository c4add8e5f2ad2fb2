/*
 * Joins the title's parts with a spaced dash, and adds the unsaved count only when it is above
 * zero.
 */
#include "editor/window_title.h"

namespace {

constexpr const char* DASH = " \u2014 ";

}  // namespace

// The name becomes a std::string first, since two character pointers cannot be added.
std::string window_title(const std::string& game_dir) { return std::string("Tarvik") + DASH + game_dir; }

std::string window_title(const std::string& track, const std::string& file, std::size_t unsaved) {
    std::string title = std::string("Tarvik") + DASH + track + DASH + file;
    if (unsaved > 0) title += DASH + std::to_string(unsaved) + " unsaved";
    return title;
}
