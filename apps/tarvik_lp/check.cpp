// tarvik-lp check: the records and files the game would drive or read badly.
#include "check_paths.h"
#include "command.h"
#include "data/games.h"
#include "files.h"

namespace lp_tool {

// Turns the command line into a CheckRequest, has check_paths examine the operands and prints its
// report as text or JSON. Options are checked before operands, so a bad option is reported first.
// Notes go out through the error reporter and stay out of the report, which keeps the JSON
// parseable. The exit status comes from the severities counted in the report, unless writing it
// failed.
extern const Command CHECK;

namespace {

// The second member says whether the option takes a value; --werror is the one bare flag. An
// option missing here is refused by parse_arguments before run sees it.
constexpr Option OPTIONS[] = {{"-n", true},          {"--game", true},    {"--brake-g", true},
                              {"--accel-g", true},    {"--coriolis-spike", true}, {"--werror", false},
                              {"--format", true}};

int run(const Arguments& args) {
    CheckRequest request;
    std::string game, format = "txt";
    // The chain stops at the first bad option, whose usage line is printed by then, so only the
    // status is left to return. Absent options leave the request's optionals empty and format at
    // "txt".
    if (!record_count_option(CHECK, args, request.N) ||
        !choice_option(CHECK, args, "--game", {"indycar", "nascar", "nascar2"}, game) ||
        !positive_option(CHECK, args, "--brake-g", request.brake_g) ||
        !positive_option(CHECK, args, "--accel-g", request.accel_g) ||
        !positive_option(CHECK, args, "--coriolis-spike", request.coriolis_spike) ||
        !choice_option(CHECK, args, "--format", {"txt", "json"}, format))
        return 2;
    if (args.operands.empty()) return usage(CHECK, "check wants a file or a directory");
    // An empty word means --game was not given. request.game then stays unset, which makes the
    // checker look for an executable near each path.
    if (!game.empty()) request.game = game_of_word(game);

    const CheckReport report = check_paths(args.operands, request);
    // The local report hides the function of the same name, hence the qualified call.
    for (const std::string& note : report.notes) lp_tool::report(note);
    std::string error;
    // A report that could not be written gives 1 whatever it holds, even with no findings.
    if (!write_output(std::nullopt, format == "json" ? check_report_json(report) : check_report_txt(report), error)) {
        lp_tool::report(error);
        return 1;
    }
    // Three warnings and no error give 0, or 1 with --werror; a single error gives 1 either way.
    const bool failed = report.count(Severity::ERROR) > 0 || (args.flag("--werror") && report.count(Severity::WARNING) > 0);
    return failed ? 1 : 0;
}

}  // namespace

const Command CHECK = {
    "check", "check PATH... [-n N] [--game indycar|nascar|nascar2] [--brake-g G] [--accel-g G]\n"
             "                    [--coriolis-spike V] [--werror] [--format txt|json]",
    "the records and files the game would drive or read badly",
    "Checks LP files, exports, track directories (every LP file of the game's slots, the records\n"
    "of each as the game reads them, N from race.lp) and game directories (every directory under\n"
    "tracks/ that holds LP files). A line per finding, as compilers write them:\n"
    "  PATH:RECORD: error: TEXT    PATH:RECORD: warning: TEXT    PATH: error: TEXT (the whole file)\n"
    "then a summary line. Errors: a speed of 0 or below; a count field outside 10 to 2420, a file\n"
    "shorter than its count, a count differing from race.lp's; race.lp missing. Warnings: a speed\n"
    "over 300 mph; braking or accelerating beyond the game's limits between neighbours 3.325 m\n"
    "apart; a one-record spike (over 5 mph, over 3 ft; coriolis over four median steps, over 0.1\n"
    "and over the steps beside its neighbours, which a smooth peak never is);\n"
    "a lateral jump over 3 ft; bytes after the records; a slot's file missing. Record N and\n"
    "record 1 are neighbours, as on the lap.\n"
    "  -n N               records of every file, 10 to 2420 (default: race.lp's count in a track,\n"
    "                     else the file's own)\n"
    "  --game G           the game's limits (default: the game of the executable found with the\n"
    "                     path; without one braking and accelerating are not checked)\n"
    "  --brake-g G        braking limit in g (IndyCar Racing II 5.0, the NASCAR games 2.5)\n"
    "  --accel-g G        accelerating limit in g (IndyCar Racing II 1.5, the NASCAR games 1.0)\n"
    "  --coriolis-spike V a coriolis spike is one over V (in place of the median steps, 0.1 and the\n"
    "                     steps beside)\n"
    "  --werror           warnings count as errors for the exit status\n"
    "  --format           txt (default) or json: an object per finding\n"
    "Exit status: 0 no error (warnings alone give 0), 1 an error or an unreadable file, 2 usage.\n",
    OPTIONS, run};

}  // namespace lp_tool
