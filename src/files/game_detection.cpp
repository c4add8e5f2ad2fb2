/*
 * Finds a directory's game by listing its names once and comparing them with each game's
 * executable; a match counts only after the file has been opened for reading.
 */
#include "files/game_detection.h"

#include <cstdio>
#include <vector>

#include "data/games.h"
#include "files/paths.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/os_files.h"

namespace files {

namespace {

// A file to read, as DOS would open it: no directory, pipe or device.
bool opens_for_reading(const std::string& path) {
    // The kind is asked before the open, since opening a pipe could wait for a writer.
    if (dos::os::status(path).kind != dos::os::Kind::FILE) return false;
    std::FILE* stream = dos::os::open(path, "rb");
    if (!stream) return false;
    std::fclose(stream);
    return true;
}

}  // namespace

std::optional<GameCode> game_in_directory(const std::string& dir) {
    const auto names = dos::list_host_directory(dir);
    if (!names) return std::nullopt;
    std::optional<GameCode> found;
    for (int code = 0; code < 3; ++code)
        for (const std::string& name : *names)
            if (dos::same_name(name, GAME_EXECUTABLES[code]) && opens_for_reading(joined(dir, name))) {
                // The break leaves only the loop over names, so a later code still overwrites this
                // one: with the executables of codes 0 and 2 there, 2 is the answer.
                found = game_of_code(code);
                break;
            }
    return found;
}

}  // namespace files
