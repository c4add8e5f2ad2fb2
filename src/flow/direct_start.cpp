#include "flow/direct_start.h"

#include "data/games.h"
#include "flow/directories.h"
#include "platform/dosfile.h"

namespace {

// The game and the track the request names, checked in `dirs`; nothing
// when all is well.
std::optional<std::string> check_answers(const StartRequest& request, const Directories& dirs, DirectStart& start) {
    if (request.game.empty() && request.trkid.empty()) return std::nullopt;
    start.type = game_of(dirs);
    if (!start.type)
        return "cannot identify the game in " + (dirs.game.empty() ? dirs.program + "/.." : dirs.game) +
               ": it has none of " + GAME_EXECUTABLES[0] + ", " + GAME_EXECUTABLES[1] + ", " + GAME_EXECUTABLES[2];
    if (request.trkid.empty()) return std::nullopt;
    const int limit = typed_name_limit(*start.type);
    if (request.trkid.size() > static_cast<std::size_t>(limit) || request.trkid.find_first_of("\\/:") != std::string::npos)
        return "'" + request.trkid + "' is no track directory's name: one name of at most " + std::to_string(limit) +
               " characters";
    start.track = track_named(*start.type, request.trkid);
    return track_problem(dirs, *start.type, start.track->trkid, request.source == LoadSource::TXT);
}

// The game's program directory, made when it is missing; nothing when it
// cannot be had.
std::optional<std::string> program_directory(const std::string& game, StartPlace& place) {
    if (auto program = dos::find_directory(game, "tarvik")) return program;
    if (dos::mkdir(game, "tarvik") != 0) return std::nullopt;
    place.made = true;
    return dos::find_directory(game, "tarvik");
}

}  // namespace

std::optional<std::string> settle_start(const StartRequest& request, DirectStart& start, StartPlace& place) {
    start = {};
    place = {};
    start.source = request.source;
    if (request.game.empty()) {
        const Directories dirs = program_directories();
        if (auto problem = check_answers(request, dirs, start)) return problem;
        place.program = start.program = dirs.program;
        return std::nullopt;
    }

    if (!dos::find_directory(request.game, ".")) return "there is no game directory " + request.game;
    // The checks need the game directory only; the program directory is
    // made once they pass.
    if (auto problem = check_answers(request, {request.game, request.game, ""}, start)) return problem;
    const std::optional<std::string> program = program_directory(request.game, place);
    if (!program) return "cannot make the program directory " + request.game + "/tarvik";
    place.program = start.program = *program;
    return std::nullopt;
}
