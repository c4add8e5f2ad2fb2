/*
 * Looks up the command named by the first argument in a fixed table, has the remaining arguments
 * parsed for it and returns the status of its run function. Help and version requests are answered
 * here with 0; a missing or unknown command, or arguments that do not parse, give 2 before a
 * command runs. The help list is printed from the same table.
 */
#include "tool.h"

#include <cstdio>
#include <string>

#include "command.h"
#include "tarvik_version.h"

namespace lp_tool {

// The commands, in the order --help lists them; a new command is a file of
// its own and a name here.
extern const Command INFO, STATS, EXPORT, IMPORT, DIFF, CHECK, BACKUPS, RESTORE, UNLOCK, MAP, REPORT, DEMO;
// Holds only addresses, which are constant expressions, so the table does not depend on when the
// objects in other files are initialised.
constexpr const Command* COMMANDS[] = {&INFO,    &STATS,  &EXPORT, &IMPORT, &DIFF,   &CHECK,
                                       &BACKUPS, &RESTORE, &UNLOCK, &MAP,    &REPORT, &DEMO};

namespace {

void print_help() {
    std::printf("usage: tarvik-lp COMMAND [ARGS]\n"
                "Reads, checks and writes the AI racing-line files (LP files) of the games the Tarvik\n"
                "editor serves.\n\ncommands:\n");
    for (const Command* c : COMMANDS) std::printf("  %-10s %s\n", c->name, c->summary);
    std::printf("\n"
                "  --help     this list; 'tarvik-lp COMMAND --help' tells more of a command\n"
                "  --version  the program's name and version\n"
                "\n"
                "Exit status: 0 done, 1 bad input (nothing is written), 2 usage error; diff and check\n"
                "say theirs in their --help.\n");
}

}  // namespace

int tarvik_lp(int argc, char** argv) {
    if (argc < 2) {
        report("no command given (tarvik-lp --help)");
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        // 'help stats' prints the text of stats; an unknown name falls through to the general
        // list, still with status 0.
        if (argc > 2)
            for (const Command* c : COMMANDS)
                if (argv[2] == std::string(c->name)) {
                    std::printf("usage: tarvik-lp %s\n%s", c->synopsis, c->help);
                    return 0;
                }
        print_help();
        return 0;
    }
    if (name == "--version") {
        std::printf("tarvik-lp %s\n", TARVIK_VERSION);
        return 0;
    }
    for (const Command* c : COMMANDS) {
        if (name != c->name) continue;
        Arguments args;
        bool help = false;
        // Program and command name are skipped: 'tarvik-lp stats a.lp -n 50' has argc 5 and passes
        // on 3 arguments.
        if (!parse_arguments(*c, argc - 2, argv + 2, args, help)) return 2;
        if (help) {
            std::printf("usage: tarvik-lp %s\n%s", c->synopsis, c->help);
            return 0;
        }
        return c->run(args);
    }
    report("unknown command '" + name + "' (tarvik-lp --help)");
    return 2;
}

}  // namespace lp_tool
