// tarvik-lp demo: a sample game directory to try the editor on.
#include <cstdio>

#include "command.h"
#include "data/demo_game.h"
#include "files.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"

namespace lp_tool {

// Declared ahead of its definition because run passes it to usage.
extern const Command DEMO;

namespace {

// Refuses any target but a missing or empty directory, then makes the directories and after them
// the files. A step that fails goes through fail, which takes back what was recorded as made.
int run(const Arguments& args) {
    if (args.operands.size() != 1)
        return usage(DEMO, args.operands.empty() ? "demo wants a directory" : "demo wants one directory, not several");
    const std::string& dir = args.operands[0];
    // An empty name would mean the current directory, whatever it holds.
    if (dir.empty()) return usage(DEMO, "demo wants a directory's name, not an empty one");
    const dos::HostPathKind kind = dos::host_path_kind(dir);
    const bool existed = kind != dos::HostPathKind::MISSING;
    if (existed && kind != dos::HostPathKind::DIRECTORY) {
        report(dos::shown_path(dir) + ": exists and is not a directory");
        return 1;
    }
    if (existed) {
        const auto names = dos::list_host_directory(dir);
        // A directory that cannot be listed is refused like a full one, as its contents are
        // unknown.
        if (!names || !names->empty()) {
            report(dos::shown_path(dir) + ": exists and is not empty; give a new directory");
            return 1;
        }
    }
    // What was made, undone in reverse when a step fails.
    std::vector<std::string> made;
    // Removal runs from the last entry to the first. The caller's message, reason included, is
    // complete before this body starts, so the removals cannot alter it.
    const auto fail = [&](const std::string& line) {
        for (auto it = made.rbegin(); it != made.rend(); ++it) dos::remove_host_tree(*it);
        report(line);
        return 1;
    };
    if (!existed) {
        if (!dos::make_host_directories(dir)) return fail(with_reason(dos::shown_path(dir) + ": cannot be created"));
        // For a new directory this one entry is enough, since removing its tree takes everything
        // below with it.
        made.push_back(dir);
    }
    const DemoGame game = demo_game();
    for (const std::string& d : game.directories) {
        if (!dos::make_host_directory(joined(dir, d)))
            return fail(with_reason(dos::shown_path(joined(dir, d)) + ": cannot be created"));
        // A directory that was there before must outlive a failure, so what is made inside it is
        // recorded piece by piece.
        if (existed) made.push_back(joined(dir, d));
    }
    for (const DemoGame::File& f : game.files) {
        if (!dos::replace_host_file(joined(dir, f.path), f.bytes))
            return fail(with_reason(dos::shown_path(joined(dir, f.path)) + ": cannot be written"));
        // Only files at the top level are recorded; one with a slash in its path goes when its
        // directory is removed.
        if (existed && f.path.find('/') == std::string::npos) made.push_back(joined(dir, f.path));
    }
    dos::print(stdout, "%s: a NASCAR Racing 2 game with %zu tracks; start the editor in %s\n",
               dos::shown_path(dir).c_str(), demo_tracks().size(), dos::shown_path(joined(dir, "tarvik")).c_str());
    return 0;
}

}  // namespace

// The empty option list makes parse_arguments refuse every option except the help ones.
const Command DEMO = {
    "demo", "demo DIR", "a sample NASCAR Racing 2 game directory to try the editor on",
    "Makes a sample NASCAR Racing 2 game in DIR (new or empty): nascar2.exe, the program\n"
    "directory tarvik/ and tracks/ with a few tracks whose ten LP files hold racing lines from a\n"
    "simple model of the lap; one track also has TXT exports. Start the editor in DIR/tarvik.\n",
    {}, run};

}  // namespace lp_tool
